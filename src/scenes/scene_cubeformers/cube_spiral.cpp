/*
 * Works out, frame by frame, where each of the 4096 spiral cubes sits and whether it flashes, from
 * the track values, the beat and the two note values. read_spiral_tracks gathers the five tracks,
 * and write_spiral_cubes overwrites the caller's lists, which must already have that size. Each
 * matrix post-multiplies its steps, so a cube's vertices are first wobbled, then tumbled, then
 * pushed out and along z, and last turned about z.
 */
#include "scenes/scene_cubeformers/cube_spiral.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace cubeformers {

namespace {

// Per cube and per beat, in radians, of the tumble about the fixed slanted axis.
constexpr float kTumblePerCube = 1.2863076f;
constexpr float kTumblePerBeat = 0.0890118f;
constexpr int64_t kWobbleFrequency = 2495;

// The whole beats, held where the sum with a cube index cannot overflow; the flash pattern only
// depends on the remainder anyway.
int64_t WholeBeats(float beat) {
    // A NaN or infinite beat counts as beat 0 for the flash pattern, so the pattern stands still.
    if (!std::isfinite(beat)) return 0;
    // Clamped to plus or minus 1e12 before the cast, which keeps the conversion defined; this cast
    // truncates toward zero.
    return static_cast<int64_t>(std::fmax(-1e12f, std::fmin(beat, 1e12f)));
}

}  // namespace

SpiralTracks read_spiral_tracks(const std::function<float(const std::string&)>& track) {
    SpiralTracks tracks;
    tracks.angle = track("angle");
    tracks.radius = track("radius");
    tracks.z_dist = track("zDist");
    tracks.rot_mult = track("rotMult");
    tracks.rot_offset = track("rotOffset");
    return tracks;
}

void write_spiral_cubes(const SpiralTracks& tracks, float beat, float note0, float note1,
                        std::vector<glm::mat4>& transforms, std::vector<glm::vec3>& emission_colors) {
    if (transforms.size() != kSpiralCubeCount || emission_colors.size() != kSpiralCubeCount) {
        throw std::logic_error("Spiral lists must hold 4096 entries");
    }
    const glm::mat4 identity(1.0f);
    const glm::vec3 z_axis(0.0f, 0.0f, 1.0f);
    const glm::vec3 tumble_axis(0.3f, 0.2f, 0.7f);
    const float tumble_base = beat * kTumblePerBeat;
    const float ten_degrees = glm::radians(10.0f);
    const int64_t whole_beats = WholeBeats(beat);
    for (size_t n = 0; n < kSpiralCubeCount; ++n) {
        const float i = static_cast<float>(n);
        glm::mat4 t = glm::rotate(identity, glm::radians(i * tracks.angle), z_axis);
        t = glm::translate(t, glm::vec3(0.7f * note0 + tracks.radius, 0.0f, i * tracks.z_dist));
        t = glm::rotate(t, i * kTumblePerCube + tumble_base, tumble_axis);
        // The product is formed in 64 bits, so it cannot overflow even at n = 4095. It gives each
        // cube a fixed value between -1 and 1 that does not change over time.
        const float wobble = static_cast<float>(std::sin(static_cast<double>(kWobbleFrequency * static_cast<int64_t>(n))));
        const glm::vec3 wobble_axis(std::sin(0.7f * i), std::cos(0.1f * i), std::sin(0.2f * i));
        t = glm::rotate(t, ten_degrees * ((wobble + note0) * tracks.rot_mult + tracks.rot_offset), wobble_axis);
        transforms[n] = t;
        // Example: beat 3.7 gives 3 whole beats, so cubes 12, 27, 42 and so on flash. For negative
        // sums the remainder is negative or zero, and only an exact multiple of 15 flashes.
        emission_colors[n] = (whole_beats + static_cast<int64_t>(n)) % 15 == 0 ? glm::vec3(note1) : glm::vec3(0.0f);
    }
}

}  // namespace cubeformers
