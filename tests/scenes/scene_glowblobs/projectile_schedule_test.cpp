/*
 * Tests BuildProjectileSchedule, which appends a fixed list of 247 shot records in launch order,
 * and LaunchProjectile, which fills a record's launch line from a saucer pose. Shooters 0 to 2 are
 * the red saucers, and shooter 3 is the blue one, which fires only in the last block. Records
 * start empty and unlaunched; launching sets the flag and the origin, direction and side vectors.
 */
#include "scenes/scene_glowblobs/projectile_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

namespace {

using glowblobs::BuildProjectileSchedule;
using glowblobs::ProjectileRecord;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The boundary rows pin the first and last shots of each block and the points where the pace
// changes. In block 2, for example, one saucer per beat fires three shots a quarter beat apart,
// with the saucer cycling 0, 1, 2.
TEST(ProjectileScheduleTest, HoldsTheFourBlocksInLaunchOrder) {
    std::vector<ProjectileRecord> schedule;
    BuildProjectileSchedule(schedule);
    ASSERT_EQ(schedule.size(), 247u);

    struct Boundary {
        size_t index;
        double beat;
        uint64_t shooter;
    };
    const Boundary boundaries[] = {
        {0, 96.0, 0},    {1, 96.25, 1},  {2, 96.5, 2},   {3, 96.75, 0},  {11, 98.75, 2},   // block 1
        {12, 100.0, 0},  {14, 100.5, 0}, {15, 101.0, 1}, {18, 102.0, 2}, {21, 103.0, 0},   // block 2
        {198, 162.0, 2}, {200, 162.5, 2},                                                  //
        {201, 163.5, 1}, {202, 163.625, 1}, {204, 163.875, 1},                             // block 3
        {205, 292.0, 3}, {207, 292.5, 3}, {208, 296.0, 3}, {244, 344.0, 3}, {246, 344.5, 3},  // block 4
    };
    for (const Boundary& b : boundaries) {
        SCOPED_TRACE(b.index);
        EXPECT_EQ(schedule[b.index].launch_beat, b.beat);
        EXPECT_EQ(schedule[b.index].shooter, b.shooter);
    }

    // Beats rise strictly from above 0 and fall on eighths, and every record starts unlaunched
    // with zero vectors.
    double previous = 0.0;
    for (const ProjectileRecord& record : schedule) {
        EXPECT_GT(record.launch_beat, previous);
        EXPECT_EQ(std::fmod(record.launch_beat, 0.125), 0.0);
        EXPECT_FALSE(record.launched);
        EXPECT_EQ(record.origin, glm::vec3(0.0f));
        EXPECT_EQ(record.direction, glm::vec3(0.0f));
        EXPECT_EQ(record.side, glm::vec3(0.0f));
        previous = record.launch_beat;
    }
}

// The builder appends rather than replaces, so the existing record stays first and the list grows
// to 248.
TEST(ProjectileScheduleTest, AppendsToWhatTheListHolds) {
    std::vector<ProjectileRecord> schedule(1);
    BuildProjectileSchedule(schedule);
    EXPECT_EQ(schedule.size(), 248u);
    EXPECT_EQ(schedule[1].launch_beat, 96.0);
}

// The origin is the saucer's position moved half a unit down its own y axis with the pose's scale
// removed, so a scale of 5 still gives y = 2 − 0.5. The direction is the saucer's -x axis and the
// side is its +z, both unit length. A quarter turn about y sends -x to +z and +z to +x.
TEST(ProjectileLaunchTest, TakesTheLineFromTheSaucersPoseWithoutItsScale) {
    // A saucer at (1, 2, 3), turned a quarter about y and drawn five times its size.
    const glm::mat4 saucer = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f)), glm::radians(90.0f),
                    glm::vec3(0.0f, 1.0f, 0.0f)),
        glm::vec3(5.0f));
    ProjectileRecord record;
    glowblobs::LaunchProjectile(record, saucer);
    EXPECT_TRUE(record.launched);
    ExpectNear(record.origin, glm::vec3(1.0f, 1.5f, 3.0f));
    ExpectNear(record.direction, glm::vec3(0.0f, 0.0f, 1.0f));
    ExpectNear(record.side, glm::vec3(1.0f, 0.0f, 0.0f));

    // Tilted about x: "below" and "sideways" follow the saucer's own frame.
    const glm::mat4 tilted = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // Here the saucer's y axis points along world +z, so "below" is -z, and its z axis turns to
    // -y.
    glowblobs::LaunchProjectile(record, tilted);
    ExpectNear(record.origin, glm::vec3(0.0f, 0.0f, -0.5f));
    ExpectNear(record.direction, glm::vec3(-1.0f, 0.0f, 0.0f));
    ExpectNear(record.side, glm::vec3(0.0f, -1.0f, 0.0f));
}

// A zero-scale pose has no axes to read, so the line falls back to world axes: half a unit below
// the position, heading -x, with the side along +z.
TEST(ProjectileLaunchTest, APoseWithoutScaleStillGivesALineFromItsPosition) {
    const glm::mat4 flat = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(4.0f, 5.0f, 6.0f)), glm::vec3(0.0f));
    ProjectileRecord record;
    glowblobs::LaunchProjectile(record, flat);
    EXPECT_TRUE(record.launched);
    ExpectNear(record.origin, glm::vec3(4.0f, 4.5f, 6.0f));
    ExpectNear(record.direction, glm::vec3(-1.0f, 0.0f, 0.0f));
    ExpectNear(record.side, glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
