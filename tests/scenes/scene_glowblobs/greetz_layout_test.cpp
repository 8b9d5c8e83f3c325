/*
 * Tests the greetings wall. It measures the name list in the block font, turns the greet_num and
 * protrusion tracks into a stage (first greeting, layer count, greetings on stage), sizes the
 * instance lists from that stage, and lays out each greeting as a slab of cubes with its letters
 * pushed forward. LayOut shows the order the steps need: GetGreetzStage, then GreetzCubes::Resize
 * so the lists have the right length, then LayOutGreetz, which writes positions, emissions and
 * base colours. Tests read results per cell through an index that puts layers innermost.
 */
#include "scenes/scene_glowblobs/greetz_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "support/message_box_recorder.h"

namespace {

using glowblobs::GreetzCubes;
using glowblobs::GreetzSize;
using glowblobs::GreetzStage;
using glowblobs::GreetzTracks;

glm::vec3 Position(const glm::mat4& transform) { return glm::vec3(transform[3]); }

// The names must be non-empty, unique and drawable in the font. The measured width is the widest
// rendered name, and the height is the font's 7 rows.
TEST(GreetzNamesTest, FourteenDistinctNamesInTheBlockFontsCharacters) {
    const CubeFont font;
    const std::vector<std::string> names = glowblobs::GreetzNames();
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 14u);
    int32_t widest = 0;
    for (const std::string& name : names) {
        ASSERT_FALSE(name.empty());
        for (const char c : name) EXPECT_EQ(font._letters.count(c), 1u) << name;
        widest = std::max(widest, font.GetTextWidth(name));
    }
    const GreetzSize size = glowblobs::MeasureGreetz(font, names);
    EXPECT_EQ(size.width, widest);
    EXPECT_EQ(size.height, 7);
}

TEST(GreetzNamesTest, TheWidestGreetingSetsTheWidth) {
    const CubeFont font;
    // I is 6 columns, H 6 and one gap between: 13.
    const GreetzSize size = glowblobs::MeasureGreetz(font, {"I", "HI", "-"});
    EXPECT_EQ(size.width, 13);
    // An empty list measures 0 wide.
    EXPECT_EQ(glowblobs::MeasureGreetz(font, {}).width, 0);
}

// first is greet_num truncated toward zero (-2.5 gives -2). layers is protrusion rounded to
// nearest, halves away from zero (0.49 gives 0, 2.5 gives 3). on_stage is 14 minus first, capped
// at 5, and goes negative past the list end. A huge number comes out as 1000000.
TEST(GreetzStageTest, TheGreetingNumberPicksTheFirstAndHowManyStandOnStage) {
    const struct {
        float greet_num;
        float protrusion;
        int32_t first;
        int32_t layers;
        int32_t on_stage;
    } cases[] = {
        {0.0f, 1.0f, 0, 1, 5},   {2.25f, 1.0f, 2, 1, 5},  {9.0f, 1.0f, 9, 1, 5},    {10.0f, 1.0f, 10, 1, 4},
        {13.5f, 1.0f, 13, 1, 1}, {14.0f, 1.0f, 14, 1, 0}, {14.99f, 1.0f, 14, 1, 0}, {15.0f, 1.0f, 15, 1, -1},
        {-0.5f, 1.0f, 0, 1, 5},  {-2.5f, 1.0f, -2, 1, 5}, {0.0f, 0.49f, 0, 0, 5},   {0.0f, 2.5f, 0, 3, 5},
        {1e12f, 1.0f, 1000000, 1, 14 - 1000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.greet_num);
        GreetzTracks tracks;
        tracks.greet_num = c.greet_num;
        tracks.protrusion = c.protrusion;
        const GreetzStage stage = glowblobs::GetGreetzStage(tracks, 14);
        EXPECT_EQ(stage.first, c.first);
        EXPECT_EQ(stage.layers, c.layers);
        EXPECT_EQ(stage.on_stage, c.on_stage);
    }
}

class GreetzCubesTest : public ::testing::Test {
protected:
    // Wraps Resize with the fixture's 40 × 7 size and a list of 14 names, and returns whether the
    // lists changed length.
    bool Resize(int32_t first, int32_t layers, int32_t on_stage) {
        return _cubes.Resize(GreetzStage{first, layers, on_stage}, _size, 14, _transforms, _emissions, _bases);
    }

