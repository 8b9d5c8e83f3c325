/*
 * Checks the keyed track model: how GetValue reads a value between, before, after and at keys for
 * each interpolation type, how SetKey keeps keys in row order and replaces a key on the same row,
 * how DeleteKey removes keys, and that MergeKeys produces the same key list as setting the sent
 * keys one at a time. Most tests build a track through the TwoKeys helper. They compare GetValue
 * against values worked out by hand from the two keys. Between two keys, the earlier key's type
 * picks the curve.
 */
#include "util/music/sync/sync_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One reading of a two-key track: the type set on the first key, the row to read at, and the value
// GetValue must return there.
struct InterpolationCase {
    int32_t type;
    double row;
    float expected;  // worked out by hand from the two keys
};

// Builds a track named "t" from two keys through SetKey. Callers pass them in row order, though
// the ordering test shows SetKey sorts by row anyway.
SyncTrack TwoKeys(SyncTrackKey first, SyncTrackKey second) {
    SyncTrack track("t");
    track.SetKey(first);
    track.SetKey(second);
    return track;
}

TEST(SyncTrackTest, InterpolatesByTheEarlierKeysType) {
    // In the first table t is row / 8. Linear reads t, smooth reads t·t·(3 − 2t) (at row 2: 0.0625
    // × 2.5 = 0.15625), ramp reads t·t (at row 2: 0.0625), and step holds 0 until the second key's
    // row itself, even at 7.99. Rows before 0 or past 8 read the end keys' values.
    const InterpolationCase cases[] = {
        // {row 0: 0} to {row 8: 1}
        {SyncKeyStep, 4.0, 0.0f},    {SyncKeyStep, 7.99, 0.0f},      {SyncKeyStep, 8.0, 1.0f},
        {SyncKeyLinear, 4.0, 0.5f},  {SyncKeyLinear, 2.0, 0.25f},    {SyncKeyLinear, 4.03, 0.50375f},
        {SyncKeySmooth, 4.0, 0.5f},  {SyncKeySmooth, 2.0, 0.15625f}, {SyncKeyRamp, 4.0, 0.25f},
        {SyncKeyRamp, 2.0, 0.0625f}, {SyncKeyLinear, -5.0, 0.0f},    {SyncKeyLinear, 100.0, 1.0f},
    };
    for (const InterpolationCase& c : cases) {
        // The second key's type is step, so each result depends only on the first key's type.
        const SyncTrack track = TwoKeys({0, 0.0f, c.type}, {8, 1.0f, SyncKeyStep});
        EXPECT_FLOAT_EQ(track.GetValue(c.row), c.expected) << "type " << c.type << " at row " << c.row;
    }

    // {row 10: 2} to {row 20: -3} at row 12.5: t = 0.25, d = -5.
    const InterpolationCase falling[] = {
        {SyncKeyStep, 12.5, 2.0f},
        {SyncKeyLinear, 12.5, 0.75f},     // 2 - 0.25 x 5
        {SyncKeySmooth, 12.5, 1.21875f},  // 2 - 0.0625 x 2.5 x 5
        {SyncKeyRamp, 12.5, 1.6875f},     // 2 - 0.0625 x 5
    };
    for (const InterpolationCase& c : falling) {
        // Same curves with the second key linear: a falling span, where d is negative, scales the
        // same fractions by d.
        const SyncTrack track = TwoKeys({10, 2.0f, c.type}, {20, -3.0f, SyncKeyLinear});
        EXPECT_FLOAT_EQ(track.GetValue(c.row), c.expected) << "type " << c.type;
    }
}

