/*
 * Checks the pure layout helpers of the greet spinner, with no drawing involved: alphabet atlas
 * cells, name padding, character lookup, wrapping of the group track, wheel angles, highlights and
 * box transforms. RowAt then combines them place by place the way the scene lays out a row, and
 * FrontBox turns each wheel angle back into the alphabet box facing the viewer. This lets the
 * tests read a row as text.
 */
#include "scenes/scene_greetspinner/greet_spinner_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_greetspinner/greetings.h"

namespace {

using namespace greetspinner;

// The angle between neighbouring boxes on a 48-box wheel, about 0.1309 radians, or 7.5 degrees.
constexpr float kSlot = 2.0f * std::numbers::pi_v<float> / 48.0f;

// Pass w = 1 for a point, so translation applies, and w = 0 for a direction, so it does not.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p, float w = 1.0f) { return glm::vec3(m * glm::vec4(p, w)); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], 1e-4f) << what << " component " << c;
}

// The alphabet position whose box a wheel turned by angle brings to the front.
size_t FrontBox(float angle) {
    // Rounds to the nearest box and wraps into 0 to 47; a slot of -1 gives 47 and a slot of 49
    // gives 1.
    const long slot = std::lround(angle / kSlot);
    return static_cast<size_t>(((slot % 48) + 48) % 48);
}

TEST(GreetSpinnerLayoutTest, TheAlphabetFillsSevenCellsPerRowOfThe3584PixelAtlas) {
    EXPECT_EQ(kAlphabet.size(), 48u);
    EXPECT_EQ(kAlphabet.back(), '\\');
    EXPECT_EQ(kAlphabet[24], 'O');
    struct Case {
        int32_t n;
        int32_t root;
        int32_t cells;
    };
    // integer_sqrt rounds down and gives 0 for negatives, while cells_per_row rounds up: 48 lies
    // between 36 and 49, so 7 cells. 2147395600 is 46340 squared, so the largest case is exact.
    for (const Case& c : std::vector<Case>{{-5, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {35, 5, 6},
                                           {36, 6, 6}, {37, 6, 7}, {48, 6, 7}, {49, 7, 7}, {2147395600, 46340, 46340}}) {
        EXPECT_EQ(integer_sqrt(c.n), c.root) << c.n;
        EXPECT_EQ(cells_per_row(c.n), c.cells) << c.n;
    }
    // Seven cells make 3584 pixels, so each cell is 512 pixels wide.
    EXPECT_EQ(cells_per_row(48) * kCellPixels, 3584);
}

TEST(GreetSpinnerLayoutTest, EachCharacterOwnsItsCellCutShortAndItsGlyphIsCentredInIt) {
    const float cell = 1.0f / 7.0f;
    struct Case {
        size_t k;
        int column;
        int row;
    };
    // Cell k sits at column k % 7 and row k / 7: k = 24 gives (3, 3) and k = 47 gives (5, 6).
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {6, 6, 0}, {7, 0, 1}, {24, 3, 3}, {47, 5, 6}}) {
        const CellRect rect = cell_texture_rect(c.k, 7);
        EXPECT_NEAR(rect.min.x, c.column * cell, 1e-6f) << c.k;
        EXPECT_NEAR(rect.min.y, c.row * cell, 1e-6f) << c.k;
        EXPECT_NEAR(rect.max.x - rect.min.x, 0.95f * cell, 1e-6f) << c.k;
        EXPECT_NEAR(rect.max.y - rect.min.y, 0.95f * cell, 1e-6f) << c.k;
        // The print box is the atlas's full width, centred: its middle is half the width to the right.
        const glm::vec2 text = cell_text_position(c.k, 7);
        EXPECT_NEAR(text.x + 0.5f, (c.column + 0.5f) * cell, 0.002f) << c.k;
        // The text sits 0.017 above the top edge of its cell's row.
        EXPECT_NEAR(text.y, c.row * cell + 0.017f, 1e-6f) << c.k;
    }
    // The last cell stays inside the atlas.
    EXPECT_LT(cell_texture_rect(47, 7).max.y, 1.0f);
}

TEST(GreetSpinnerLayoutTest, PaddingPutsHalfTheMissingPlacesInFront) {
    struct Case {
        std::string name;
        size_t longest;
        std::string padded;
    };
    for (const Case& c : std::vector<Case>{{"ABCDEF", 6, "ABCDEF"},
                                           {"ABCDE", 6, "ABCDE"},
                                           {"ABCD", 6, " ABCD"},
                                           {"ABC", 6, " ABC"},
                                           {"A", 6, "  A"},
                                           {"", 6, "   "},
                                           {"ABCDEFG", 6, "ABCDEFG"}}) {
        // Half the missing places, rounded down, go in front, and nothing is added behind. "A" in
        // 6 gets 5 / 2 = 2 spaces; names at or above the longest length are unchanged.
        EXPECT_EQ(pad_greeting(c.name, c.longest), c.padded) << c.name;
    }
}

