/*
 * Holds the track defaults for the recycling and sprite-field acts, plus the pure math that turns
 * track values into instance matrices. It builds a row of bins, the rim slabs, the sprites'
 * standing orientation, and a repeatable pseudo-random sequence of heights and spins. Nothing here
 * touches GL or scene nodes; the callers assign the returned matrices to node transforms.
 */
#include "scenes/scene_qxstrain/sprite_field.h"

#include <cmath>
#include <cstdint>

#include <glm/ext/matrix_transform.hpp>

namespace qxstrain {

namespace {

// The order here is the order in which the tracks are registered.
constexpr std::array<TrackDefault, 5> kRecyclingTracks{{
    {"recyEnable", 1.0f},
    {"recyX", 0.0f},
    {"recyZ", 0.0f},
    {"recyInstances", 1.0f},
    {"recyDist", 5.0f},
}};

// Several are kept for the editor only: nothing reads the billboard's or the spread's tracks.
constexpr std::array<TrackDefault, 15> kSpriteFieldTracks{{
    {"rastaEnable", 1.0f},
    {"rastaNumStars", 256.0f},
    {"rastaX", 0.0f},
    {"rastaY", 0.0f},
    {"rastaZ", 0.0f},
    {"rastaXRange", 250.0f},
    {"rastaYRange", 20.0f},
    {"rastaZRange", 150.0f},
    {"rastaScale", 20.0f},
    {"rastaMoveSpeed", 1.0f},
    {"rastaRotSpeed", 1.0f},
    {"billEnable", 1.0f},
    {"billX", 0.0f},
    {"billY", 0.0f},
    {"billZ", 0.0f},
}};

// Every call of sprite_spins starts from this seed, which is why the same count always gives the
// same sprites.
constexpr double kFirstSeed = 8361.234;
constexpr float kQuarterTurn = 1.5707964f;

// fmod by 0 is not a number: such a sprite stays at the base or still instead.
double fold(double value, double limit) { return limit == 0.0 ? 0.0 : std::fmod(value, limit); }

}  // namespace

std::span<const TrackDefault> recycling_tracks() { return kRecyclingTracks; }
std::span<const TrackDefault> sprite_field_tracks() { return kSpriteFieldTracks; }

std::vector<glm::mat4> recycling_instances(float x, float z, float count, float distance) {
    std::vector<glm::mat4> bins;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, z));
    // k is compared as a float: a count of 2.5 admits k = 0, 1 and 2, giving three bins, while 0,
    // negatives and NaN give none.
    for (int32_t k = 0; static_cast<float>(k) < count; ++k) {
        bins.push_back(m);
        // The step is taken in m's frame, which is only ever translated, so it adds distance along
        // z: with x = 1 and d = 5, the bins sit at z 0, 5 and 10.
        m = glm::translate(m, glm::vec3(0.0f, 0.0f, distance));
    }
    return bins;
}

std::array<glm::mat4, 3> recycling_rim_instances() {
    // 0.946 is half the rim box's 1.892 height. The side slabs sit 0.95 of the half-width (1.7974)
    // out and are scaled to 0.05 wide. The lid is scaled to 0.1 tall.
    const glm::mat4 m0 = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.946f, 0.0f));
    return {glm::scale(glm::translate(m0, glm::vec3(1.7974f, -0.1892f, 0.0f)), glm::vec3(0.05f, 1.0f, 1.0f)),
            glm::scale(glm::translate(m0, glm::vec3(-1.7974f, -0.1892f, 0.0f)), glm::vec3(0.05f, 1.0f, 1.0f)),
            glm::scale(glm::translate(m0, glm::vec3(0.0f, 0.8514f, 0.0f)), glm::vec3(1.0f, 0.1f, 1.0f))};
}

glm::mat4 sprite_plane_transform() {
    // Combined with the next line, a vertex is turned a quarter about z first and then a quarter
    // about x.
    const glm::mat4 m = glm::rotate(glm::mat4(1.0f), -kQuarterTurn, glm::vec3(1.0f, 0.0f, 0.0f));
    return glm::rotate(m, -kQuarterTurn, glm::vec3(0.0f, 0.0f, 1.0f));
}

std::vector<SpriteSpin> sprite_spins(int64_t count, double range, double speed_limit) {
    std::vector<SpriteSpin> spins;
    double seed = kFirstSeed;
    for (int64_t i = 0; i < count; ++i) {
        // fmod keeps its first argument's sign, so heights take the seed's sign and speeds the
        // opposite sign. With a seed of 25 and a range of 20, for example, the height is 5.
        spins.push_back({fold(seed, range), fold(seed * -0.00005, speed_limit)});
        // Reducing mod 1e6 keeps the seed bounded, so repeated multiplication by 1.73 never grows
        // it without limit.
        seed = std::fmod(seed * 1.73, 1000000.0);
    }
    return spins;
}

std::array<std::vector<glm::mat4>, 4> sprite_instances(const SpriteField& field, double beat) {
    std::array<std::vector<glm::mat4>, 4> lists;
    // Not a number and counts below one give no sprite.
    const double count = std::trunc(static_cast<double>(field.count));
    // NaN fails every comparison, so the negated test also rejects it; a count of 0.9 truncates to
    // 0 and returns four empty lists.
    if (!(count >= 1.0)) return lists;
    const std::vector<SpriteSpin> spins = sprite_spins(static_cast<int64_t>(count), field.range, field.speed_limit);
    for (size_t i = 0; i < spins.size(); ++i) {
        // Only the height varies between sprites, so they all share the base's x and z.
        const glm::vec3 place(field.base.x, static_cast<float>(spins[i].height + field.base.y), field.base.z);
        // For example, a speed of -0.5 at beat 4 gives an angle of -2 radians.
        const float angle = static_cast<float>(spins[i].speed * beat);
        // Rotating after translating turns each sprite about its own centre, not about the origin.
        lists[i % 4].push_back(glm::rotate(glm::translate(glm::mat4(1.0f), place), angle, glm::vec3(1.0f, 0.0f, 0.0f)));
    }
    return lists;
}

}  // namespace qxstrain