    GreetzSize _size{40, 7};
    GreetzCubes _cubes;
    std::vector<glm::mat4> _transforms;
    std::vector<glm::vec3> _emissions;
    std::vector<glm::vec4> _bases;
};

// Each greeting needs (40 + 2) × (7 + 2) = 378 cubes, which includes a one-cell frame on every
// side; the lists hold that times layers times on_stage. Resize reports true only when this
// product changes, so moving from first 0 to first 1 with the same counts keeps the lists. A
// negative on_stage empties them.
TEST_F(GreetzCubesTest, ListsFollowTheCountsAndAreResizedOnlyWhenTheyChange) {
    EXPECT_FALSE(Resize(0, 0, 0));
    EXPECT_TRUE(Resize(0, 1, 5));
    EXPECT_EQ(_transforms.size(), 9u * 42u * 5u);
    EXPECT_EQ(_emissions.size(), 9u * 42u * 5u);
    EXPECT_EQ(_bases.size(), 9u * 42u * 5u);
    EXPECT_FALSE(Resize(1, 1, 5));
    EXPECT_TRUE(Resize(1, 2, 5));
    EXPECT_EQ(_transforms.size(), 2u * 9u * 42u * 5u);
    EXPECT_TRUE(Resize(13, 2, 1));
    EXPECT_EQ(_transforms.size(), 2u * 9u * 42u);
    EXPECT_TRUE(Resize(15, 2, -1));
    EXPECT_TRUE(_transforms.empty());
    // Two negative factors do not make a positive count.
    EXPECT_TRUE(Resize(15, -1, -1));
    EXPECT_TRUE(_transforms.empty());
    // Newly grown entries start as identity transforms with clear bases.
    EXPECT_TRUE(Resize(0, 1, 5));
    EXPECT_EQ(_transforms.back(), glm::mat4(1.0f));
    EXPECT_EQ(_bases.back(), glm::vec4(0.0f));
}

// 53 layers × 5 × 378 = 100170 cubes are refused fatally, and the message lists the count and the
// stage values that produced it.
TEST_F(GreetzCubesTest, TooManyCubesEndTheRun) {
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            Resize(0, 53, 5);
        },
        ::testing::ExitedWithCode(1),
        ::testing::AllOf(::testing::HasSubstr("Error in file src/scenes/scene_glowblobs/greetz_layout.cpp:"),
                         ::testing::HasSubstr(":\nInvalid number of greetz cubes: 100170\nactual_simul_greetz 5\n"
                                              "_greetz.size() 14\ngreetNumInt 0\n_simultaneous_greetz 5\n")));
}

// Six short names; "HI" sets the width to 13, so a greeting is 15 x 9 cells.
class GreetzLayoutTest : public ::testing::Test {
protected:
    // With width 13 and height 7 plus the frame, each greeting is 15 columns by 9 rows.
    static constexpr size_t kCells = 15 * 9;

    // Runs the three steps in order; LayOutGreetz expects lists already sized by Resize for the
    // same stage.
    void LayOut() {
        _stage = glowblobs::GetGreetzStage(_tracks, _greetz.size());
        _cubes.Resize(_stage, _size, _greetz.size(), _transforms, _emissions, _bases);
        glowblobs::LayOutGreetz(_font, _greetz, _size, _tracks, _stage, _transforms, _emissions, &_bases);
    }

    // Instance of the cell at column j and row i of the greeting in on-stage slot s, layer k.
    size_t Index(size_t s, int j, int i, int k = 0) const {
        // Layers are the innermost index, then cells row by row, then slots; j and i start at -1
        // for the frame, hence the +1 shifts. For example, slot 1, cell (3, 0) with one layer is
        // 135 + 15 + 4 = 154.
        const size_t layers = static_cast<size_t>(_stage.layers);
        return (s * kCells + static_cast<size_t>((i + 1) * 15 + (j + 1))) * layers + static_cast<size_t>(k);
    }