TEST(GreetSpinnerLayoutTest, PlacesShowUpperCaseAndSpacesBeyondTheName) {
    EXPECT_EQ(character_at(" ab!", 0), ' ');
    EXPECT_EQ(character_at(" ab!", 1), 'A');
    EXPECT_EQ(character_at(" ab!", 3), '!');
    EXPECT_EQ(character_at(" ab!", 4), ' ');
    EXPECT_EQ(character_at("", 0), ' ');
    // Digits come first, so '0' is box 0 and 'A' is box 10; the space is box 37 and the backslash
    // box 47.
    EXPECT_EQ(alphabet_index('0'), 0u);
    EXPECT_EQ(alphabet_index('A'), 10u);
    EXPECT_EQ(alphabet_index(' '), 37u);
    EXPECT_EQ(alphabet_index('\\'), 47u);
    // Lower case has no box of its own: places upper-case before they look up.
    EXPECT_THROW(alphabet_index('a'), std::out_of_range);
    EXPECT_THROW(alphabet_index('#'), std::out_of_range);
    EXPECT_THROW(alphabet_index('\0'), std::out_of_range);
}

TEST(GreetSpinnerLayoutTest, TheGroupTrackIsTruncatedThenWrappedOntoTheList) {
    struct Case {
        float group;
        size_t index;
    };
    for (const Case& c : std::vector<Case>{{0.0f, 0},
                                           {0.99f, 0},
                                           {1.0f, 1},
                                           {16.99f, 16},
                                           {17.0f, 0},
                                           {17.9f, 0},
                                           {35.5f, 1},
                                           {-0.7f, 0},
                                           {-1.0f, 16},
                                           {-17.0f, 0},
                                           {-18.2f, 16},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}}) {
        // The value truncates toward zero, then wraps onto the 17 entries: 35.5 gives 35 % 17 = 1,
        // and -18.2 gives -18, which wraps to 16. NaN gives 0.
        EXPECT_EQ(greeting_index(c.group, 17), c.index) << c.group;
    }
    // Values far beyond any integer type still land on the list.
    EXPECT_LT(greeting_index(3e38f, 17), 17u);
    EXPECT_LT(greeting_index(-std::numeric_limits<float>::infinity(), 17), 17u);
    EXPECT_EQ(greeting_index(5.0f, 1), 0u);
}

TEST(GreetSpinnerLayoutTest, WheelsTurnStraightFromTheOldToTheNewCharacter) {
    // The angle goes linearly from old box * kSlot to new box * kSlot as progress runs from 0 to
    // 1.
    EXPECT_NEAR(wheel_angle(10, 20, 0.0f, 0.0f), 10 * kSlot, 1e-5f);
    EXPECT_NEAR(wheel_angle(10, 20, 1.0f, 0.0f), 20 * kSlot, 1e-5f);
    EXPECT_NEAR(wheel_angle(10, 20, 0.5f, 0.0f), 15 * kSlot, 1e-5f);
    // Never the shorter way round: from the last box to the first it turns back through all of them.
    EXPECT_NEAR(wheel_angle(47, 0, 0.5f, 0.0f), 23.5f * kSlot, 1e-5f);
    // The last argument is an offset in degrees: 180 adds pi.
    EXPECT_NEAR(wheel_angle(3, 3, 0.3f, 180.0f), 3 * kSlot + std::numbers::pi_v<float>, 1e-5f);
}

TEST(GreetSpinnerLayoutTest, TheHighlightRestsOnTheShownCharacterAndRunsThroughTheAlphabetInBetween) {
    struct Case {
        float progress;
        char highlight;
    };
    for (const Case& c : std::vector<Case>{{-0.5f, 'A'},
                                           {0.0f, 'A'},
                                           {0.0099f, 'A'},
                                           {0.01f, '0'},
                                           {0.25f, 'C'},
                                           {0.5f, 'O'},
                                           {0.99f, '\\'},
                                           {0.991f, 'B'},
                                           {1.0f, 'B'},
                                           {3.0f, 'B'}}) {
        // The old character holds below 0.01 and the new one from 0.991 up, with out-of-range
        // progress clamped. In between, the cases fit box = progress * 48 rounded down: 0.25 gives
        // box 12, 'C', and 0.5 gives box 24, 'O'.
        EXPECT_EQ(highlighted_character('A', 'B', c.progress), c.highlight) << c.progress;
    }
}