TEST(SyncTrackTest, EdgesOfTheKeyList) {
    SyncTrack track("t");
    // A track with no keys reads 0 at any row.
    EXPECT_EQ(track.GetValue(3.0), 0.0f);

    track.SetKey({16, 2.5f, SyncKeyLinear});
    // With a single key, its value holds at every row, before the key as well as after it, out to
    // rows such as 1e9.
    for (const double row : {-1000.0, 0.0, 16.0, 17.5, 1e9}) EXPECT_EQ(track.GetValue(row), 2.5f) << row;

    // Key on row 5, then row 9: up to 8.999 the first key's type holds; 9.0 is the second key exactly.
    const SyncTrack step = TwoKeys({5, 1.0f, SyncKeyStep}, {9, 4.0f, SyncKeyLinear});
    EXPECT_EQ(step.GetValue(5.0), 1.0f);
    EXPECT_EQ(step.GetValue(8.999), 1.0f);
    EXPECT_EQ(step.GetValue(9.0), 4.0f);

    // Keys at both ends of the row range: their distance does not fit 32 bits, and rows beyond the
    // range are not truncated into it.
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const int32_t highest = std::numeric_limits<int32_t>::max();
    const SyncTrack wide = TwoKeys({lowest, 0.0f, SyncKeyLinear}, {highest, 1.0f, SyncKeyStep});
    // The span is 2^32 − 1 rows, so row 0 sits at 2^31 / (2^32 − 1), a hair above halfway. The
    // distance must be computed wider than 32 bits to come out near 0.5.
    EXPECT_NEAR(wide.GetValue(0.0), 0.5f, 1e-6);
    // Rows far outside the int32 range must read the end keys' values rather than wrap when turned
    // into a row.
    EXPECT_EQ(wide.GetValue(1e300), 1.0f);
    EXPECT_EQ(wide.GetValue(-1e300), 0.0f);
    // A NaN row must still yield a number, not NaN.
    EXPECT_FALSE(std::isnan(wide.GetValue(std::nan(""))));
}

TEST(SyncTrackTest, SetKeyKeepsRowOrderAndReplacesOnTheSameRow) {
    SyncTrack track("t");
    track.SetKey({8, 1.0f, SyncKeyLinear});
    track.SetKey({-4, 3.0f, SyncKeyStep});
    track.SetKey({4, 2.0f, SyncKeyRamp});
    // A second key on row 4 replaces the first one there, so the list holds three keys, not four.
    track.SetKey({4, 7.0f, SyncKeySmooth});
    const std::vector<SyncTrackKey> expected{
        {-4, 3.0f, SyncKeyStep}, {4, 7.0f, SyncKeySmooth}, {8, 1.0f, SyncKeyLinear}};
    EXPECT_EQ(track.Keys(), expected);

    // Deleting a row that has no key returns false and leaves the list as it was; the same holds
    // on an empty track.
    EXPECT_FALSE(track.DeleteKey(5));
    EXPECT_TRUE(track.DeleteKey(4));
    EXPECT_EQ(track.Keys(), (std::vector<SyncTrackKey>{{-4, 3.0f, SyncKeyStep}, {8, 1.0f, SyncKeyLinear}}));
    EXPECT_TRUE(track.DeleteKey(-4));
    EXPECT_TRUE(track.DeleteKey(8));
    EXPECT_TRUE(track.Keys().empty());
    EXPECT_FALSE(track.DeleteKey(8));
}

