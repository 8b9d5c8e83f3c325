/*
 * Builds the scene's whole vertex list on the CPU each frame. The settings give four rings, each
 * ring gives eight elements at 45-degree steps, and each element gives a transformed frame and
 * then a tube. Each piece's colours are ramped over its own height right after its positions, so
 * the two lists grow in step, at three and four floats per vertex.
 */
#include "scenes/scene_lwglowshapes/glow_shape_rings.h"

#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>
#include <glm/trigonometric.hpp>

#include "scenes/scene_lwglowshapes/glow_shape_pieces.h"
#include "scenes/scene_lwglowshapes/piece_colour_ramp.h"
#include "util/camera/hsl_to_rgb.h"

namespace glowshapes {

namespace {

// Each ring's spin rate, in single precision: pi/4, pi/6, about pi/7 and about pi/15 per unit of
// the spin track, so the rings come back to rest every 8, 12, 14 and 30 units.
constexpr float kQuarterPi = 0.7853982f;
constexpr float kSixthPi = 0.5235988f;
constexpr float kSeventhPi = 0.44879898f;
constexpr float kFifteenthPi = 0.20943953f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kElementStep = 45.0f;

void AppendRing(std::vector<float>& positions, std::vector<float>& colours, const GlowShapesRing& ring,
                const GlowShapesSettings& settings, const RampColour& top, const RampColour& bottom) {
    // Eight elements per ring: the angles 0, 45, up to 315, since 360 fails the loop test.
    for (float angle = 0.0f; angle < 360.0f; angle += kElementStep) {
        // The vertex index where this piece starts, so the colour ramp reads only this piece's
        // positions.
        size_t first = positions.size() / 3;
        append_frame(positions, element_transform(ring, angle), settings.size, settings.border);
        append_piece_colours(colours, positions, first, top, bottom);
        first = positions.size() / 3;
        // The tube takes no matrix, so every element's tube lands in the same place, whatever the
        // ring.
        append_tube(positions, settings.size, settings.border, settings.prot_length);
        append_piece_colours(colours, positions, first, top, bottom);
    }
}

}  // namespace

float ring_phase(float x) { return (std::sin(x - kHalfPi) + 1.0f) / 2.0f; }

std::array<GlowShapesRing, kRings> glowshapes_rings(const GlowShapesSettings& s) {
    // Example: rot 2 gives ring 1 ring_phase(pi/2) = 0.5, a quarter turn, and rot 4 gives phase 1,
    // a half turn. Ring 4 reuses offset1 with radius2.
    return {{
        {s.offset1, s.radius1, ring_phase(s.rot * kQuarterPi)},
        {s.offset2, s.radius2, ring_phase((s.rot_mods[0] + s.rot) * kSixthPi)},
        {s.offset3, s.radius2, ring_phase((s.rot_mods[1] + s.rot) * kSeventhPi)},
        {s.offset1, s.radius2, ring_phase((s.rot_mods[2] + s.rot) * kFifteenthPi)},
    }};
}

glm::mat4 element_transform(const GlowShapesRing& ring, float angle_degrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, ring.height, 0.0f));
    m = glm::rotate(m, glm::radians(angle_degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::translate(m, glm::vec3(ring.radius, 0.0f, 0.0f));
    // Phase 0 to 1 becomes 0 to pi radians about z. It applies to the vertex first, because glm's
    // translate and rotate multiply on the right.
    return glm::rotate(m, ring.phase * glm::pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f));
}

void append_glowshapes(std::vector<float>& positions, std::vector<float>& colours, const GlowShapesSettings& settings) {
    // Both ramp colours are converted once and shared by all 64 pieces.
    const RampColour top{hsl_to_rgb(settings.colour1_hsl), settings.colour1_alpha};
    const RampColour bottom{hsl_to_rgb(settings.colour2_hsl), settings.colour2_alpha};
    for (const GlowShapesRing& ring : glowshapes_rings(settings)) {
        AppendRing(positions, colours, ring, settings, top, bottom);
    }
}

}  // namespace glowshapes
