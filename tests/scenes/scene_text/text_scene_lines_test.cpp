/*
 * Checks the three text scenes' line choosers, which each map a scene value to a pair of lines.
 * The tests pin the value where each pair changes, and they cover negative, huge, infinite and NaN
 * values. They also check that no line holds a '%' and that the credit lines name five distinct,
 * non-empty handles.
 */
#include "scenes/scene_text/text_scene_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// One expected pair of lines for one input value of a chooser.
struct LinesCase {
    float text_scene;
    const char* line1;
    const char* line2;
};

// Compares both lines by content rather than by pointer, and streams the input value into each
// failure message so a failing case shows which value broke.
void ExpectLines(TextLines (*lines)(float), const LinesCase& c) {
    const TextLines chosen = lines(c.text_scene);
    EXPECT_STREQ(chosen.line1, c.line1) << c.text_scene;
    EXPECT_STREQ(chosen.line2, c.line2) << c.text_scene;
}

// The values 0.49 and 1.49 sit just below the switch points, and 0.5 and 1.5 show that each switch
// includes its lower bound; -2, 1e9 and infinity show that values outside the range stay on the
// first or last pair.
TEST(TextSceneLinesTest, Td20TextSwitchesPairsAtHalfAndOneAndAHalf) {
    const char* const handles = "Saffrel - Brindlecog - Tovimar";
    const LinesCase cases[] = {
        {-2.0f, "Quorvex", "Lumdrith"},
        {0.0f, "Quorvex", "Lumdrith"},
        {0.49f, "Quorvex", "Lumdrith"},
        {0.5f, "additional graphics:", handles},
        {1.49f, "additional graphics:", handles},
        {1.5f, "Quelmark Recycling System", "Tindrel 2020"},
        {1.0e9f, "Quelmark Recycling System", "Tindrel 2020"},
        {std::numeric_limits<float>::infinity(), "Quelmark Recycling System", "Tindrel 2020"},
    };
    for (const LinesCase& c : cases) ExpectLines(&td20text_lines, c);
}

// Same pattern with a single switch at 0.5: -1 stays on the first pair and 7 stays on the second.
TEST(TextSceneLinesTest, VizizaTextSwitchesPairsAtHalf) {
    const LinesCase cases[] = {
        {-1.0f, "murrel", "saline dusk"},
        {0.49f, "murrel", "saline dusk"},
        {0.5f, "zandrik", "quillomer"},
        {7.0f, "zandrik", "quillomer"},
    };
    for (const LinesCase& c : cases) ExpectLines(&vizizatext_lines, c);
}

// The value is truncated toward zero: -0.5 is pair 0, -1 is no pair of its own.
TEST(TextSceneLinesTest, Ko22textPicksByTheTruncatedValueAndFallsBackToThePlaceholder) {
    // The values 0.99 and 2.9 show that a fraction stays on the pair of its whole part; NaN and
    // every whole part outside 0..2 get the placeholder pair.
    const LinesCase cases[] = {
        {0.0f, "Quelmark Launch Facility", "Some flavour text"},
        {0.99f, "Quelmark Launch Facility", "Some flavour text"},
        {-0.5f, "Quelmark Launch Facility", "Some flavour text"},
        {1.0f, "Vovoru Ridodo", "Quelmark Sound System"},
        {2.9f, "Something else", "Entirely"},
        {-1.0f, "Placeholder text", "is placeholding"},
        {3.0f, "Placeholder text", "is placeholding"},
        // An int would wrap 2^32 + 1 around to 1.
        {4294967296.0f + 1.0f, "Placeholder text", "is placeholding"},
        {std::nanf(""), "Placeholder text", "is placeholding"},
    };
    for (const LinesCase& c : cases) ExpectLines(&ko22text_lines, c);
}

// Every line reaches the text renderer as a format text; the credits name three different people
// for the three places of the group line and two others for the first pair.
TEST(TextSceneLinesTest, NoLineHoldsAFormatDirectiveAndTheCreditsNameFiveDifferentHandles) {
    // The values -1 to 3 reach every pair of each chooser: for td20text, -1 and 0 give the first
    // pair, 1 the second, and 2 and 3 the third.
    for (auto* lines : {&td20text_lines, &vizizatext_lines, &ko22text_lines}) {
        for (const float v : {-1.0f, 0.0f, 1.0f, 2.0f, 3.0f}) {
            const TextLines pair = lines(v);
            EXPECT_EQ(std::string(pair.line1).find('%'), std::string::npos) << pair.line1;
            EXPECT_EQ(std::string(pair.line2).find('%'), std::string::npos) << pair.line2;
        }
    }
    // The value 1.0 selects td20text's second pair, whose second line joins the three group
    // handles with " - ".
    const std::string group = td20text_lines(1.0f).line2;
    const size_t first = group.find(" - ");
    // The search starts 3 past the first separator so it cannot find the same one again; the
    // ASSERT stops the test early, because without two separators the substr calls below would
    // split nonsense.
    const size_t second = group.find(" - ", first + 3);
    ASSERT_NE(second, std::string::npos) << group;
    // A third separator would mean more than three handles on the group line.
    EXPECT_EQ(group.find(" - ", second + 3), std::string::npos) << group;
    // With the first separator at f and the second at s, the middle handle starts at f+3 and has
    // length s-f-3.
    const std::string handles[] = {td20text_lines(0.0f).line1, td20text_lines(0.0f).line2, group.substr(0, first),
                                   group.substr(first + 3, second - first - 3), group.substr(second + 3)};
    for (size_t i = 0; i < std::size(handles); ++i) {
        EXPECT_FALSE(handles[i].empty());
        // Starting j above i compares each pair exactly once, which gives 10 comparisons for the 5
        // handles.
        for (size_t j = i + 1; j < std::size(handles); ++j) EXPECT_NE(handles[i], handles[j]);
    }
}

}  // namespace
