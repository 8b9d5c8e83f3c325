/*
 * Lays out greetings as instanced cubes. It measures the widest greeting, works out from the
 * tracks which greetings stand on stage and how many layers deep each slab is, sizes the instance
 * lists, and then writes a transform and colours for each cube. Each frame calls GetGreetzStage,
 * then GreetzCubes::Resize, then LayOutGreetz with the same stage, because the layout writes only
 * as many cubes as the lists hold. One greeting takes (height + 2) * (width + 2) * layers cubes,
 * the extra two giving a one-cell border on every side.
 */
#include "scenes/scene_glowblobs/greetz_layout.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "util/exit/exit.h"
#include "util/log/log.h"

namespace glowblobs {

namespace {

constexpr int32_t kFontRows = 7;

// Truncation toward zero, held to a range where the products below cannot overflow; NaN is 0.
int32_t TruncatedTrack(double value) {
    if (std::isnan(value)) return 0;
    // The clamp bounds the value and the cast truncates toward zero: 2.7 gives 2, -0.5 gives 0,
    // -1.5 gives -1, and 1e9 gives 1000000.
    return static_cast<int32_t>(std::clamp(value, -1e6, 1e6));
}

}  // namespace

std::vector<std::string> GreetzNames() {
    return {"Flimsen Octave", "Drobble Works", "Quarnix", "Vellum Tusk", "Oxbrine 7", "Nimbalo Crew",
            "Glarf Unit", "Pekkoria", "Thrumwick", "Zebbelin-3", "Mauvrite", "Krastel Hum", "Yondrel",
            "Sopwing Farm"};
}

GreetzSize MeasureGreetz(const CubeFont& font, const std::vector<std::string>& greetz) {
    GreetzSize size;
    // The width is the maximum over all greetings, or 0 for an empty list; the height is always
    // the font's row count.
    for (const std::string& text : greetz) size.width = std::max(size.width, font.GetTextWidth(text));
    size.height = kFontRows;
    LogVerbose("Max greet width {} and height {}", size.width, size.height);
    return size;
}

GreetzStage GetGreetzStage(const GreetzTracks& tracks, size_t greet_count) {
    GreetzStage stage;
    stage.first = TruncatedTrack(tracks.greet_num);
    // Adding 0.5 before truncating rounds a positive protrusion to the nearest count, so 1.4 gives
    // 1 and 1.6 gives 2.
    stage.layers = TruncatedTrack(static_cast<double>(tracks.protrusion) + 0.5);
    // With 14 greetings, a first of 11 gives min(3, 5) = 3. A first of 14 or more gives zero or
    // less. A negative first gives more than 5, which the cap holds at 5.
    stage.on_stage = std::min(static_cast<int32_t>(greet_count) - stage.first, kSimultaneousGreetz);
    return stage;
}

bool GreetzCubes::Resize(const GreetzStage& stage, const GreetzSize& size, size_t greet_count,
                         std::vector<glm::mat4>& transforms, std::vector<glm::vec3>& emission_colors,
                         std::vector<glm::vec4>& base_colors) {
    // Only the two stage counts are compared with the stored ones. The very first call with both
    // counts at zero matches the zero defaults and leaves the lists as they are.
    if (stage.layers == _layers && stage.on_stage == _on_stage) return false;
    // Two negative factors must not make a positive count of cubes that nothing would place.
    const int64_t count = stage.layers > 0 && stage.on_stage > 0
                              ? int64_t{size.height + 2} * (size.width + 2) * stage.on_stage * stage.layers
                              : 0;
    LogVerbose("Num greetz cubes: {}", count);
    if (count > kMaxGreetzCubes) {
        ExitMsgFmt(__FILE__, __LINE__,
                   "Invalid number of greetz cubes: {}\nactual_simul_greetz {}\n_greetz.size() {}\ngreetNumInt {}\n"
                   "_simultaneous_greetz {}",
                   count, stage.on_stage, greet_count, stage.first, kSimultaneousGreetz);
    }
    const size_t n = static_cast<size_t>(count);
    // Resizing keeps the existing entries and fills any new ones with identity and zero values,
    // which LayOutGreetz then overwrites.
    transforms.resize(n, glm::mat4(1.0f));
    emission_colors.resize(n, glm::vec3(0.0f));
    base_colors.resize(n, glm::vec4(0.0f));
    _layers = stage.layers;
    _on_stage = stage.on_stage;
    return true;
}

void LayOutGreetz(const CubeFont& font, const std::vector<std::string>& greetz, const GreetzSize& size,
                  const GreetzTracks& tracks, const GreetzStage& stage, std::vector<glm::mat4>& transforms,
                  std::vector<glm::vec3>& emission_colors, std::vector<glm::vec4>* base_colors) {
    // t is the pitch between cube centres, twice the dist track.
    const float t = 2.0f * tracks.dist;
    const float g = tracks.greet_num;
    const float casing = 10.0f * tracks.explode_casing;
    const float main = 10.0f * tracks.explode_main;
    const int32_t width = size.width;
    const int32_t count = static_cast<int32_t>(greetz.size());
    // The loop ends at the end of the list; a negative first makes d start below zero.
    const int32_t last = std::min(count, stage.first + kSimultaneousGreetz);
    const glm::mat4 identity(1.0f);
    const std::string blank;
    size_t u = 0;
    // Only the first greeting on stage takes the burst offset, because the flag is cleared after
    // that greeting's cubes.
    bool burst = true;
    for (int32_t d = stage.first; d < last; ++d) {
        // Places before the start of the list stand empty.
        const std::string& text = d >= 0 ? greetz[static_cast<size_t>(d)] : blank;
        // This centres the text: with width 20 and a text width of 14, the offset is -(6 / 2) =
        // -3, so column j reads font column j - 3. Integer division puts an odd leftover cell on
        // the right.
        const int32_t offset = -((width - font.GetTextWidth(text)) / 2);
        const float depth = static_cast<float>(d) * tracks.greet_spacing;
        // For g = 3.4, greeting 3 is current, greeting 4 fades at 0.4, and greeting 5 gets -0.6
        // and stays dark.
        const bool current = static_cast<float>(d) <= g && g < static_cast<float>(d + 1);
        const float fade = g - static_cast<float>(d) + 1.0f;
        // i and j run one cell past each edge, from -1, so the border ring is made of casing cubes
        // that never hold a letter.
        for (int32_t i = -1; i <= size.height; ++i) {
            for (int32_t j = -1; j <= width; ++j) {
                const bool letter = font.IsPixelSet(text, offset + j, i);
                // The bound on u stops writing once the lists are full, even when the stage asks
                // for more cubes than they were sized for.
                for (int32_t k = 0; k < stage.layers && u < transforms.size(); ++k, ++u) {
                    glm::vec3 emission(0.0f);
                    glm::vec4 base(0.0f);
                    // x is centred on half the width, y on 3.5 rows (half of the seven font rows),
                    // and each layer steps forward in z while each greeting is pushed back by its
                    // depth.
                    glm::vec3 p(static_cast<float>(j) * t - static_cast<float>(width) * t / 2.0f,
                                static_cast<float>(i) * t - 3.5f * t, static_cast<float>(k) * t - depth);
                    if (letter) {
                        p.z -= tracks.z_dist;
                        if (current) {
                            emission = glm::vec3(tracks.glow_cubes);
                            base = glm::vec4(1.0f);
                        } else if (fade > 0.0f) {
                            emission = glm::vec3(fade);
                        }
                    }
                    if (burst) {
                        // Depth is added back, so the burst centre is measured in the greeting's
                        // own plane. Letter cubes fly by the main distance and casing cubes by the
                        // casing distance.
                        const glm::vec3 a(p.x - tracks.explode_cx, p.y - tracks.explode_cy, p.z + depth);
                        const float length = glm::length(a);
                        // A cube right on the burst centre has no direction to fly in.
                        if (length > 0.0f) p += a / length * (letter ? main : casing);
                    }
                    transforms[u] = glm::translate(identity, p);
                    emission_colors[u] = emission;
                    if (base_colors != nullptr) (*base_colors)[u] = base;
                }
            }
        }
        burst = false;
    }
}

}  // namespace glowblobs
