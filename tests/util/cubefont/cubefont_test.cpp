/*
 * Tests of CubeFont and CubeLetter, a 7-row bitmap font whose letters are laid side by side with
 * one empty column between neighbours. Picture renders text through GetTextWidth and IsPixelSet,
 * so layouts can be compared as strings of '#' and '.'. The tests check each shape's width and
 * pixel count, text widths, pixel lookup from the bottom row and case folding. They also check the
 * errors for a malformed letter or a character the font lacks.
 */
#include "util/cubefont/cubefont.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>

#include "support/message_box_recorder.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Expected width in columns and number of set pixels for one key.
struct LetterCase {
    char key;
    int32_t width;
    int32_t pixels;
};

// 38 keys; adding the 26 lower-case letters gives the 64 entries the first test expects.
constexpr LetterCase kLetters[] = {
    {'A', 6, 30}, {'B', 6, 31}, {'C', 6, 22}, {'D', 6, 30}, {'E', 5, 22}, {'F', 5, 19}, {'G', 6, 27}, {'H', 6, 30},
    {'I', 6, 22}, {'J', 6, 20}, {'K', 6, 27}, {'L', 6, 20}, {'M', 7, 37}, {'N', 6, 34}, {'O', 6, 28}, {'P', 6, 26},
    {'Q', 7, 30}, {'R', 6, 30}, {'S', 6, 24}, {'T', 6, 18}, {'U', 6, 28}, {'V', 6, 26}, {'W', 7, 34}, {'X', 6, 26},
    {'Y', 6, 22}, {'Z', 6, 26}, {'0', 7, 30}, {'1', 6, 19}, {'2', 7, 30}, {'3', 7, 25}, {'4', 7, 26}, {'5', 7, 27},
    {'6', 7, 27}, {'7', 7, 21}, {'8', 7, 33}, {'9', 7, 27}, {'-', 2, 2},  {' ', 2, 0},
};

class CubeFontTest : public ::testing::Test {
protected:
    // The letter as '#' and '.' rows, top row first, read back through IsPixelSet.
    std::string Picture(const std::string& text) const {
        std::string picture;
        // IsPixelSet counts y from the bottom, so y runs from 6 down to 0 to print the top row
        // first.
        for (int y = 6; y >= 0; --y) {
            for (int x = 0; x < _font.GetTextWidth(text); ++x) picture += _font.IsPixelSet(text, x, y) ? '#' : '.';
            picture += '\n';
        }
        return picture;
    }

    const CubeFont _font;
};

TEST_F(CubeFontTest, EveryShapeHasItsWidthPixelCountAndSevenRowsUnderBothCases) {
    EXPECT_EQ(_font._letters.size(), 64u);
    for (const LetterCase& c : kLetters) {
        // Letters are checked under both cases; digits, '-' and ' ' are checked once.
        const std::string keys = std::isalpha(static_cast<unsigned char>(c.key))
                                     ? std::string{c.key, static_cast<char>(std::tolower(c.key))}
                                     : std::string{c.key};
        for (const char key : keys) {
            SCOPED_TRACE(std::string("letter '") + key + "'");
            const CubeLetter& letter = _font.GetLetter(key);
            ASSERT_EQ(letter._rows.size(), 7u);
            for (const auto& row : letter._rows) EXPECT_EQ(static_cast<int32_t>(row.size()), c.width);
            EXPECT_EQ(letter._pixel_count, c.pixels);
            EXPECT_EQ(_font.GetTextWidth(std::string(1, key)), c.width);
        }
        if (keys.size() == 2) {
            // Lower case draws the same shape as upper case.
            EXPECT_EQ(Picture(keys.substr(0, 1)), Picture(keys.substr(1, 1))) << c.key;
        }
    }
}

TEST_F(CubeFontTest, TextWidthIsTheLettersPlusOneGapBetweenNeighbours) {
    const struct {
        std::string text;
        int32_t width;
    } cases[] = {{"A", 6}, {"AB", 13}, {"ab", 13}, {"EF", 11}, {"1-2", 17}, {" ", 2}, {"  ", 5}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(_font.GetTextWidth(c.text), c.width) << '"' << c.text << '"';
}

TEST_F(CubeFontTest, PixelsAreCountedFromTheBottomRowWithEmptyGapsAndOutside) {
    const struct {
        std::string text;
        int32_t x;
        int32_t y;
        bool set;
    } cases[] = {
        {"A", 0, 0, true},    {"A", 2, 0, false},  {"A", 1, 6, true},    {"A", 0, 6, false},  {"A", 0, 7, false},
        {"A", 6, 3, false},   {"A", -1, 0, false}, {"A", 0, -1, false},  {"AB", 6, 3, false}, {"AB", 7, 6, true},
        {"AB", 12, 6, false}, {"AB", 11, 5, true}, {"AB", 13, 0, false}, {"-", 0, 3, true},   {"-", 1, 3, true},
        {"-", 0, 2, false},   {"-", 0, 4, false},  {"", 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_font.IsPixelSet(c.text, c.x, c.y), c.set) << '"' << c.text << "\" at " << c.x << ", " << c.y;
    }
}

TEST_F(CubeFontTest, TextsLayOutBottomUpWithGapsAndLowerCaseAsUpperCase) {
    EXPECT_EQ(Picture("1-2"),
              "..##.......#####.\n"
              ".###......##...##\n"
              "..##..........###\n"
              "..##...##...####.\n"
              "..##.......####..\n"
              "..##......###....\n"
              "######....#######\n");
    EXPECT_EQ(Picture(" "), "..\n..\n..\n..\n..\n..\n..\n");
    EXPECT_EQ(Picture("Zorvane 2-9"), Picture("ZORVANE 2-9"));
}

TEST(CubeLetterTest, RowsOfDifferentLengthsAreRefused) {
    // Any nonzero cell counts as a pixel, so 1, 2 and 255 make 3.
    const CubeLetter letter({{1, 0, 2}, {0, 0, 0}, {0, 255, 0}});
    EXPECT_EQ(letter._pixel_count, 3);
    try {
        const CubeLetter broken({{1, 1}, {1, 1, 1}});
        FAIL() << "rows of two lengths were taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Inconsistent letter size");
    }
}

TEST(CubeFontDeathTest, AMissingLetterEndsTheRunOnlyWhenItIsReached) {
    const CubeFont font;
    // Columns inside 'A' do not need '!', so no error is raised yet.
    EXPECT_TRUE(font.IsPixelSet("A!", 0, 0));
    EXPECT_FALSE(font.IsPixelSet("A!", 3, 0));
    const auto witness = [] {
        RedirectStdoutToStderr();
        ReportMessageBoxesOnStderr();
    };
    const std::string message = ":\nOhnoes! Couldn't find letter '!' in your font!\n";
    // Column 7 lies past 'A' and its gap, so '!' is looked up and the run ends with the font
    // error.
    EXPECT_EXIT(
        {
            witness();
            font.IsPixelSet("A!", 7, 0);
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("Error in file src/util/cubefont/cubefont.h:"), HasSubstr(message)));
    // GetTextWidth needs every letter, so it fails for any text holding '!'.
    EXPECT_EXIT(
        {
            witness();
            font.GetTextWidth("A!");
        },
        ::testing::ExitedWithCode(1), HasSubstr(message));
    EXPECT_EXIT(
        {
            witness();
            font.GetLetter('.');
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nOhnoes! Couldn't find letter '.' in your font!\n"));
}

}  // namespace
