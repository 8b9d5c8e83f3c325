#include "scenes/scene_discotiles/tile_lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace {

using namespace discotiles;

constexpr uint32_t kSide = 80;

// A floor whose tiles are tinted and dark, so a write to anything but the alpha shows.
std::vector<glm::vec4> Floor() { return std::vector<glm::vec4>(kSide * kSide, glm::vec4(1.0f, 0.5f, 0.25f, 0.0f)); }

float Alpha(const std::vector<glm::vec4>& tiles, uint32_t column, uint32_t row) { return tiles.at(kSide * row + column).a; }

void ExpectOnlyAlphasChanged(const std::vector<glm::vec4>& tiles) {
    for (size_t k = 0; k < tiles.size(); ++k) ASSERT_EQ(glm::vec3(tiles[k]), glm::vec3(1.0f, 0.5f, 0.25f)) << k;
}

TEST(DiscoTileLights, ClearingZeroesEveryAlphaAndKeepsTheColour) {
    std::vector<glm::vec4> tiles(kSide * kSide, glm::vec4(1.0f, 0.5f, 0.25f, 3.0f));
    clear_tile_alphas(tiles);
    for (const glm::vec4& tile : tiles) ASSERT_EQ(tile, glm::vec4(1.0f, 0.5f, 0.25f, 0.0f));
}

TEST(DiscoTileLights, TheScrollRunsASineWaveAlongTheTileOrder) {
    for (const float beat : {0.0f, 1.0f, 2.5f, 37.25f}) {
        std::vector<glm::vec4> tiles = Floor();
        add_scroll(beat, tiles);
        for (size_t k = 0; k < tiles.size(); ++k) {
            const double expected = (std::sin(static_cast<double>(k) + beat * std::numbers::pi / 2.0) + 1.0) / 2.0;
            ASSERT_NEAR(tiles[k].a, expected, 1e-3) << "beat " << beat << " tile " << k;
            ASSERT_GE(tiles[k].a, 0.0f);
            ASSERT_LE(tiles[k].a, 1.0f);
        }
        ExpectOnlyAlphasChanged(tiles);
    }
    std::vector<glm::vec4> tiles = Floor();
    add_scroll(0.0f, tiles);
    EXPECT_FLOAT_EQ(tiles[0].a, 0.5f);
    // A beat later the wave has moved a quarter turn on: tile 0 at its crest.
    tiles = Floor();
    add_scroll(1.0f, tiles);
    EXPECT_FLOAT_EQ(tiles[0].a, 1.0f);
}

TEST(DiscoTileLights, SourcesAddToWhatTheTilesHold) {
    std::vector<glm::vec4> tiles = Floor();
    for (glm::vec4& tile : tiles) tile.a = 0.25f;
    add_scroll(0.0f, tiles);
    EXPECT_FLOAT_EQ(tiles[0].a, 0.75f);
    std::vector<Spot> spots{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 70.0f, 70.0f, 0.0f}};
    update_spots(spots, 0.0f, kSide, tiles);
    EXPECT_FLOAT_EQ(tiles[0].a, 1.75f);
}

// One drop at beat 10 on the centre of tile (40, 40).
const std::vector<Drop> kOneDrop{{10.0f, 40.0f, 40.0f}};

struct DropCase {
    float beat;
    bool outside;
    uint32_t column;
    uint32_t row;
    float alpha;
};

