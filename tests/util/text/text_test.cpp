#include "util/text/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/message_box_recorder.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Lines after the second one add half the spacing times the first line's height each.
TEST(TextLayoutTest, LineGapStartsWithTheThirdLine) {
    const struct {
        int32_t newlines;
        float spacing;
        float expected;
    } cases[] = {{0, 1.0f, 0.0f}, {1, 1.0f, 0.0f}, {2, 1.0f, 20.0f}, {2, 1.5f, 30.0f}, {4, 2.0f, 120.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(text_line_gap(c.newlines, c.spacing, 40.0f), c.expected) << c.newlines << " " << c.spacing;
    }
}

// Box 400 high, first line 40, block 100 (bounding box plus gap).
TEST(TextLayoutTest, YAlignmentPutsTheFirstBaselineAtTheTopTheMiddleOrTheBottomOfTheBox) {
    const struct {
        int32_t alignment;
        float expected;
    } cases[] = {{0, 360.0f}, {1, 210.0f}, {2, 60.0f}, {3, 60.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(text_aligned_y_offset(c.alignment, 400.0f, 40.0f, 100.0f), c.expected) << c.alignment;
    }
    // One line: centred means the line's box sits in the middle of the box.
    EXPECT_FLOAT_EQ(text_aligned_y_offset(1, 400.0f, 40.0f, 40.0f), 180.0f);
    // A block taller than the box overhangs it at the bottom when top-aligned.
    EXPECT_FLOAT_EQ(text_aligned_y_offset(0, 30.0f, 40.0f, 100.0f), -10.0f);
}

TEST(TextLayoutDeathTest, OtherYAlignmentsEndTheRun) {
    for (const int32_t alignment : {4, -1}) {
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                text_aligned_y_offset(alignment, 400.0f, 40.0f, 100.0f);
            },
            ::testing::ExitedWithCode(1),
            AllOf(HasSubstr("Error in file src/util/text/text.cpp:"),
                  HasSubstr(":\nUnrecognized Y alignment of text!\n")))
            << alignment;
    }
}

}  // namespace
