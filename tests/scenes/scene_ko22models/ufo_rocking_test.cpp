#include "scenes/scene_ko22models/ufo_rocking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace {

using ko22models::kSaucerCopies;
using ko22models::ufo_rocking_transforms;

struct Copy {
    glm::vec3 offset;
    float swing;
    float rate;
    glm::vec3 axis;
};

constexpr Copy kCopies[kSaucerCopies] = {
    {{0.0f, 0.0f, 0.0f}, 0.1f, 0.15f, {0.8f, 0.1f, 0.2f}},
    {{0.0f, 0.3f, 2.0f}, 0.11f, 0.13f, {0.9f, 0.2f, 0.1f}},
    {{1.0f, 0.2f, -1.8f}, 0.13f, 0.11f, {0.7f, 0.1f, 0.3f}},
};

// The signed angle a rotation turns about a unit axis, read off a vector perpendicular to it.
float SignedTurn(const glm::mat3& r, const glm::vec3& axis) {
    const glm::vec3 u = glm::normalize(glm::cross(axis, glm::vec3(0.0f, 0.0f, 1.0f)));
    const glm::vec3 turned = r * u;
    return std::atan2(glm::dot(turned, glm::cross(axis, u)), glm::dot(turned, u));
}

TEST(UfoRockingTest, AtBeatZeroTheCopiesStandUnturnedAtTheirPlaces) {
    const auto transforms = ufo_rocking_transforms(0.0f);
    EXPECT_EQ(transforms[0], glm::mat4(1.0f));
    EXPECT_EQ(transforms[1], glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.3f, 2.0f)));
    EXPECT_EQ(transforms[2], glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.2f, -1.8f)));
}

// Each copy stays at its place and only turns about its own axis, by its swing times the sine of
// its rate times the beat, the product taken in single precision (the large beat tells).
TEST(UfoRockingTest, EachCopyRocksAboutItsOwnAxisAtItsOwnRate) {
    for (const float beat : {1.0f, 7.5f, 20.0f, 123.25f, -9.0f, 1000003.3f}) {
        const auto transforms = ufo_rocking_transforms(beat);
        for (size_t i = 0; i < kSaucerCopies; ++i) {
            SCOPED_TRACE(testing::Message() << "beat " << beat << " copy " << i);
            const Copy& c = kCopies[i];
            const glm::mat4& m = transforms[i];
            EXPECT_EQ(glm::vec3(m[3]), c.offset);
            const glm::mat3 r(m);
            EXPECT_NEAR(glm::determinant(r), 1.0f, 1e-5f);
            const glm::vec3 axis = glm::normalize(c.axis);
            EXPECT_LT(glm::length(r * axis - axis), 1e-6f);
            EXPECT_NEAR(SignedTurn(r, axis), c.swing * std::sin(c.rate * beat), 2e-6f);
        }
    }
}

TEST(UfoRockingTest, TheSwingStaysWithinItsAmplitudeAndReachesIt) {
    float widest[kSaucerCopies] = {};
    for (int step = 0; step <= 4 * 200; ++step) {
        const auto transforms = ufo_rocking_transforms(static_cast<float>(step) * 0.25f);
        for (size_t i = 0; i < kSaucerCopies; ++i) {
            widest[i] = std::max(widest[i], std::abs(SignedTurn(glm::mat3(transforms[i]), glm::normalize(kCopies[i].axis))));
        }
    }
    for (size_t i = 0; i < kSaucerCopies; ++i) {
        EXPECT_LE(widest[i], kCopies[i].swing + 1e-6f) << i;
        EXPECT_GT(widest[i], kCopies[i].swing * 0.99f) << i;
    }
}

}  // namespace