TEST(DiscoTileLights, ADropLightsItsDiscOrItsRingForFiveBeats) {
    const DropCase cases[] = {
        // Before its beat nothing, on any tile.
        {9.99f, false, 43, 40, 0.0f},
        {9.99f, true, 43, 40, 0.0f},
        // At its own beat the disc has no size yet: v = 0 on its centre, negative elsewhere.
        {10.0f, false, 40, 40, 0.0f},
        {10.0f, false, 41, 40, 0.0f},
        // The ring lights every tile but its centre: 1 / dist.
        {10.0f, true, 40, 40, 0.0f},
        {10.0f, true, 44, 40, 0.25f},
        // The disc grows by 8 tiles a beat, brightest at its rim, fading by a fifth a beat:
        // 3 tiles away it is reached after 3/8 beat.
        {10.25f, false, 43, 40, 0.0f},
        {10.5f, false, 43, 40, 0.9f / 1.0f},
        {12.0f, false, 43, 40, 0.6f / 13.0f},
        {12.0f, false, 40, 58, 0.0f},
        {12.0f, false, 40, 55, 0.6f / 1.0f},
        // The ring's circle grows by 5 a beat; inside it is dark, just outside bright.
        {11.0f, true, 44, 40, 0.0f},
        {11.0f, true, 46, 40, 0.8f / 1.0f},
        {11.0f, true, 40, 50, 0.8f / 5.0f},
        // Five beats on it adds nothing, whatever the tile.
        {14.5f, false, 40, 75, 0.1f / 1.0f},
        {15.0f, false, 40, 79, 0.0f},
        {15.0f, true, 0, 0, 0.0f},
        {40.0f, true, 0, 0, 0.0f},
    };
    for (const DropCase& c : cases) {
        std::vector<glm::vec4> tiles = Floor();
        update_drops(kOneDrop, c.beat, c.outside, kSide, tiles);
        EXPECT_NEAR(Alpha(tiles, c.column, c.row), c.alpha, 1e-5)
            << "beat " << c.beat << (c.outside ? " ring" : " disc") << " tile " << c.column << ", " << c.row;
        ExpectOnlyAlphasChanged(tiles);
    }
}

TEST(DiscoTileLights, NoDropLightsAnythingBeforeItsBeatOrFromFiveBeatsOn) {
    for (const bool outside : {false, true}) {
        for (const float beat : {0.0f, 9.999f, 15.0f, 15.5f, 100.0f}) {
            std::vector<glm::vec4> tiles = Floor();
            update_drops(kOneDrop, beat, outside, kSide, tiles);
            for (size_t k = 0; k < tiles.size(); ++k) ASSERT_EQ(tiles[k].a, 0.0f) << beat << " " << outside << " " << k;
        }
    }
}

TEST(DiscoTileLights, DropsAddUpAndTheExpiredOnesAddNothing) {
    const Drop old{0.0f, 20.0f, 20.0f};
    const Drop first{10.0f, 40.0f, 40.0f};
    const Drop second{11.0f, 45.0f, 30.0f};
    const Drop future{13.0f, 60.0f, 60.0f};
    for (const bool outside : {false, true}) {
        std::vector<glm::vec4> alone_first = Floor();
        update_drops(std::vector<Drop>{first}, 12.0f, outside, kSide, alone_first);
        std::vector<glm::vec4> alone_second = Floor();
        update_drops(std::vector<Drop>{second}, 12.0f, outside, kSide, alone_second);
        std::vector<glm::vec4> all = Floor();
        update_drops(std::vector<Drop>{old, first, second, future}, 12.0f, outside, kSide, all);
        size_t lit = 0;
        for (size_t k = 0; k < all.size(); ++k) {
            ASSERT_NEAR(all[k].a, alone_first[k].a + alone_second[k].a, 1e-5) << outside << " " << k;
            lit += all[k].a > 0.0f ? 1 : 0;
        }
        EXPECT_GT(lit, 100u) << outside;
    }
}

// A spot at beat 4 on the centre of tile (40, 40), and one still to come far away.
std::vector<Spot> OneSpot() { return {{4.0f, 40.0f, 40.0f, 0.0f}, {100.0f, 70.0f, 70.0f, 0.0f}}; }

struct SpotCase {
    float beat;
    uint32_t column;
    uint32_t row;
    float alpha;
};