TEST(GreetSpinnerLayoutTest, BoxesRingTheAxisAndTheWheelBringsTheWantedBoxToTheFrontOfItsPlace) {
    const float radius = 7.5f;
    // Box k is turned k slots about the x axis: box 12 is a quarter turn down, and box 24 a half
    // turn to the back.
    ExpectNear(Apply(letter_box_transform(0, radius), glm::vec3(0.0f)), {0.0f, 0.0f, radius}, "box 0");
    ExpectNear(Apply(letter_box_transform(12, radius), glm::vec3(0.0f)), {0.0f, -radius, 0.0f}, "box 12");
    ExpectNear(Apply(letter_box_transform(24, radius), glm::vec3(0.0f)), {0.0f, 0.0f, -radius}, "box 24");
    for (size_t k : {0u, 5u, 24u, 47u}) {
        const glm::mat4 placed = wheel_transform(3, 1.05f, wheel_angle(k, 0, 0.0f, 0.0f)) * letter_box_transform(k, radius);
        const std::string what = "box " + std::to_string(k);
        // The wheel angle for box k undoes that box's own turn, so every box ends at the front,
        // moved along x by 3 * 1.05 = 3.15.
        ExpectNear(Apply(placed, glm::vec3(0.0f)), {3.15f, 0.0f, radius}, what);
        // Upright, its +z face toward the viewer: the atlas cell reads the right way round.
        ExpectNear(Apply(placed, {0.0f, 0.0f, 1.0f}, 0.0f), {0.0f, 0.0f, 1.0f}, what + " face");
        ExpectNear(Apply(placed, {0.0f, 1.0f, 0.0f}, 0.0f), {0.0f, 1.0f, 0.0f}, what + " up");
    }
}

TEST(GreetSpinnerLayoutTest, TheGreetingsFitTheAlphabetAndAModestRowOfWheels) {
    std::vector<std::string_view> seen;
    for (const std::string_view name : kGreetings) {
        for (size_t i = 0; i < name.size(); ++i) {
            EXPECT_NO_THROW(alphabet_index(character_at(name, i))) << name << " place " << i;
        }
        EXPECT_FALSE(name.empty());
        // No name may appear twice in the list.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 0) << name;
        seen.push_back(name);
    }
    EXPECT_GE(longest_greeting(), 12u);
    EXPECT_LE(longest_greeting(), 14u);
}

// The wheels of a whole row, as the scene lays them out for a group and a progress.
struct Row {
    // The box facing front and the highlighted character, for each place in the row.
    std::vector<size_t> front;
    std::string highlights;
};
Row RowAt(float group, float progress) {
    // Group wraps as the scene's track does, and the next name wraps too, so after the last name
    // comes the first.
    const size_t g = greeting_index(group, kGreetings.size());
    const std::string current = pad_greeting(kGreetings[g], longest_greeting());
    const std::string next = pad_greeting(kGreetings[(g + 1) % kGreetings.size()], longest_greeting());
    Row row;
    // Every row has longest_greeting() places; character_at fills places past a short name with
    // spaces.
    for (size_t i = 0; i < longest_greeting(); ++i) {
        const WheelPlace place = wheel_place(current, next, i, progress, 0.0f);
        row.front.push_back(FrontBox(place.angle));
        row.highlights.push_back(place.highlight);
    }
    return row;
}
std::string Shown(const Row& row) {
    std::string text;
    // Turns front boxes back into characters, so a row can be compared with plain text.
    for (const size_t k : row.front) text.push_back(kAlphabet[k]);
    return text;
}
std::string Upper(std::string_view name, size_t lead) {
    std::string text(lead, ' ');
    for (const char c : name) text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // The expected row: lead spaces, the name in upper case, then spaces up to the longest length.
    // lead plus the name must not exceed longest_greeting().
    return text + std::string(longest_greeting() - text.size(), ' ');
}

TEST(GreetSpinnerLayoutTest, RowsShowTheCurrentNameAtRestTheNextAfterTheTurnAndOneHighlightDuring) {
    const size_t longest = longest_greeting();
    const std::string first = Upper(kGreetings[0], (longest - kGreetings[0].size()) / 2);
    // The first name must be at least two places shorter than the longest, so that the padding
    // puts at least one space in front of it.
    ASSERT_LT(kGreetings[0].size(), longest - 1) << "the first name is centred behind leading spaces";

    const Row rest = RowAt(0.0f, 0.0f);
    EXPECT_EQ(Shown(rest), first);
    EXPECT_EQ(rest.highlights, first);

    const Row turned = RowAt(0.0f, 1.0f);
    const std::string second = Upper(kGreetings[1], (longest - kGreetings[1].size()) / 2);
    EXPECT_EQ(Shown(turned), second);
    EXPECT_EQ(turned.highlights, second);

    // From the last name the turn comes back round to the first, and 17.9 is the first again.
    EXPECT_EQ(Shown(RowAt(16.0f, 1.0f)), first);
    EXPECT_EQ(Shown(RowAt(17.9f, 0.0f)), first);

    const Row half = RowAt(0.0f, 0.5f);
    // Halfway through, every highlight is on box 24, 'O', whatever the two names are.
    EXPECT_EQ(half.highlights, std::string(longest, 'O'));
    const std::string padded_first = pad_greeting(kGreetings[0], longest);
    const std::string padded_second = pad_greeting(kGreetings[1], longest);
    for (size_t i = 0; i < longest; ++i) {
        const WheelPlace place = wheel_place(padded_first, padded_second, i, 0.5f, 0.0f);
        const float from = static_cast<float>(alphabet_index(character_at(padded_first, i)));
        const float to = static_cast<float>(alphabet_index(character_at(padded_second, i)));
        // At progress 0.5 each wheel sits exactly halfway between its old and new box.
        EXPECT_NEAR(place.angle, (from + to) / 2.0f * kSlot, 1e-5f) << i;
    }
}

}  // namespace