    const CubeFont _font;
    const std::vector<std::string> _greetz{"HI", "I", "T", "L", "E", "F"};
    const GreetzSize _size = glowblobs::MeasureGreetz(_font, _greetz);
    GreetzTracks _tracks;
    GreetzStage _stage;
    GreetzCubes _cubes;
    std::vector<glm::mat4> _transforms;
    std::vector<glm::vec3> _emissions;
    std::vector<glm::vec4> _bases;
};

// With default tracks a cell lies at x = 2j − 13 and y = 2i − 7, so the corner (0, 0) of the H is
// at (-13, -7). A letter sits one unit toward -z in front of its slab, which is at z 0. Letters
// get a white base and emit glow_cubes, while frame and holes stay dark with a clear base.
TEST_F(GreetzLayoutTest, TheCurrentGreetingsLettersShineWhiteInFrontOfTheirSlab) {
    _tracks.glow_cubes = 0.5f;
    LayOut();
    ASSERT_EQ(_size.width, 13);
    ASSERT_EQ(_transforms.size(), 5 * kCells);
    // Bottom-left pixel of the H: a letter, pushed toward -z.
    EXPECT_EQ(Position(_transforms[Index(0, 0, 0)]), glm::vec3(-13.0f, -7.0f, -1.0f));
    EXPECT_EQ(_bases[Index(0, 0, 0)], glm::vec4(1.0f));
    EXPECT_EQ(_emissions[Index(0, 0, 0)], glm::vec3(0.5f));
    // The frame around it and the holes of the letters stay in the slab, dark and clear.
    for (const glm::ivec2 cell : {glm::ivec2(-1, -1), glm::ivec2(2, 0), glm::ivec2(6, 3), glm::ivec2(13, 7)}) {
        SCOPED_TRACE(cell.x);
        const size_t u = Index(0, cell.x, cell.y);
        EXPECT_EQ(Position(_transforms[u]), glm::vec3(2.0f * cell.x - 13.0f, 2.0f * cell.y - 7.0f, 0.0f));
        EXPECT_EQ(_bases[u], glm::vec4(0.0f));
        EXPECT_EQ(_emissions[u], glm::vec3(0.0f));
    }
    size_t lit = 0;
    for (size_t u = 0; u < kCells; ++u) lit += _bases[u] == glm::vec4(1.0f) ? 1 : 0;
    // Only the letter cells of slot 0 get white bases, so the white count over its cells equals
    // the pixels of H plus those of I.
    EXPECT_EQ(lit, static_cast<size_t>(_font.GetLetter('H')._pixel_count + _font.GetLetter('I')._pixel_count));
    // The next greeting is centred ("I" is 6 wide: offset -3) one spacing behind, and dark.
    EXPECT_EQ(Position(_transforms[Index(1, 3, 0)]), glm::vec3(-7.0f, -7.0f, -2.0f));
    EXPECT_EQ(_emissions[Index(1, 3, 0)], glm::vec3(0.0f));
    // Column 2 lies left of the centred I, so it stays in the slab of slot 1, one unit behind the
    // slab of slot 0.
    EXPECT_EQ(Position(_transforms[Index(1, 2, 0)]), glm::vec3(-9.0f, -7.0f, -1.0f));
}

// Depth follows the greeting number, not the slot: at greet_spacing 4, greeting 2 stands at z -8
// and greeting 4 at -16, with letters one unit further toward -z. dist scales x and y only, so
// column 5 of T gives 0.5 × (10 − 13) = -1.5. Letters in slot 1 emit 0.25, the fraction of 2.25,
// without a white base, and slots 2 and 3 stay dark.
TEST_F(GreetzLayoutTest, TheNextGreetingFadesInWithTheFraction) {
    _tracks.greet_num = 2.25f;
    _tracks.glow_cubes = 3.0f;
    _tracks.dist = 0.5f;
    _tracks.greet_spacing = 4.0f;
    LayOut();
    ASSERT_EQ(_stage.on_stage, 4);
    ASSERT_EQ(_transforms.size(), 4 * kCells);
    // Slot 0 is "T" (offset -3), slot 1 "L" (offset -3), slots 2 and 3 "E" and "F" (offset -4).
    EXPECT_EQ(_emissions[Index(0, 5, 6)], glm::vec3(3.0f));
    EXPECT_EQ(_bases[Index(0, 5, 6)], glm::vec4(1.0f));
    EXPECT_EQ(Position(_transforms[Index(0, 5, 6)]), glm::vec3(5.0f - 6.5f, 6.0f - 3.5f, -8.0f - 1.0f));
    EXPECT_EQ(_emissions[Index(1, 3, 0)], glm::vec3(0.25f));
    EXPECT_EQ(_bases[Index(1, 3, 0)], glm::vec4(0.0f));
    EXPECT_EQ(_emissions[Index(2, 4, 0)], glm::vec3(0.0f));
    EXPECT_EQ(Position(_transforms[Index(2, 4, 0)]).z, -16.0f - 1.0f);
    EXPECT_EQ(_emissions[Index(3, 4, 0)], glm::vec3(0.0f));
}

