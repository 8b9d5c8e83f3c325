#include "system/os_linux/crt_random.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

TEST(CrtRandomTest, MatchesTheRuntimeLibrarySequence) {
    os::srand(1);
    EXPECT_EQ(os::rand(), 41);
    EXPECT_EQ(os::rand(), 18467);
    EXPECT_EQ(os::rand(), 6334);
    os::srand(42);
    EXPECT_EQ(os::rand(), 175);
    EXPECT_EQ(os::rand(), 400);
}

// Work that reseeds the generator in between does not break a sequence handed back its state.
TEST(CrtRandomTest, ItsStateHandedBackToSrandGoesOnWithTheSameSequence) {
    os::srand(1);
    os::rand();
    const unsigned int state = os::GetRandomState();
    os::srand(99);
    os::rand();
    os::srand(state);
    EXPECT_EQ(os::rand(), 18467);
    EXPECT_EQ(os::rand(), 6334);
}

TEST(CrtRandomTest, StaysWithinRandMax) {
    os::srand(12345);
    for (int i = 0; i < 100000; ++i) {
        const int value = os::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, os::kRandMax);
    }
}

TEST(CrtRandomTest, BallRandRepeatsForASeedAndStaysInTheBall) {
    os::srand(777);
    const glm::vec3 first = os::ballRand(0.5f);
    os::srand(777);
    EXPECT_EQ(os::ballRand(0.5f), first);

    glm::vec3 sum(0.0f);
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 p = os::ballRand(2.0f);
        ASSERT_LE(glm::length(p), 2.0f);
        sum += p;
    }
    // Uniform in the ball: the mean is near the centre, and the draws do not collapse to it.
    EXPECT_LT(glm::length(sum / 2000.0f), 0.15f);
    EXPECT_GT(glm::length(os::ballRand(2.0f) - os::ballRand(2.0f)), 0.0f);
}

}  // namespace
