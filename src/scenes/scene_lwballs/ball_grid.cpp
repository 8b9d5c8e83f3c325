/*
 * Turns the lwbl tracks into an instanced grid of balls. ball_grid_tracks lists the tracks with
 * their defaults, and read_ball_grid_settings reads each one once into a settings value.
 * append_ball_grid then walks the x, y and z indices and appends one transform and one blended
 * colour per ball. It writes only to the two vectors passed in.
 */
#include "scenes/scene_lwballs/ball_grid.h"

#include <cmath>

#include <glm/ext/matrix_transform.hpp>

#include "util/camera/hsl_to_rgb.h"
#include "util/log/log.h"

namespace lwballs {

namespace {

// Turns size_mul into growth per index: 1 adds nothing, 2 adds 0.01 per index.
constexpr float kSizeStepScale = 0.01f;
constexpr float kTwistScale = 0.1f;

// Where ball index i of one axis stands.
float Offset(float i, float power, float distance, float position) { return std::pow(i, power) * distance + position; }

}  // namespace

const std::array<TrackDefault, kBallGridTrackCount>& ball_grid_tracks() {
    static constexpr std::array<TrackDefault, kBallGridTrackCount> kTracks{{
        {"lwblPosX", 0.0f},     {"lwblPosY", 0.0f},     {"lwblPosZ", 0.0f},     {"lwblNumX", 5.0f},
        {"lwblNumY", 5.0f},     {"lwblNumZ", 5.0f},     {"lwblDistX", 2.0f},    {"lwblDistY", 2.0f},
        {"lwblDistZ", 2.0f},    {"lwblDistXMul", 1.0f}, {"lwblDistYMul", 1.0f}, {"lwblDistZMul", 1.0f},
        {"lwblSizeX", 1.0f},    {"lwblSizeY", 1.0f},    {"lwblSizeZ", 1.0f},    {"lwblSizeMul", 1.0f},
        {"lwblCol1H", 0.2f},    {"lwblCol1S", 1.0f},    {"lwblCol1L", 0.5f},    {"lwblCol1A", 0.5f},
        {"lwblCol2H", 0.7f},    {"lwblCol2S", 1.0f},    {"lwblCol2L", 0.5f},    {"lwblCol2A", 0.5f},
        {"lwblRotX", 0.0f},     {"lwblRotY", 0.0f},     {"lwblRotZ", 0.0f},
    }};
    return kTracks;
}

BallGridSettings read_ball_grid_settings(const std::function<float(const std::string&)>& track) {
    // Builds names such as lwblDistXMul from a prefix, an axis letter and a suffix.
    const auto axes = [&track](const std::string& before, const std::string& after) {
        return glm::vec3(track(before + "X" + after), track(before + "Y" + after), track(before + "Z" + after));
    };
    BallGridSettings s;
    s.position = axes("lwblPos", "");
    s.count = axes("lwblNum", "");
    s.distance = axes("lwblDist", "");
    s.distance_power = axes("lwblDist", "Mul");
    s.size = axes("lwblSize", "");
    s.size_mul = track("lwblSizeMul");
    s.colour1_hsl = glm::vec3(track("lwblCol1H"), track("lwblCol1S"), track("lwblCol1L"));
    s.colour1_alpha = track("lwblCol1A");
    s.colour2_hsl = glm::vec3(track("lwblCol2H"), track("lwblCol2S"), track("lwblCol2L"));
    s.colour2_alpha = track("lwblCol2A");
    s.twist = axes("lwblRot", "");
    return s;
}

void append_ball_grid(const BallGridSettings& s, size_t max_steps, std::vector<glm::mat4>& transforms,
                      std::vector<glm::vec4>& colours) {
    // An empty axis empties the grid; stopping here also spares running the other loops for nothing.
    if (!(s.count.x > 0.0f && s.count.y > 0.0f && s.count.z > 0.0f)) return;
    const float size_step = (s.size_mul - 1.0f) * kSizeStepScale;
    const glm::vec3 angle = s.twist * kTwistScale;
    const glm::vec3 colour1 = hsl_to_rgb(s.colour1_hsl);
    const glm::vec3 colour2 = hsl_to_rgb(s.colour2_hsl);
    // u = (x + y + z) / total never reaches 1. With counts 5, 5, 5 the last ball has u = 12 / 15 =
    // 0.8, so it never gets the pure second colour.
    const float total = s.count.x + s.count.y + s.count.z;
    // Counts every ball considered, skipped ones included, against max_steps.
    size_t steps = 0;
    // Never reset: each step of each loop turns it further, so the twist keeps building from row
    // to row.
    glm::mat4 rotation(1.0f);
    for (float x = 0.0f; x < s.count.x; x += 1.0f) {
        rotation = glm::rotate(rotation, angle.x, glm::vec3(1.0f, 0.0f, 0.0f));
        // With distance 2, power 1 and position 0, index 3 lands at 6; with power 2 it lands at
        // 18.
        const float px = Offset(x, s.distance_power.x, s.distance.x, s.position.x);
        // Size 1 with size_mul 2 gives a scale of 1.03 at index 3.
        const float sx = x * size_step + s.size.x;
        for (float y = 0.0f; y < s.count.y; y += 1.0f) {
            rotation = glm::rotate(rotation, angle.y, glm::vec3(0.0f, 1.0f, 0.0f));
            const float py = Offset(y, s.distance_power.y, s.distance.y, s.position.y);
            const float sy = y * size_step + s.size.y;
            for (float z = 0.0f; z < s.count.z; z += 1.0f) {
                // The check comes before anything is appended, so at most max_steps balls are
                // considered. With max_steps 2, the third ball returns.
                if (steps++ == max_steps) return;
                rotation = glm::rotate(rotation, angle.z, glm::vec3(0.0f, 0.0f, 1.0f));
                const glm::vec3 offset(px, py, Offset(z, s.distance_power.z, s.distance.z, s.position.z));
                // The rotation has already turned for this ball, so the balls after it keep their
                // places.
                if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z)) continue;
                const float sz = z * size_step + s.size.z;
                // The translation comes after the running rotation, so the offset itself is
                // rotated about the grid's origin. The per-axis scale is applied last.
                transforms.push_back(glm::scale(glm::translate(rotation, offset), glm::vec3(sx, sy, sz)));
                const float u = (x + y + z) / total;
                colours.emplace_back((1.0f - u) * colour1 + u * colour2,
                                     (1.0f - u) * s.colour1_alpha + u * s.colour2_alpha);
                // Logs only balls near the far end of the gradient, where u is above 0.95.
                if (u > 0.95f) LogVerbose("Lerpin: {}: {}", transforms.size() - 1, u);
            }
        }
    }
}

}  // namespace lwballs
