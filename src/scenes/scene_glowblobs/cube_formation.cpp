#include "scenes/scene_glowblobs/cube_formation.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "util/exit/exit.h"

namespace glowblobs {

namespace {

// Layers sit d apart, centred on 0; the lower half moves by -gap, the upper half by +gap.
float GridCoordinate(int index, float dist, float gap) {
    return static_cast<float>(index) * dist + (index >= 4 ? gap : -gap) - 3.5f * dist;
}

}  // namespace

glm::ivec3 CubeGridIndices(size_t n) {
    return glm::ivec3(static_cast<int>(n / 64), static_cast<int>((n / 8) % 8), static_cast<int>(n % 8));
}

glm::mat4 CubeFormationRootTransform() { return glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)); }

void UpdateCubeFormationInstances(const CubeFormationTracks& tracks, double beat, const std::vector<float>& note_values,
                                  std::vector<glm::mat4>& transforms, std::vector<glm::vec3>& emission_colors) {
    if (note_values.size() < 2) ExitMsg(__FILE__, __LINE__, "Missing audio information for playing CubeFormers scene");
    if (transforms.size() != kCubeFormationCount || emission_colors.size() != kCubeFormationCount) {
        throw std::logic_error("Cube formation lists must hold 512 entries");
    }
    const glm::vec3 gap = 2.0f * glm::vec3(tracks.x_dist, tracks.y_dist, tracks.z_dist);
    const float reach = 10.0f * tracks.explode_casing;
    const float spin = 10.0f * tracks.explode_main;
    const float burst = spin * 0.1f;
    const float keep = 1.0f - burst;
    // Clamped so that a wild beat cannot overflow the step; the pattern repeats every 5 beats anyway.
    const int64_t shift = 3 * static_cast<int64_t>(std::isfinite(beat) ? std::fmax(-1e12, std::fmin(beat, 1e12)) : 0.0);
    const float glow = tracks.glow_cubes * note_values[1];
    const glm::mat4 identity(1.0f);
    for (size_t n = 0; n < kCubeFormationCount; ++n) {
        const glm::ivec3 grid = CubeGridIndices(n);
        const glm::vec3 c(GridCoordinate(grid.x, tracks.dist, gap.x), GridCoordinate(grid.y, tracks.dist, gap.y),
                          GridCoordinate(grid.z, tracks.dist, gap.z));
        const float length = glm::length(c);
        glm::mat4 transform;
        if (length > 0.0f) {
            const glm::vec3 u = c / length;
            const float angle = (0.78714347f * static_cast<float>(std::sin(static_cast<double>(n))) + 0.017453292f) * spin;
            transform = glm::rotate(glm::translate(identity, c * keep + u * reach * burst), angle, u);
        } else {
            // A cube in the very centre has no outward direction: it stays put and does not turn.
            transform = identity;
        }
        transforms[n] = transform;
        emission_colors[n] = (static_cast<int64_t>(n) + shift) % 15 == 0 ? glm::vec3(glow) : glm::vec3(0.0f);
    }
}

}  // namespace glowblobs
