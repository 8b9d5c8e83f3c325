#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "util/cubefont/cubefont.h"

namespace glowblobs {

inline constexpr int32_t kSimultaneousGreetz = 5;
inline constexpr int64_t kMaxGreetzCubes = 100000;

// Invented names, written only with the block font's letters, digits, hyphen and space.
std::vector<std::string> GreetzNames();

// Size in glyph cells of the widest greeting; every greeting is centred in that width.
struct GreetzSize {
    int32_t width = 0;
    int32_t height = 0;
};
GreetzSize MeasureGreetz(const CubeFont& font, const std::vector<std::string>& greetz);

// The greeting track values of one frame, as the tracks hold them.
struct GreetzTracks {
    float dist = 1.0f;
    float z_dist = 1.0f;
    float greet_num = 0.0f;
    float protrusion = 1.0f;
    float greet_spacing = 1.0f;
    float explode_cx = 0.5f;
    float explode_cy = 0.5f;
    float explode_casing = 0.0f;
    float explode_main = 0.0f;
    float glow_cubes = 0.0f;
};

// The current greeting index and how many greetings stand on stage from it.
struct GreetzStage {
    int32_t first = 0;
    int32_t layers = 0;
    int32_t on_stage = 0;
};
GreetzStage GetGreetzStage(const GreetzTracks& tracks, size_t greet_count);

// The per-instance lists of the greeting cubes and the counts they were last sized for. They are
// resized only when those counts change, so a steady frame allocates nothing.
class GreetzCubes {
public:
    // Returns whether the lists were resized. Ends the run above kMaxGreetzCubes cubes.
    bool Resize(const GreetzStage& stage, const GreetzSize& size, size_t greet_count,
                std::vector<glm::mat4>& transforms, std::vector<glm::vec3>& emission_colors,
                std::vector<glm::vec4>& base_colors);

private:
    int32_t _layers = 0;
    int32_t _on_stage = 0;
};

// Writes every cube of the greetings on stage: a bordered slab per greeting, one behind the other;
// the current greeting's letters glowing (and white, where base colours are given), the next
// one's glowing with the fraction of the greeting number, and the first greeting on stage blown
// apart by the burst tracks. Without base colours the cubes keep their material's colour.
void LayOutGreetz(const CubeFont& font, const std::vector<std::string>& greetz, const GreetzSize& size,
                  const GreetzTracks& tracks, const GreetzStage& stage, std::vector<glm::mat4>& transforms,
                  std::vector<glm::vec3>& emission_colors, std::vector<glm::vec4>* base_colors);

}  // namespace glowblobs