// With protrusion 2 there are two layers, and layer 1 sits 2 units further along +z than layer 0.
// Two cells show this: the H corner at z 1, and the frame of slot 4, whose depth is -4, at z -2.
TEST_F(GreetzLayoutTest, LayersStackBehindEachOther) {
    _tracks.protrusion = 2.0f;
    LayOut();
    ASSERT_EQ(_transforms.size(), 2 * 5 * kCells);
    EXPECT_EQ(Position(_transforms[Index(0, 0, 0, 1)]), glm::vec3(-13.0f, -7.0f, 1.0f));
    EXPECT_EQ(Position(_transforms[Index(4, -1, -1, 1)]), glm::vec3(-15.0f, -9.0f, 2.0f - 4.0f));
}

// Only the cells of slot 0 move. Each moves along the direction from (0.5, 0.5, 0) to its resting
// position: 10 units for letters and 5 for slab cells, at explode_main 1 and explode_casing 0.5.
// Later slots keep their transforms. Setting the burst back to zero restores the still layout
// exactly, so nothing carries over between calls.
TEST_F(GreetzLayoutTest, TheBurstBlowsOnlyTheFirstGreetingApart) {
    LayOut();
    const std::vector<glm::mat4> still = _transforms;
    _tracks.explode_main = 1.0f;
    _tracks.explode_casing = 0.5f;
    LayOut();
    const glm::vec2 centre(0.5f, 0.5f);
    for (size_t u = 0; u < kCells; ++u) {
        const glm::vec3 before = Position(still[u]);
        const glm::vec3 moved = Position(_transforms[u]) - before;
        const bool letter = before.z < 0.0f;
        ASSERT_NEAR(glm::length(moved), letter ? 10.0f : 5.0f, 1e-4f) << u;
        const glm::vec3 away(before.x - centre.x, before.y - centre.y, before.z);
        ASSERT_NEAR(glm::dot(glm::normalize(moved), glm::normalize(away)), 1.0f, 1e-5f) << u;
    }
    for (size_t u = kCells; u < _transforms.size(); ++u) ASSERT_EQ(_transforms[u], still[u]) << u;

    _tracks.explode_main = 0.0f;
    _tracks.explode_casing = 0.0f;
    LayOut();
    EXPECT_EQ(_transforms, still);
}

// Slots 0 and 1 would hold greetings -2 and -1, which do not exist, so their cells are dark with
// clear bases.
TEST_F(GreetzLayoutTest, SlotsBeforeTheListStandEmpty) {
    _tracks.greet_num = -2.5f;
    _tracks.glow_cubes = 1.0f;
    LayOut();
    ASSERT_EQ(_stage.first, -2);
    ASSERT_EQ(_transforms.size(), 5 * kCells);
    for (size_t u = 0; u < 2 * kCells; ++u) {
        ASSERT_EQ(_bases[u], glm::vec4(0.0f));
        ASSERT_EQ(_emissions[u], glm::vec3(0.0f));
    }
    // Slot 2 is greeting 0 at its own depth; with a negative number nothing of it shines.
    EXPECT_EQ(Position(_transforms[Index(2, 0, 0)]), glm::vec3(-13.0f, -7.0f, -1.0f));
    EXPECT_EQ(_bases[Index(2, 0, 0)], glm::vec4(0.0f));
}

}  // namespace
