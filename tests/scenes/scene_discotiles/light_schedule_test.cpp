/*
 * Checks the pure functions that size and fill the disco floor's light schedules, with no GL
 * involved. schedule_length_beats turns a music length and tempo into beats, capped at an hour.
 * make_drops and make_spots use that length and a floor side to lay sources at fixed beat
 * intervals. Each source takes its positions from the run-time generator, so tests that compare
 * positions seed it first.
 */
#include "scenes/scene_discotiles/light_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "system/os_linux/crt_random.h"
#include "util/music/music.h"

namespace {

using namespace discotiles;

constexpr uint32_t kSide = 80;

TEST(DiscoLightSchedule, TheLengthIsTheMusicsInBeatsCappedAtAnHour) {
    struct Case {
        double seconds;
        double bpm;
        double beats;
    };
    const Case cases[] = {
        {0.0, 160.0, 0.0},
        {200.3, 160.0, 200.3 * 160.0 / 60.0},
        {3600.0, 120.0, 7200.0},
        {Music::kSilentLengthSeconds, 160.0, 9600.0},
    };
    // 200.3 s at 160 BPM is 534.13 beats; the silent length comes out at 9600 beats, which is one
    // hour at 160 BPM.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(schedule_length_beats(c.seconds, c.bpm), c.beats) << c.seconds;
}

// Sources at every interval from 0, the last before the end, the next one at or past it.
template <typename Source>
void ExpectEveryStartUpToTheEnd(const std::vector<Source>& sources, double length_beats, float interval) {
    // Guards the back() calls below: an empty schedule fails here instead of reading past the
    // vector.
    ASSERT_FALSE(sources.empty());
    // Exact float equality holds only because each time is k * interval computed in float, with no
    // running sum that could drift.
    for (size_t k = 0; k < sources.size(); ++k) ASSERT_EQ(sources[k].time, static_cast<float>(k) * interval) << k;
    EXPECT_LT(sources.back().time, length_beats);
    EXPECT_GE(sources.back().time + interval, length_beats);
}

// Counts traced: 534.13 / 2 puts the last drop at 534, so there are 268 drops, and 2136 * 0.25 =
// 534 < 534.13 gives 2137 spots; length 10.0 ends with the drop at 8, while 10.01 adds one at 10.
TEST(DiscoLightSchedule, DropsEveryTwoBeatsAndSpotsEveryQuarterUpToTheEnd) {
    const double real = schedule_length_beats(200.3, 160.0);
    const double silent = schedule_length_beats(Music::kSilentLengthSeconds, 160.0);
    for (const double length : {real, silent, 10.0, 10.01}) {
        const std::vector<Drop> drops = make_drops(length, kSide);
        const std::vector<Spot> spots = make_spots(length, kSide);
        ExpectEveryStartUpToTheEnd(drops, length, 2.0f);
        ExpectEveryStartUpToTheEnd(spots, length, 0.25f);
        // Every spot starts with zero intensity; update_spots writes it later.
        for (const Spot& spot : spots) ASSERT_EQ(spot.intensity, 0.0f);
    }
    EXPECT_EQ(make_drops(real, kSide).size(), 268u);
    EXPECT_EQ(make_spots(real, kSide).size(), 2137u);
    // The silent clock's hour: thousands, not millions.
    EXPECT_EQ(make_drops(silent, kSide).size(), 4800u);
    EXPECT_EQ(make_spots(silent, kSide).size(), 38400u);
    EXPECT_TRUE(make_drops(0.0, kSide).empty());
    EXPECT_TRUE(make_spots(0.0, kSide).empty());
}

TEST(DiscoLightSchedule, PositionsComeFromTheRunTimeGeneratorZFirst) {
    // The generator's well-known sequence from seed 1: 41, 18467, 6334, 26500, 19169, 15724, ...
    auto at = [](int r) { return static_cast<float>(r) / 32767.0f * 50.0f + 15.0f; };
    // The drops are drawn before the spots, so the one spot takes the fifth and sixth values; each
    // source draws z before x, and at() maps 0..32767 onto 15..65.
    os::srand(1);
    const std::vector<Drop> drops = make_drops(4.0, kSide);
    const std::vector<Spot> spots = make_spots(0.25, kSide);
    ASSERT_EQ(drops.size(), 2u);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_FLOAT_EQ(drops[0].z, at(41));
    EXPECT_FLOAT_EQ(drops[0].x, at(18467));
    EXPECT_FLOAT_EQ(drops[1].z, at(6334));
    EXPECT_FLOAT_EQ(drops[1].x, at(26500));
    EXPECT_FLOAT_EQ(spots[0].z, at(19169));
    EXPECT_FLOAT_EQ(spots[0].x, at(15724));
}

TEST(DiscoLightSchedule, SourcesFallFifteenTilesInsideTheFloor) {
    os::srand(7);
    // 9600 beats make 38400 spots, which is enough draws that the extremes land within 0.1 of
    // either bound.
    const std::vector<Spot> spots = make_spots(9600.0, kSide);
    const auto [min_x, max_x] = std::minmax_element(spots.begin(), spots.end(),
                                                    [](const Spot& a, const Spot& b) { return a.x < b.x; });
    const auto [min_z, max_z] = std::minmax_element(spots.begin(), spots.end(),
                                                    [](const Spot& a, const Spot& b) { return a.z < b.z; });
    for (const float low : {min_x->x, min_z->z}) {
        EXPECT_GE(low, 15.0f);
        EXPECT_LT(low, 15.1f);
    }
    for (const float high : {max_x->x, max_z->z}) {
        EXPECT_LE(high, 65.0f);
        EXPECT_GT(high, 64.9f);
    }
    // A smaller floor keeps the same margin.
    os::srand(7);
    // With side 76 the span shrinks from 50 to 46, so both coordinates stay within 15..61.
    const std::vector<Drop> drops = make_drops(9600.0, 76);
    for (const Drop& drop : drops) ASSERT_TRUE(drop.x >= 15.0f && drop.x <= 61.0f && drop.z >= 15.0f && drop.z <= 61.0f);
}

}  // namespace
