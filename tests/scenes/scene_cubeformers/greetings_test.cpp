/*
 * Checks the greetings sub-scene. greetings gives sixteen names drawn in the block font, and
 * read_greeting_tracks gathers the scene's tracks by name. size_greeting_lists fits the transform
 * and emission lists to the greetings and layers on stage, and write_greeting_cubes fills them.
 * Each greeting takes a block of cells per layer, its text plus a one-cell border. Letter cubes
 * stand out of the casing by zDist, the current and next greetings glow, the first greeting bursts
 * on the explode tracks, and the whole block takes a half turn about y. The counts from the last
 * sizing are kept, so the lists are resized only on change.
 */
#include "scenes/scene_cubeformers/greetings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>

#include "support/message_box_recorder.h"

namespace {

using cubeformers::GreetingListCounts;
using glowblobs::GreetzSize;
using glowblobs::GreetzStage;

TEST(GreetingsTest, SixteenDistinctNamesOfVariedLengthInTheBlockFontThatFitThePicture) {
    const CubeFont font;
    const std::vector<std::string> names = cubeformers::greetings();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 16u);
    std::set<size_t> lengths;
    for (const std::string& name : names) {
        lengths.insert(name.size());
        EXPECT_GE(name.size(), 3u) << name;
        EXPECT_LE(name.size(), 14u) << name;
        for (const char c : name) {
            // isalnum needs a value representable as unsigned char, hence the cast.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ' ') << name;
            EXPECT_EQ(font._letters.count(c), 1u) << name;
        }
        EXPECT_NE(name.front(), ' ') << name;
        EXPECT_NE(name.back(), ' ') << name;
        // Fourteen wide letters with their gaps.
        EXPECT_LE(font.GetTextWidth(name), 14 * 7) << name;
    }
    EXPECT_GE(lengths.size(), 5u);
}

