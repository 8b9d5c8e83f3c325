#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace glowshapes {

inline constexpr size_t kRings = 4;
inline constexpr size_t kElementsPerRing = 8;

// Every value a picture is built from, as the tracks give it for one frame.
struct GlowShapesSettings {
    glm::vec3 colour1_hsl{0.0f};
    float colour1_alpha = 0.0f;
    glm::vec3 colour2_hsl{0.0f};
    float colour2_alpha = 0.0f;
    float rot = 0.0f;
    // The spin offsets of rings 2, 3 and 4.
    std::array<float, 3> rot_mods{};
    float prot_length = 0.0f;
    float radius1 = 0.0f;
    float radius2 = 0.0f;
    float offset1 = 0.0f;
    float offset2 = 0.0f;
    float offset3 = 0.0f;
    float size = 0.0f;
    float border = 0.0f;
};

struct GlowShapesRing {
    float height;
    float radius;
    // 0 to 1: the frames' spin in half turns.
    float phase;
};

// (sin(x - pi/2) + 1) / 2: 0 at x = 0, 1 at x = pi, back to 0 at 2 pi.
float ring_phase(float x);

// Rings 1 to 4: the outer one, the upper, the lower and the inner one, which shares ring 1's height.
std::array<GlowShapesRing, kRings> glowshapes_rings(const GlowShapesSettings& settings);

// Places an element's frame: spun by the ring's phase about its own centre, pushed out to the
// radius, turned to its angle (degrees) about the vertical axis and lifted to the ring's height.
glm::mat4 element_transform(const GlowShapesRing& ring, float angle_degrees);

// Appends the four rings' frames and tubes, each element's frame then its tube, and one colour per
// vertex: kRings x kElementsPerRing x (kFrameVertices + kTubeVertices) vertices.
void append_glowshapes(std::vector<float>& positions, std::vector<float>& colours, const GlowShapesSettings& settings);

}  // namespace glowshapes
