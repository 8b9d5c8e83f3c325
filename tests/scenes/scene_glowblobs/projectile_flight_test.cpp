/*
 * Tests UpdateProjectiles, which walks the built projectile schedule at a given beat. It launches
 * each record whose beat has come, from the current pose of its saucer, and writes the drawn shots
 * into separate blue and red transform lists. The fixture places the three red saucers at x 10, 20
 * and 30 at height 7, and the blue saucer at (0, 8, 0), so expected positions can be read along
 * -x. Each record stores its launch line, and later calls reuse it.
 */
#include "scenes/scene_glowblobs/projectile_flight.h"

#include <gtest/gtest.h>

#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "scenes/scene_glowblobs/saucer_fleet.h"

namespace {

using glowblobs::ProjectileFlight;
using glowblobs::ProjectileRecord;
using glowblobs::SaucerPoses;

glm::vec3 Position(const glm::mat4& transform) { return glm::vec3(transform[3]); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ProjectileFlightTest : public ::testing::Test {
protected:
    ProjectileFlightTest() {
        glowblobs::BuildProjectileSchedule(_schedule);
        for (size_t i = 0; i < 3; ++i) {
            _saucers.red[i] = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f * static_cast<float>(i + 1), 7.0f, 0.0f));
        }
        _saucers.blue = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 8.0f, 0.0f));
    }

    // Rewrites _blue and _red on each call; lists resized beforehand come back empty when nothing
    // flies.
    void Fly(double beat) { glowblobs::UpdateProjectiles(_schedule, beat, _flight, _saucers, _blue, _red); }

    // Counts the records marked launched across the whole schedule.
    size_t Launched() const {
        size_t count = 0;
        for (const ProjectileRecord& record : _schedule) count += record.launched ? 1 : 0;
        return count;
    }

    std::vector<ProjectileRecord> _schedule;
    ProjectileFlight _flight;
    SaucerPoses _saucers;
    std::vector<glm::mat4> _blue;
    std::vector<glm::mat4> _red;
};

TEST_F(ProjectileFlightTest, NothingFliesBeforeTheFirstVolley) {
    _blue.resize(3);
    _red.resize(3);
    Fly(95.99);
    EXPECT_TRUE(_blue.empty());
    EXPECT_TRUE(_red.empty());
    EXPECT_EQ(Launched(), 0u);
}

// With default settings a shot sits 4.5 units ahead of its launch origin at age 0 and moves 35
// units per beat. The origin is half a unit below the saucer, and the twins stand at ±1 along the
// saucer's z. At beat 97 shot 0 is one beat old: 10 − 4.5 − 35 = -29.5.
TEST_F(ProjectileFlightTest, ShotsFlyBySpeedAndOffsetAsTwins) {
    Fly(96.0);
    ASSERT_EQ(_red.size(), 2u);
    ExpectNear(Position(_red[0]), glm::vec3(10.0f - 4.5f, 6.5f, 1.0f));
    ExpectNear(Position(_red[1]), glm::vec3(10.0f - 4.5f, 6.5f, -1.0f));

    Fly(97.0);
    // Shots at 96, 96.25, 96.5, 96.75 and 97 from saucers 0, 1, 2, 0, 1.
    ASSERT_EQ(_red.size(), 10u);
    ExpectNear(Position(_red[0]), glm::vec3(10.0f - 39.5f, 6.5f, 1.0f));
    ExpectNear(Position(_red[1]), glm::vec3(10.0f - 39.5f, 6.5f, -1.0f));
    ExpectNear(Position(_red[2]), glm::vec3(20.0f - 4.5f - 35.0f * 0.75f, 6.5f, 1.0f));
    ExpectNear(Position(_red[8]), glm::vec3(20.0f - 4.5f, 6.5f, 1.0f));
    EXPECT_TRUE(_blue.empty());

    // Speed 10, offset 1 and twin_scale 2 give 10 − 1 − 10 at age 1, with the twins at ±2.
    _flight.speed = 10.0f;
    _flight.offset = 1.0f;
    _flight.twin_scale = 2.0f;
    Fly(97.0);
    ExpectNear(Position(_red[0]), glm::vec3(10.0f - 11.0f, 6.5f, 2.0f));
    ExpectNear(Position(_red[1]), glm::vec3(10.0f - 11.0f, 6.5f, -2.0f));

    // With twins at 0.5 each record draws one shot on the line itself, so five shots make five
    // transforms.
    _flight.twins = 0.5f;
    Fly(97.0);
    ASSERT_EQ(_red.size(), 5u);
    ExpectNear(Position(_red[0]), glm::vec3(10.0f - 11.0f, 6.5f, 0.0f));
}