TEST(GreetingsTest, ReadsTheSceneTracksByTheirNames) {
    const std::map<std::string, float> values{{"Dist", 1.0f},          {"zDist", 2.0f},        {"greetNum", 3.0f},
                                              {"protrusion", 4.0f},    {"greetSpacing", 5.0f}, {"explodeCX", 6.0f},
                                              {"explodeCY", 7.0f},     {"explodeCasing", 8.0f}, {"explodeMain", 9.0f},
                                              {"glowCubes", 10.0f}};
    const glowblobs::GreetzTracks t =
        cubeformers::read_greeting_tracks([&values](const std::string& name) { return values.at(name); });
    const std::vector<float> read{t.dist,       t.z_dist,         t.greet_num,    t.protrusion,
                                  t.greet_spacing, t.explode_cx,  t.explode_cy,   t.explode_casing,
                                  t.explode_main,  t.glow_cubes};
    EXPECT_THAT(read, ::testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

// The scene's greetings with its track defaults; "zDist" 1 pulls the letter cubes out so that a
// cube's depth tells a letter from the casing.
class GreetingCubesTest : public ::testing::Test {
protected:
    // The most cubes one draw may take; sizing the lists beyond it ends the run.
    static constexpr size_t kMaxCubes = 1000000;

    // Returns whether the greetings are drawn; _last carries the counts of the previous sizing
    // from one call to the next.
    bool Write() {
        return cubeformers::write_greeting_cubes(_font, _names, _size, _tracks, kMaxCubes, _last, _transforms,
                                                 _emissions);
    }

    // One border cell on each side: a 10 by 7 text takes 12 × 9 = 108 cubes a layer.
    size_t Cells() const { return static_cast<size_t>((_size.width + 2) * (_size.height + 2)); }

    // The cubes of the greeting in on-stage slot s: its letter cubes stand zDist out of the casing.
    struct Slot {
        std::vector<glm::vec3> letters;
        std::vector<glm::vec3> casing;
    };
    // Slot s holds Cells() × layers consecutive entries, and base is the depth of greeting
    // floor(greetNum) + s, with greetings greetSpacing apart. A cube counts as a letter when its
    // depth offset modulo 4 exceeds 0.5, which zDist 1 gives the letter cubes and not the casing.
    // The slot gathers emissions, not positions.
    Slot SlotCubes(size_t s, size_t layers = 1) const {
        Slot slot;
        const float base = -_tracks.greet_spacing * std::floor(_tracks.greet_num + static_cast<float>(s));
        for (size_t u = s * Cells() * layers; u < (s + 1) * Cells() * layers; ++u) {
            // The half turn of the block mirrors depth.
            const float z = -_transforms[u][3].z - base;
            const bool letter = std::fmod(std::fabs(z), 4.0f) > 0.5f;
            (letter ? slot.letters : slot.casing).push_back(_emissions[u]);
        }
        return slot;
    }

    // Each lit pixel of a letter is one letter cube.
    int32_t PixelCount(const std::string& text) const {
        int32_t count = 0;
        for (const char c : text) count += _font.GetLetter(c)._pixel_count;
        return count;
    }

    const CubeFont _font;
    const std::vector<std::string> _names = cubeformers::greetings();
    // The block is as wide as the widest greeting and seven cells tall.
    const GreetzSize _size{[this] {
        int32_t width = 0;
        for (const std::string& name : _names) width = std::max(width, _font.GetTextWidth(name));
        return width;
    }(), 7};
    // Dist 2, zDist 1, protrusion 1 and greetSpacing 50, with every other track 0.
    glowblobs::GreetzTracks _tracks{2.0f, 1.0f, 0.0f, 1.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    GreetingListCounts _last;
    std::vector<glm::mat4> _transforms;
    std::vector<glm::vec3> _emissions;
};

TEST_F(GreetingCubesTest, TheGreetingNumberDecidesHowManyGreetingsStandAndSizesTheLists) {
    const struct {
        float greet_num;
        float protrusion;
        bool drawn;
        // The cases fit min(5, 16 - floor(greetNum)) greetings times protrusion rounded to a layer
        // count: 12 leaves 4 and 15.5 leaves 1, while protrusion 2.6 gives 3 layers and 0.4 gives
        // none. Write reports false only for 16 and 16.9.
        size_t greetings_times_layers;
    } cases[] = {
        {0.0f, 1.0f, true, 5}, {11.0f, 1.0f, true, 5}, {12.0f, 1.0f, true, 4}, {15.5f, 1.0f, true, 1},
        {15.5f, 2.6f, true, 3}, {16.0f, 1.0f, false, 0}, {16.9f, 1.0f, false, 0}, {17.0f, 1.0f, true, 0},
        {40.0f, 1.0f, true, 0}, {0.0f, 0.4f, true, 0},
    };
    for (const auto& c : cases) {
        _tracks.greet_num = c.greet_num;
        _tracks.protrusion = c.protrusion;
        EXPECT_EQ(Write(), c.drawn) << c.greet_num;
        // Each list holds Cells() entries per greeting per layer.
        EXPECT_EQ(_transforms.size(), Cells() * c.greetings_times_layers) << c.greet_num;
        EXPECT_EQ(_emissions.size(), _transforms.size()) << c.greet_num;
    }
}

TEST_F(GreetingCubesTest, AtFifteenAndAHalfOnlyTheLastGreetingShowsItsLettersGlowing) {
    // At 15.5 only the sixteenth greeting is on stage, so the half-lit next greeting has nothing
    // to light.
    _tracks.greet_num = 15.5f;
    _tracks.glow_cubes = 3.0f;
    Write();
    ASSERT_EQ(_transforms.size(), Cells());
    const Slot slot = SlotCubes(0);
    // Each letter pixel is exactly one letter cube; the rest of the block is casing.
    EXPECT_EQ(static_cast<int32_t>(slot.letters.size()), PixelCount(_names.back()));
    for (const glm::vec3& e : slot.letters) ASSERT_EQ(e, glm::vec3(3.0f));
    for (const glm::vec3& e : slot.casing) ASSERT_EQ(e, glm::vec3(0.0f));
}

TEST_F(GreetingCubesTest, TheCurrentGreetingGlowsWithGlowCubesAndTheNextWithTheFraction) {
    const struct {
        float greet_num;
        float current;
        // The next greeting's glow is the fraction itself, not scaled by glowCubes: 3.25 with
        // glowCubes 2 gives 2 and 0.25, and the third slot stays dark.
        float next;
    } cases[] = {{3.0f, 2.0f, 0.0f}, {3.25f, 2.0f, 0.25f}, {3.75f, 2.0f, 0.75f}, {7.999f, 2.0f, 0.999f}};
    _tracks.glow_cubes = 2.0f;
    for (const auto& c : cases) {
        _tracks.greet_num = c.greet_num;
        Write();
        // greetNum is positive here, so the cast floors it; slot s shows greeting g + s.
        const size_t g = static_cast<size_t>(c.greet_num);
        const float expected[] = {c.current, c.next, 0.0f};
        for (size_t s = 0; s < 3; ++s) {
            const Slot slot = SlotCubes(s);
            ASSERT_EQ(static_cast<int32_t>(slot.letters.size()), PixelCount(_names[g + s])) << c.greet_num;
            for (const glm::vec3& e : slot.letters) {
                ASSERT_NEAR(glm::distance(e, glm::vec3(expected[s])), 0.0f, 1e-5f) << c.greet_num << " slot " << s;
            }
            for (const glm::vec3& e : slot.casing) ASSERT_EQ(e, glm::vec3(0.0f)) << c.greet_num;
        }
    }
}

TEST_F(GreetingCubesTest, TheBlockTakesAHalfTurnAndOnlyItsFirstGreetingBursts) {
    _tracks.greet_num = 2.0f;
    Write();
    const std::vector<glm::mat4> still = _transforms;
    // A half turn about y maps x to -x and z to -z.
    const glm::mat3 half_turn(glm::rotate(glm::mat4(1.0f), glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    // The first cube is the lower left casing cube of greeting 2, 100 deep: turned, it stands on
    // the right at +100. The text's left end is on the right seen from +z, so it reads from -z.
    const float left = -static_cast<float>(_size.width + 2) * 2.0f;
    EXPECT_NEAR(glm::distance(glm::vec3(_transforms[0][3]), glm::vec3(-left, -18.0f, 100.0f)), 0.0f, 1e-4f);
    // Every cube, letter or casing, carries exactly this rotation.
    for (const glm::mat4& t : _transforms) ASSERT_EQ(glm::mat3(t), half_turn);

    _tracks.explode_casing = 1.0f;
    _tracks.explode_main = 2.0f;
    Write();
    const size_t cells = Cells();
    for (size_t u = 0; u < _transforms.size(); ++u) {
        const float moved = glm::distance(glm::vec3(_transforms[u][3]), glm::vec3(still[u][3]));
        // With one layer, entries from Cells() on belong to the later greetings, which stay put.
        if (u >= cells) {
            ASSERT_EQ(moved, 0.0f) << u;
        } else {
            // Letter cubes fly ten times "explodeMain", the casing ten times "explodeCasing".
            ASSERT_TRUE(std::fabs(moved - 10.0f) < 1e-3f || std::fabs(moved - 20.0f) < 1e-3f) << u << " " << moved;
        }
    }
}

// The stage's fields are 0, the layer count and the greeting count. The lists hold Cells() ×
// layers × count cubes and are rebuilt only when that pair differs from the last one. The last
// pair starts at 0 and 0, so the first step changes nothing, and (1, -1) leaves the lists empty.
TEST_F(GreetingCubesTest, TheListsAreResizedOnlyWhenTheLayerOrGreetingCountChanges) {
    const GreetzSize size{10, 7};
    const struct {
        int32_t layers;
        int32_t count;
        bool resized;
        size_t cubes;
    } steps[] = {
        {0, 0, false, 0},  {1, 5, true, 12 * 9 * 5}, {1, 5, false, 12 * 9 * 5}, {2, 5, true, 12 * 9 * 10},
        {2, 1, true, 12 * 9 * 2}, {1, -1, true, 0}, {-1, -1, true, 12 * 9},   {1, 0, true, 0},
    };
    GreetingListCounts last;
    std::vector<glm::mat4> transforms;
    std::vector<glm::vec3> emissions;
    for (const auto& s : steps) {
        const GreetzStage stage{0, s.layers, s.count};
        EXPECT_EQ(cubeformers::size_greeting_lists(stage, size, kMaxCubes, last, transforms, emissions), s.resized)
            << s.layers << " x " << s.count;
        EXPECT_EQ(transforms.size(), s.cubes) << s.layers << " x " << s.count;
        EXPECT_EQ(emissions.size(), s.cubes);
        // The last counts are recorded on every call, whether or not the lists were resized.
        EXPECT_EQ(last.layers, s.layers);
        EXPECT_EQ(last.count, s.count);
    }
}

// 1000 layers × 5 greetings × (98 + 2) × (7 + 2) cells = 4,500,000 cubes, above the 1,000,000
// limit.
TEST_F(GreetingCubesTest, MoreCubesThanADrawCanTakeEndTheRun) {
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            cubeformers::size_greeting_lists(GreetzStage{0, 1000, 5}, GreetzSize{98, 7}, kMaxCubes, _last,
                                             _transforms, _emissions);
        },
        ::testing::ExitedWithCode(1),
        ::testing::AllOf(::testing::HasSubstr("Error in file src/scenes/scene_cubeformers/greetings.cpp:"),
                         ::testing::HasSubstr(":\nNum greetz cubes 4500000 is more than the 1000000 a draw can take\n")));
}

}  // namespace