TEST(DiscoTileLights, ASpotLightsFifteenTilesAroundItAndFadesOverTwoBeats) {
    auto cube = [](float e) { return e * e * e; };
    const SpotCase cases[] = {
        {3.99f, 40, 40, 0.0f},
        {4.0f, 40, 40, 1.0f},
        {4.0f, 46, 40, cube(1.0f - 6.0f / 15.0f)},
        {4.0f, 49, 52, cube(1.0f - 15.0f / 15.0f)},
        {4.0f, 56, 40, 0.0f},
        {4.0f, 40, 24, 0.0f},
        {5.0f, 40, 40, 0.5f},
        {5.0f, 46, 40, 0.5f * cube(1.0f - 6.0f / 15.0f)},
        {5.5f, 40, 40, 0.25f},
        {6.0f, 40, 40, 0.0f},
        {7.0f, 40, 40, 0.0f},
    };
    for (const SpotCase& c : cases) {
        std::vector<Spot> spots = OneSpot();
        std::vector<glm::vec4> tiles = Floor();
        update_spots(spots, c.beat, kSide, tiles);
        EXPECT_NEAR(Alpha(tiles, c.column, c.row), c.alpha, 1e-5) << "beat " << c.beat << " tile " << c.column << ", " << c.row;
        ExpectOnlyAlphasChanged(tiles);
    }
}

TEST(DiscoTileLights, TheSpotWalkRewritesTheIntensitiesUpToTheFirstFutureSpot) {
    // Twenty tiles apart: each lights its own tiles only.
    std::vector<Spot> spots = {{0.0f, 10.0f, 40.0f, 0.7f}, {1.0f, 30.0f, 40.0f, 0.7f}, {2.0f, 50.0f, 40.0f, 0.7f},
                               {3.0f, 70.0f, 40.0f, 0.7f}, {4.0f, 70.0f, 10.0f, 0.7f}};
    std::vector<glm::vec4> tiles = Floor();
    update_spots(spots, 2.5f, kSide, tiles);
    EXPECT_FLOAT_EQ(spots[0].intensity, -0.25f);
    EXPECT_FLOAT_EQ(spots[1].intensity, 0.25f);
    EXPECT_FLOAT_EQ(spots[2].intensity, 0.75f);
    EXPECT_FLOAT_EQ(spots[3].intensity, 0.0f);
    // Past the first future spot the walk has stopped.
    EXPECT_FLOAT_EQ(spots[4].intensity, 0.7f);
    EXPECT_FLOAT_EQ(Alpha(tiles, 10, 40), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(tiles, 30, 40), 0.25f);
    EXPECT_FLOAT_EQ(Alpha(tiles, 50, 40), 0.75f);
    EXPECT_FLOAT_EQ(Alpha(tiles, 70, 40), 0.0f);
}

TEST(DiscoTileLights, OnceTheLastSpotHasStartedSpotsAddNothing) {
    // Four spots a beat for ten beats, spread over the floor.
    std::vector<Spot> spots;
    for (int k = 0; k < 40; ++k) spots.push_back({k * 0.25f, 15.0f + static_cast<float>(k), 40.0f, 0.0f});
    std::vector<glm::vec4> before = Floor();
    update_spots(spots, 9.7f, kSide, before);
    size_t lit = 0;
    for (const glm::vec4& tile : before) lit += tile.a > 0.0f ? 1 : 0;
    EXPECT_GT(lit, 100u);
    for (const float beat : {9.75f, 10.0f, 11.0f, 500.0f}) {
        std::vector<glm::vec4> tiles = Floor();
        update_spots(spots, beat, kSide, tiles);
        for (size_t k = 0; k < tiles.size(); ++k) ASSERT_EQ(tiles[k].a, 0.0f) << beat << " " << k;
    }
}

TEST(DiscoTileLights, EmptySchedulesLightNothing) {
    std::vector<glm::vec4> tiles = Floor();
    std::vector<Spot> spots;
    update_spots(spots, 3.0f, kSide, tiles);
    update_drops({}, 3.0f, true, kSide, tiles);
    update_drops({}, 3.0f, false, kSide, tiles);
    for (const glm::vec4& tile : tiles) ASSERT_EQ(tile.a, 0.0f);
}

}  // namespace