// Turning saucer 0 after shot 0 has left leaves that shot on its stored line, 17.5 units further
// on after half a beat.
TEST_F(ProjectileFlightTest, TheLineIsFixedAtLaunchWhileTheSaucerMovesOn) {
    Fly(96.0);
    _saucers.red[0] = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Fly(96.5);
    ExpectNear(Position(_red[0]), glm::vec3(10.0f - 4.5f - 17.5f, 6.5f, 1.0f));
    Fly(96.75);
    // The fourth shot is saucer 0's again, from its turned pose: it flies along +z.
    ASSERT_EQ(_red.size(), 8u);
    // The turned pose maps the saucer's -x to +z and its z to +x. The new shot therefore starts
    // 4.5 along z from (0, -0.5, 0), with its first twin at x +1.
    ExpectNear(Position(_red[6]), glm::vec3(1.0f, -0.5f, 4.5f));
}

// A record launched at beat 100 is drawn until just before 132, which is 32 beats later with
// default settings. From 132 on it is hidden, but it stays launched.
TEST_F(ProjectileFlightTest, AShotExpiresAtTheCutoffButStaysLaunched) {
    std::vector<ProjectileRecord> single(1);
    single[0].launch_beat = 100.0;
    _flight.twins = 0.0f;
    glowblobs::UpdateProjectiles(single, 131.999, _flight, _saucers, _blue, _red);
    EXPECT_EQ(_red.size(), 1u);
    glowblobs::UpdateProjectiles(single, 132.0, _flight, _saucers, _blue, _red);
    EXPECT_TRUE(_red.empty());
    EXPECT_TRUE(single[0].launched);

    // With cutoff 0 nothing is drawn, even at launch, yet records still launch: 12 in block 1,
    // three per beat from 100 to 119, and the one at 120.
    _flight.cutoff = 0.0f;
    Fly(120.0);
    EXPECT_TRUE(_red.empty());
    EXPECT_EQ(Launched(), 12u + 20u * 3u + 1u);
}

// The blue saucer's first shot at 292 sits at x 0 − 4.5 and y 8 − 0.5. By 296 there are four
// shots: three from 292 to 292.5 and one at 296. At 348 only the 23 launched after 316 are still
// within the cutoff, and all 247 records have launched.
TEST_F(ProjectileFlightTest, TheBlueSaucerFiresThreeShotsEveryFourBeats) {
    Fly(292.0);
    EXPECT_TRUE(_red.empty());
    ASSERT_EQ(_blue.size(), 2u);
    ExpectNear(Position(_blue[0]), glm::vec3(-4.5f, 7.5f, 1.0f));
    Fly(296.0);
    EXPECT_EQ(_blue.size(), 2u * 4u);
    Fly(348.0);
    EXPECT_EQ(_blue.size(), 2u * 23u);  // those launched after beat 316
    EXPECT_EQ(Launched(), 247u);
}

// Going back to beat 99 unmarks every record with a later beat, which leaves the 12 of block 1,
// each drawn as a pair. When time moves forward again, record 12 relaunches from the saucer's new
// pose, half a unit below (0, 20, 0).
TEST_F(ProjectileFlightTest, MovingBackMakesLaterShotsPendingAndTheyRelaunchFromTheNewPose) {
    Fly(110.0);
    EXPECT_EQ(Launched(), 12u + 31u);
    Fly(99.0);
    EXPECT_EQ(Launched(), 12u);
    for (size_t i = 0; i < 12; ++i) EXPECT_TRUE(_schedule[i].launched);
    // Only block 1 is drawn: the pending shots do not show with a negative age.
    EXPECT_EQ(_red.size(), 24u);

    _saucers.red[0] = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 20.0f, 0.0f));
    Fly(100.0);
    ExpectNear(_schedule[12].origin, glm::vec3(0.0f, 19.5f, 0.0f));
}

}  // namespace
