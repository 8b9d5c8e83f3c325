/*
 * Tests the helpers that turn a NoteHistory into flat float arrays for drawing. Each slot age
 * becomes an x position counted back from 511 at the newest slot. A curve height is the base line
 * plus 0.9 times the stored value, and a slot with no value yet gives a NaN height. HalfFilled
 * builds the common input: one track of two records after a single Update at beat 0. Further tests
 * cover the grid lines, the green-to-blue key colours, and the label height taken from the source
 * at the current beat.
 */
#include "scenes/scene_modulators/note_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// One track of two records after the first frame at beat 0: slot ages 0 to 255 hold the beats
// 5.12 down to 0.02 (record 1: twice that), ages 256 to 511 hold no value yet.
NoteHistory HalfFilled() {
    NoteHistory history;
    history.Reset({2});
    // Record 1 returns twice the beat, so the two records can be told apart in the strips.
    history.Update(0.0f, [](uint32_t, double beat) {
        return std::vector<float>{static_cast<float>(beat), 2.0f * static_cast<float>(beat)};
    });
    return history;
}

TEST(NotePlotTest, TheFilledStripRunsFromTheNewestSlotAtTheRightDownToTheBaseLine) {
    const NoteHistory history = HalfFilled();
    // The -7 seed shows that plot_fill_strip appends to the vector instead of clearing it.
    std::vector<float> strip = {-7.0f};
    plot_fill_strip(history, 0, 1, 2.0f, strip);
    // The kept seed, a 2-float start, then 4 floats per slot for the 512 slots.
    ASSERT_EQ(strip.size(), 1u + 2u + 4u * 512u);
    EXPECT_EQ(strip[0], -7.0f);
    // The start, then per slot the curve point and the point below it.
    EXPECT_EQ(std::vector<float>(strip.begin() + 1, strip.begin() + 7),
              (std::vector<float>{511.0f, 2.0f, 511.0f, 2.0f + 0.9f * history.Value(0, 1, 0), 511.0f, 2.0f}));
    // Record 1 at the newest slot holds 2 * 5.12 = 10.24, so the height is 2 + 0.9 * 10.24.
    EXPECT_NEAR(strip[4], 2.0f + 0.9f * 10.24f, 0.01f);
    // Age 255 is the 256th slot after the start, at x = 511 - 255 = 256.
    const size_t oldest_filled = 1 + 2 + 4 * 255;
    EXPECT_EQ(strip[oldest_filled], 256.0f);
    // Record 1 at age 255 holds 2 * 0.02 = 0.04.
    EXPECT_NEAR(strip[oldest_filled + 1], 2.0f + 0.9f * 0.04f, 0.001f);
    EXPECT_EQ(strip[oldest_filled + 3], 2.0f);
    // Slots without a value yet give curve points without a height.
    EXPECT_TRUE(std::isnan(strip[oldest_filled + 5]));
    // The oldest slot sits at x = 0 on the base line.
    EXPECT_EQ(strip[strip.size() - 4], 0.0f);
    EXPECT_EQ(strip.back(), 2.0f);
}

TEST(NotePlotTest, TheLineStripFollowsTheCurveBetweenTheBaseLinesEnds) {
    const NoteHistory history = HalfFilled();
    std::vector<float> line;
    plot_line_strip(history, 0, 0, 0.0f, line);
    // Two floats to start, two per slot, and two to end on the base line.
    ASSERT_EQ(line.size(), 2u + 2u * 512u + 2u);
    EXPECT_EQ(line[0], 511.0f);
    EXPECT_EQ(line[1], 0.0f);
    EXPECT_EQ(line[2], 511.0f);
    EXPECT_NEAR(line[3], 0.9f * 5.12f, 0.001f);
    EXPECT_EQ(line[2 + 2 * 511], 0.0f);
    EXPECT_TRUE(std::isnan(line[3 + 2 * 511]));
    EXPECT_EQ(std::vector<float>(line.end() - 2, line.end()), (std::vector<float>{0.0f, 0.0f}));
}

TEST(NotePlotTest, GridLinesMarkEveryBandsBottomAndTheCurrentBeatAcrossAllBands) {
    std::vector<float> lines;
    plot_grid_lines(3, lines);
    // For 3 bands, each band's bottom is a line at y = 0, 1 and 2 from x 0 to 512. The current
    // beat is a vertical line at x = 256, half of 512, running from 0 to 3.
    EXPECT_EQ(lines, (std::vector<float>{0, 0, 512, 0, 0, 1, 512, 1, 0, 2, 512, 2, 256, 0, 256, 3}));
}

TEST(NotePlotTest, KeyColoursTurnFromGreenToBlue) {
    EXPECT_EQ(plot_key_colour(0, 1, 0.6f), glm::vec4(0.0f, 1.0f, 0.0f, 0.6f));
    EXPECT_EQ(plot_key_colour(0, 4, 1.0f), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    // Key 1 of 4 takes a quarter of the turn: green is 1 - 0.25 and blue is 0.25.
    EXPECT_EQ(plot_key_colour(1, 4, 1.0f), glm::vec4(0.0f, 0.75f, 0.25f, 1.0f));
    EXPECT_EQ(plot_key_colour(3, 4, 0.6f), glm::vec4(0.0f, 0.25f, 0.75f, 0.6f));
}

TEST(NotePlotTest, TheLabelGrowsWithTheLoudestPositiveValueAndStaysSmallestBeforeBeatZero) {
    struct Case {
        std::string label;
        std::vector<float> values;
        float beat;
        float height;
        int calls;
    };
    // The heights fit 0.01 + 0.005 times the largest positive value. For example, 2.0 gives 0.02
    // and 100 gives 0.51. Without a positive value, or before beat 0, the height stays at 0.01.
    const Case cases[] = {
        {"the loudest record counts", {0.5f, 2.0f, 1.0f}, 4.0f, 0.02f, 1},
        {"negative values count as none", {-3.0f, -0.5f}, 4.0f, 0.01f, 1},
        {"a track without records", {}, 4.0f, 0.01f, 1},
        {"beat 0 is asked", {100.0f}, 0.0f, 0.51f, 1},
        {"a negative beat is not asked", {100.0f}, -0.01f, 0.01f, 0},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const NoteHistory::ValueSource source = [&](uint32_t track, double beat) {
            ++calls;
            EXPECT_EQ(track, 3u);
            EXPECT_EQ(beat, static_cast<double>(c.beat));
            return c.values;
        };
        EXPECT_FLOAT_EQ(plot_label_height(source, 3, c.beat), c.height) << c.label;
        EXPECT_EQ(calls, c.calls) << c.label;
    }
}

}  // namespace
