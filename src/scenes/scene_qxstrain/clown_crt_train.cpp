/*
 * Holds the placement maths for three QXSTrain acts and the default values of each act's tracks.
 * It builds one matrix per clown in a grid, the fixed turn that stands the CRT screen plane up,
 * and the monitor's pose with its hop. It also picks the screen picture from a track value and
 * builds a translate-and-scale matrix for the train. None of these functions keeps state: the act
 * code reads tracks, fills the small pose structs and stores the returned matrices in scene nodes.
 */
#include "scenes/scene_qxstrain/clown_crt_train.h"

#include <array>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>

namespace qxstrain {

namespace {

// Nine tracks, handed out in this order; clownNumX and clownNumZ are counts that clown_instances
// reads as floats.
constexpr std::array<TrackDefault, 9> kClownTracks{{
    {"clownEnabled", 1.0f},
    {"clownScale", 1.0f},
    {"clownX", 3.9f},
    {"clownY", 0.0f},
    {"clownZ", 0.0f},
    {"clownNumX", 1.0f},
    {"clownNumZ", 1.0f},
    {"clownStep", 5.0f},
    {"clownRotate", -90.0f},
}};

constexpr std::array<TrackDefault, 11> kCrtTracks{{
    {"crtmEnabled", 1.0f},
    {"crtmScale", 1.0f},
    {"crtmX", 0.0f},
    {"crtmY", 0.0f},
    {"crtmZ", 0.0f},
    {"crtmRotate", 0.0f},
    {"crtmRotateY", 0.0f},
    {"crtmRotateZ", 0.0f},
    {"crtmSinProg", 0.0f},
    {"crtmSinHeight", 1.0f},
    {"crtsEnable", 1.0f},
}};

constexpr std::array<TrackDefault, 6> kTrainTracks{{
    {"trainEnabled", 1.0f},
    {"trainScale", 0.2f},
    {"trainX", 3.9f},
    {"trainY", 3.9f},
    {"trainZ", 0.0f},
    {"trainRotate", -90.0f},
}};

}  // namespace

// Each span views a namespace-scope constexpr array, so it stays valid for the whole run.
std::span<const TrackDefault> clown_tracks() { return kClownTracks; }
std::span<const TrackDefault> crt_tracks() { return kCrtTracks; }
std::span<const TrackDefault> train_tracks() { return kTrainTracks; }

std::vector<glm::mat4> clown_instances(const ClownGrid& grid) {
    std::vector<glm::mat4> instances;
    // The counters are compared as floats, so a count of 2.3 gives three columns (0, 1 and 2 are
    // all below 2.3). A count of zero or less gives an empty vector.
    for (int32_t a = 0; static_cast<float>(a) < grid.columns; ++a) {
        for (int32_t c = 0; static_cast<float>(c) < grid.rows; ++c) {
            // Centred on the grid's centre: with 3 columns and step 5, a runs 0..2 and x is (a -
            // 1.5 + 0.5) * 5, that is -5, 0 and 5 around centre.x. Every clown shares centre.y.
            const glm::vec3 position((static_cast<float>(a) - grid.columns * 0.5f + 0.5f) * grid.step + grid.centre.x,
                                     grid.centre.y,
                                     (static_cast<float>(c) - grid.rows * 0.5f + 0.5f) * grid.step + grid.centre.z);
            // Translate, then scale, then the turn about y from the next line. In matrix order
            // each clown is turned about its own origin before it is scaled and moved, so the turn
            // does not swing it around the grid's centre.
            const glm::mat4 placed = glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(grid.scale));
            instances.push_back(glm::rotate(placed, grid.radians, glm::vec3(0.0f, 1.0f, 0.0f)));
        }
    }
    return instances;
}

glm::mat4 crt_screen_transform() {
    // Turns the plane -90° about x, then 90° about its own z. It then scales it by 0.88 along y
    // and 0.95 along z, and finally tilts it by 0.075 radians back about x.
    glm::mat4 m = glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, 1.5707964f, glm::vec3(0.0f, 0.0f, 1.0f));
    m = glm::scale(m, glm::vec3(1.0f, 0.88f, 0.95f));
    return glm::rotate(m, -0.075f, glm::vec3(1.0f, 0.0f, 0.0f));
}

glm::mat4 crt_transform(const CrtPose& pose, const glm::vec3& lo, const glm::vec3& hi) {
    const float s = pose.scale;
    // Only the fractional part of the phase counts, so each whole unit repeats the hop. floor
    // keeps negative phases in 0..1 too: -0.25 gives 0.75.
    const float f = pose.hop_phase - std::floor(pose.hop_phase);
    // x and z move by half the scaled box width and depth. y subtracts lo.y * s so the scaled
    // model's bottom sits at position.y, then adds sin(f·π)·hop_height: f = 0.5 adds the full
    // hop_height, and f = 0 adds nothing.
    const glm::vec3 t((hi.x - lo.x) * 0.5f * s + pose.position.x,
                      std::sin(f * 3.1415927f) * pose.hop_height + pose.position.y - lo.y * s,
                      (hi.z - lo.z) * 0.5f * s + pose.position.z);
    // Translation, then uniform scale, then turns about x, y and z, so the model is turned about
    // its own origin before it is scaled and moved.
    glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), t), glm::vec3(s));
    m = glm::rotate(m, pose.radians.x, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, pose.radians.y, glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::rotate(m, pose.radians.z, glm::vec3(0.0f, 0.0f, 1.0f));
}

CrtPicture crt_picture(float screen) {
    // Thresholds at 0.5 and 1.5 split whole-number track values: 0 is off, 1 is ASCII, 2 or more
    // is text. NaN fails both comparisons and gives Off.
    if (screen > 1.5f) return CrtPicture::Text;
    if (screen > 0.5f) return CrtPicture::Ascii;
    return CrtPicture::Off;
}

glm::mat4 scaled_placement(const glm::vec3& position, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    // Only columns 0 to 2 are multiplied, which scales the basis while column 3 keeps the
    // translation at position.
    for (int c = 0; c < 3; ++c) m[c] *= scale;
    return m;
}

}  // namespace qxstrain
