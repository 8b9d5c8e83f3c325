/*
 * Tests the typewriter helpers. typed_lines reveals greetings from a start index, one character
 * per unit of progress, and only moves to the next greeting once a line is complete.
 * greeting_names supplies the greeting list, and laser_iterations turns a track value into a whole
 * count. Lines reduces typed output to (greeting, characters) pairs so that each case can be
 * written as a table.
 */
#include "scenes/scene_qxstrain/typewriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using qxstrain::typed_lines;

// Keeps only the greeting index and the number of characters shown, which is what the cases below
// compare.
std::vector<std::pair<size_t, size_t>> Lines(const std::vector<std::string>& greetings, int start, int progress) {
    std::vector<std::pair<size_t, size_t>> lines;
    for (const qxstrain::TypedLine& line : typed_lines(greetings, start, progress)) {
        lines.emplace_back(line.greeting, line.characters);
    }
    return lines;
}

TEST(QXSTrainTypewriterTest, TypesLineAfterLineAndEachLineUsesUpItsWholeLength) {
    std::vector<std::string> twenty;
    // Lengths cycle 5, 6, 7, 8, so greeting 19 (19 % 4 = 3) is 8 characters long.
    for (int i = 0; i < 20; ++i) twenty.push_back(std::string(static_cast<size_t>(5 + i % 4), 'A'));
    // Lengths 9, 8 and 6, so each step over a line boundary is easy to trace.
    const std::vector<std::string> nine_eight = {"NINE CHRS", "EIGHTCHR", "SIX CH"};
    using Expected = std::vector<std::pair<size_t, size_t>>;
    struct Case {
        const char* name;
        // A reference, so each case shares the vectors above; these outlive the array of cases.
        const std::vector<std::string>& greetings;
        int start;
        int progress;
        Expected lines;
    };
    const Case cases[] = {
        {"nothing typed", nine_eight, 0, 0, {}},
        {"negative progress", nine_eight, 0, -4, {}},
        {"inside the first line", nine_eight, 0, 4, {{0, 4}}},
        {"the first line exactly", nine_eight, 0, 9, {{0, 9}}},
        {"three into the second", nine_eight, 0, 12, {{0, 9}, {1, 3}}},
        {"everything and more", nine_eight, 0, 1000, {{0, 9}, {1, 8}, {2, 6}}},
        {"scrolled by one", nine_eight, 1, 10, {{1, 8}, {2, 2}}},
        {"the last greeting only", twenty, 19, 1000, {{19, 8}}},
        {"before the list", twenty, -1, 1000, {}},
        {"past the list", twenty, 20, 1000, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.greetings, c.start, c.progress), c.lines) << c.name;
    }
}

TEST(QXSTrainTypewriterTest, TwentyDistinctGreetingsInLettersTheDigitalFaceHas) {
    const std::vector<std::string> names = qxstrain::greeting_names();
    // Twenty names, and twenty once duplicates collapse in the set, means no greeting repeats.
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 20u);
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        // The face has no # ; [ ] { } and a narrow space: names keep to letters, digits and spaces.
        EXPECT_THAT(name, ::testing::MatchesRegex("[A-Za-z0-9 ]+")) << name;
    }
}

TEST(QXSTrainTypewriterTest, GreetingsAvoidTheLettersTheDigitalFaceDrawsAlike) {
    // The face draws these with diagonal strokes, which blur on the monitor: a V reads as a K, an R
    // as a P, a Y as a colon, an N beside a W as a run of strokes.
    for (const std::string& name : qxstrain::greeting_names()) {
        for (const char c : name) {
            // Converting to unsigned char first avoids passing a negative char to std::toupper,
            // which is undefined.
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Upper-casing each character first makes the check reject both cases of every listed
            // letter.
            EXPECT_EQ(std::string("KMNRVWXYZ").find(upper), std::string::npos) << name << " has " << c;
        }
    }
}

TEST(QXSTrainTypewriterTest, TheLaserIterationsAreTheTrackTruncated) {
    // The fractional part is dropped: 50.7 gives 50 and 0.9 gives 0, and the result stays a float.
    EXPECT_EQ(qxstrain::laser_iterations(50.7f), 50.0f);
    EXPECT_EQ(qxstrain::laser_iterations(100.0f), 100.0f);
    EXPECT_EQ(qxstrain::laser_iterations(0.9f), 0.0f);
}

}  // namespace