TEST(SyncTrackTest, MergedKeysLandAsIfSetOneByOne) {
    // The stored keys are loaded through SetKeys, then the sent keys are applied both ways and the
    // two resulting lists are compared.
    struct Case {
        const char* name;
        std::vector<SyncTrackKey> stored;
        std::vector<SyncTrackKey> sent;
    };
    std::vector<Case> cases = {
        {"into an empty track", {}, {{5, 1.0f, SyncKeyStep}, {-3, 2.0f, SyncKeyLinear}}},
        {"after the last key", {{0, 1.0f, 0}, {4, 2.0f, 1}}, {{8, 3.0f, 2}, {6, 4.0f, 3}, {9, 5.0f, 0}}},
        {"before the first key", {{10, 1.0f, 0}, {20, 2.0f, 1}}, {{-5, 3.0f, 1}, {0, 4.0f, 0}}},
        {"between and on stored rows", {{0, 1.0f, 0}, {4, 2.0f, 1}, {8, 3.0f, 2}},
         {{4, 9.0f, 3}, {2, 8.0f, 0}, {8, 7.0f, 1}, {12, 6.0f, 0}}},
        {"one row sent again", {{0, 1.0f, 0}, {4, 2.0f, 1}}, {{2, 1.0f, 0}, {4, 5.0f, 2}, {2, 3.0f, 1}, {4, 6.0f, 0}}},
        {"nothing sent", {{1, 1.0f, 0}}, {}},
    };
    // A long track and keys sent at random rows around and over it, many rows more than once.
    Case scrambled{"at random rows", {}, {}};
    // Stored keys sit on every even row from 0 to 19998, 10000 in all.
    for (int32_t row = 0; row < 20000; row += 2) scrambled.stored.push_back({row, static_cast<float>(row), 0});
    uint32_t random = 7;
    for (int i = 0; i < 5000; ++i) {
        // A linear congruential step from a fixed seed makes this case the same on every run.
        random = random * 1664525u + 1013904223u;
        // (random >> 8) % 24000 − 2000 spans rows −2000 to 21999, so sent keys land before, among
        // and after the stored ones. Odd rows fall between stored keys; even rows replace them.
        const auto row = static_cast<int32_t>((random >> 8) % 24000) - 2000;
        scrambled.sent.push_back({row, static_cast<float>(i), static_cast<int32_t>(random % 4)});
    }
    cases.push_back(scrambled);

    for (const Case& c : cases) {
        SyncTrack one_by_one("t");
        one_by_one.SetKeys(c.stored);
        for (const SyncTrackKey& key : c.sent) one_by_one.SetKey(key);
        SyncTrack merged("t");
        merged.SetKeys(c.stored);
        std::vector<SyncTrackKey> sent = c.sent;
        // MergeKeys takes the sent keys by pointer, and the test expects it to leave that vector
        // empty.
        merged.MergeKeys(&sent);
        EXPECT_TRUE(merged.Keys() == one_by_one.Keys()) << c.name;
        EXPECT_TRUE(sent.empty()) << c.name;
    }
}

TEST(SyncTrackTest, OtherTypesReadZeroUpToTheNextKeyAndNaNValuesReadAsTheyStand) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        SyncTrackKey first;  // followed by {row 8: 5, linear}
        double row;
        float expected;      // NaN: a NaN is read
    };
    // Types outside the four named ones (4, −1, −128, 127) read 0 anywhere strictly between the
    // first key and the next. Before the first key they give its value, 2, and at row 8 they give
    // the next key's 5. A NaN value reads as NaN with step or linear, but as 0 with type 4.
    const Case cases[] = {
        {{0, 2.0f, 4}, 4.0, 0.0f},      {{0, 2.0f, -1}, 0.0, 0.0f},       {{0, 2.0f, -128}, 7.99, 0.0f},
        {{0, 2.0f, 127}, 4.0, 0.0f},    {{0, 2.0f, 4}, -3.0, 2.0f},       {{0, 2.0f, 4}, 8.0, 5.0f},
        {{0, nan, SyncKeyStep}, 4.0, nan}, {{0, nan, SyncKeyLinear}, 4.0, nan}, {{0, nan, 4}, 4.0, 0.0f},
        {{0, nan, SyncKeyStep}, -1.0, nan}, {{0, nan, SyncKeyStep}, 8.0, 5.0f},
    };
    for (const Case& c : cases) {
        const SyncTrack track = TwoKeys(c.first, {8, 5.0f, SyncKeyLinear});
        const float value = track.GetValue(c.row);
        // NaN never equals itself, so NaN expectations are checked with isnan instead of
        // EXPECT_EQ.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(value)) << "type " << c.first.type << " at row " << c.row << ": " << value;
        } else {
            EXPECT_EQ(value, c.expected) << "type " << c.first.type << " value " << c.first.value << " at row " << c.row;
        }
    }
    // The last key gives its value after it, whatever its type.
    const SyncTrack last = TwoKeys({0, 1.0f, SyncKeyLinear}, {8, 3.0f, 4});
    EXPECT_EQ(last.GetValue(100.0), 3.0f);
    // Row 4 reads 2, halfway from 1 to 3, under the first key's linear type; the last key's type 4
    // plays no part before it.
    EXPECT_EQ(last.GetValue(4.0), 2.0f);
}

}  // namespace
