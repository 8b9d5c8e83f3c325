/*
 * Drives AsciiFire against a real AsciiEngine with a fake millisecond clock, and reads the fire's
 * heat grid (100 rows of 240), its 50 by 80 block averages and the engine's three cell planes
 * directly. SetUp installs a clock that returns _now and clears AsciiFire's step mark. TearDown
 * clears the mark again and restores the real clock. As a result, advancing _now by 16 ms makes
 * the next Update take a simulation step, while smaller advances only redraw the cells. The tests
 * cover step timing, the decay, sparks, block averaging into characters and colours, in-place
 * diffusion, divisor clamping and a long burn saved as a picture.
 */
#include "util/ascii/asciifire.h"

#include <gtest/gtest.h>

#include <array>

#include "support/png_artifact.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/crt_random.h"
#include "util/ascii/ascii_gl_fixture.h"

namespace {

// Filler written into every plane before a draw, so cells the fire leaves alone can be told apart
// from cells it wrote.
constexpr uint8_t kMarker = 7;

class AsciiFireGlTest : public AsciiGlTest {
protected:
    void SetUp() override {
        AsciiGlTest::SetUp();
        _engine = std::make_unique<AsciiEngine>();
        os::ClockSource clocks;
        clocks.tick_count_ms = [this] { return _now; };
        os::SetClockSource(clocks);
        // The step mark belongs to AsciiFire, not to one fire, so it is cleared here; otherwise
        // the previous test's timestamps would decide how many steps this test's first Update
        // takes.
        AsciiFire::ResetStepMark();
    }
    void TearDown() override {
        AsciiFire::ResetStepMark();
        os::ResetClockSource();
    }

    void FillWithMarker() {
        for (auto& plane : _engine->_cells) {
            for (auto& row : plane) row.fill(kMarker);
        }
    }
    // Indexes plane, then row, then column, although the arguments are given column first.
    uint8_t Cell(int plane, int column, int row) const {
        return _engine->_cells[static_cast<size_t>(plane)][static_cast<size_t>(row)][static_cast<size_t>(column)];
    }

    std::unique_ptr<AsciiEngine> _engine;
    uint64_t _now = 10000;
};

TEST_F(AsciiFireGlTest, StepsEvery16MsAtMostFivePerUpdateAndTheFirstUpdateTakesOne) {
    AsciiFire fire(_engine.get());
    // Construction seeds os::rand from the clock, so the draw right after it must equal the first
    // draw after seeding with the same 10000 ms.
    const int first_draw = os::rand();
    os::srand(10000);
    EXPECT_EQ(os::rand(), first_draw) << "building a fire seeds the generator from the millisecond counter";

    // Each step moves the decay 0.002 towards 0.25, so it counts the steps.
    struct Call {
        uint64_t at;
        int steps_so_far;
    };
    // 10000 takes the first step, and 10010 and 10015 are under 16 ms after it. 10040 and 10048
    // take one step each, because the mark moves 16 ms per step instead of jumping to the call
    // time. The 1000 ms gap at 11048 yields only five steps. A second call at the same 11048 still
    // takes one, and from there the 16 ms spacing holds: 11063 takes none and 11064 takes one.
    for (const Call call : {Call{10000, 1}, Call{10010, 1}, Call{10015, 1}, Call{10016, 2}, Call{10040, 3},
                            Call{10048, 4}, Call{11048, 9}, Call{11048, 10}, Call{11063, 10}, Call{11064, 11}}) {
        _now = call.at;
        fire.Update();
        EXPECT_NEAR(fire._decay_value, 0.5 - 0.002 * call.steps_so_far, 1e-12) << "at " << call.at;
    }
}

TEST_F(AsciiFireGlTest, TheDecayMovesTowardsItsTargetByItsSpeed) {
    AsciiFire fire(_engine.get());
    struct Case {
        double value;
        double target;
        double speed;
        double after;
    };
    // The third case shows a step overshooting the target instead of stopping on it (0.2505 -
    // 0.002 = 0.2485). With a negative speed, only a value below the target moves, upwards by
    // 0.01. A zero speed moves nothing.
    const Case cases[] = {
        {0.5, 0.25, 0.002, 0.498}, {0.25, 0.25, 0.002, 0.25}, {0.2505, 0.25, 0.002, 0.2485},
        {0.1, 0.25, -0.01, 0.11},  {0.3, 0.25, -0.01, 0.3},   {0.1, 0.25, 0.0, 0.1},
    };
    for (const Case& c : cases) {
        fire._decay_value = c.value;
        fire._decay_target = c.target;
        fire._decay_speed = c.speed;
        fire.Update();
        EXPECT_NEAR(fire._decay_value, c.after, 1e-12) << c.value << " towards " << c.target << " by " << c.speed;
        // Exactly 16 ms later, so each Update in the loop takes one step.
        _now += 16;
    }
}

TEST_F(AsciiFireGlTest, TheFirstUpdateOfAColdFieldShowsOnlyTheSparksOfTheBottomRow) {
    AsciiFire fire(_engine.get());
    fire.Update();
    // Rows 0 to 98 stay cold: the empty field diffuses to zero, and the new sparks are not spread
    // upwards in the same Update.
    for (int y = 0; y < 99; ++y) {
        for (int x = 0; x < 240; ++x) ASSERT_EQ(fire._heat[static_cast<size_t>(y)][static_cast<size_t>(x)], 0);
    }
    int sparks = 0;
    for (const uint8_t heat : fire._heat[99]) {
        EXPECT_TRUE(heat == 0 || heat == 255);
        sparks += heat == 255;
    }
    EXPECT_GT(sparks, 0);

    int single_spark_cells = 0;
    // Cell row r averages heat rows 2r and 2r+1, and cell column c averages heat columns 3c to
    // 3c+2. Only cell row 49 therefore touches spark row 99, and the average is the block sum over
    // 6; for example, one spark gives 255 / 6 = 42.
    for (int row = 0; row < 50; ++row) {
        for (int column = 0; column < 80; ++column) {
            SCOPED_TRACE(testing::Message() << "cell " << column << ", " << row);
            int in_block = 0;
            if (row == 49) {
                for (int i = 0; i < 3; ++i) in_block += fire._heat[99][static_cast<size_t>(3 * column + i)] == 255;
            }
            EXPECT_EQ(fire._average_heat[static_cast<size_t>(row)][static_cast<size_t>(column)], in_block * 255 / 6);
            // One spark: 255 / 3 = 85, character 157 in yellow; two: 170, character 178 in white;
            // three: 255, level 25 wraps to 0 and the cell stays as it was.
            const std::array<uint8_t, 3> expected = in_block == 1   ? std::array<uint8_t, 3>{157, 14, 0}
                                                    : in_block == 2 ? std::array<uint8_t, 3>{178, 15, 0}
                                                                    : std::array<uint8_t, 3>{0, 0, 0};
            EXPECT_EQ(Cell(0, column, row), expected[0]);
            EXPECT_EQ(Cell(1, column, row), expected[1]);
            EXPECT_EQ(Cell(2, column, row), expected[2]);
            single_spark_cells += in_block == 1;
        }
    }
    // Makes sure some block holds exactly one spark, so the yellow case is actually checked.
    EXPECT_GT(single_spark_cells, 0);
}

TEST_F(AsciiFireGlTest, BlockSumsGiveCharactersAndRampColours) {
    AsciiFire fire(_engine.get());
    fire.Update();
    _now += 10;  // the next Update only writes the cells
    // The last case's block sum 510 / 3 = 170 reads ramp entry 17. Its byte 0x1E splits into
    // foreground 14 (the low four bits) and background 1 (the high four bits).
    fire._ramp[17] = 0x1E;
    struct Case {
        std::array<uint8_t, 6> heat;  // top row of the block, then bottom row
        bool written;
        uint8_t character;
        uint8_t foreground;
        uint8_t background;
        uint8_t average;
    };
    const Case cases[] = {
        {{255, 0, 0, 0, 0, 0}, true, 157, 14, 0, 42},
        {{135, 135, 135, 135, 135, 135}, true, 139, 4, 0, 135},  // 810 / 3 = 270, wraps to 14
        {{200, 200, 200, 200, 0, 0}, true, 138, 4, 0, 133},      // 800 / 3 = 266, wraps to 10
        {{125, 125, 125, 125, 125, 125}, false, 0, 0, 0, 125},   // 750 / 3 = 250: level 25 is 0
        {{127, 128, 128, 128, 128, 128}, false, 0, 0, 0, 127},   // 767
        {{5, 5, 5, 5, 5, 4}, false, 0, 0, 0, 4},                 // 29: too cool to show
        {{5, 5, 5, 5, 5, 5}, true, 138, 4, 0, 5},                // 30
        {{255, 255, 0, 0, 0, 0}, true, 178, 14, 1, 85},          // the ramp's high bits are the background
    };
    // Skipped cases keep kMarker, which separates them from cells written with zeros.
    FillWithMarker();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Case i fills the 3 by 2 heat block under cell (10 + i, 5): heat rows 10 and 11, columns
        // 30 + 3i to 32 + 3i.
        for (size_t j = 0; j < 6; ++j) fire._heat[10 + j / 3][3 * (10 + i) + j % 3] = cases[i].heat[j];
    }
    fire.Update();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        const Case& c = cases[i];
        const int column = static_cast<int>(10 + i);
        EXPECT_EQ(Cell(0, column, 5), c.written ? c.character : kMarker);
        EXPECT_EQ(Cell(1, column, 5), c.written ? c.foreground : kMarker);
        EXPECT_EQ(Cell(2, column, 5), c.written ? c.background : kMarker);
        // The average is stored even where the cell is not written, e.g. 767 / 6 = 127.
        EXPECT_EQ(fire._average_heat[5][static_cast<size_t>(column)], c.average);
    }
}

TEST_F(AsciiFireGlTest, DiffusionWorksInPlaceWithFewerNeighboursAtTheEdges) {
    AsciiFire fire(_engine.get());
    // One hot point in open field, one beside the bottom-left corner and one on the left edge,
    // placed far enough apart that their spreads do not meet.
    fire._heat[50][100] = 200;
    fire._heat[98][1] = 100;
    fire._heat[40][0] = 100;
    fire.Update();
    // Divisor 0.498 + n after the decay. Rows are written top down, so a cell sums the new values of
    // the row above it to its left and the old values everywhere else.
    struct Expected {
        size_t x;
        size_t y;
        uint8_t heat;
    };
    const Expected expected[] = {
        {98, 49, 0},   {99, 49, 23},                 // 200 / 8.498
        {100, 49, 2},                                // 23 (new, left above) / 8.498
        {101, 49, 23},                               // (2 + 200) / 8.498
        {102, 49, 2},  {99, 50, 23}, {100, 50, 26},  // (23 + 200) / 8.498
        {101, 50, 3},  {0, 97, 18},                  // left column: five neighbours, 100 / 5.498
        {1, 97, 2},    {2, 97, 12},                  // (2 + 100) / 8.498
        {0, 98, 28},                                 // corner (0, 99): three neighbours, 100 / 3.498
        {1, 98, 23},                                 // bottom row: five neighbours, (28 + 100) / 5.498
        {0, 39, 0},    {1, 39, 11},  {0, 40, 18},   {1, 40, 2},
    };
    for (const Expected& e : expected) EXPECT_EQ(fire._heat[e.y][e.x], e.heat) << e.x << ", " << e.y;
}

TEST_F(AsciiFireGlTest, ADivisorAtOrBelowZeroIsClampedInsteadOfDividingByIt) {
    struct Case {
        double decay;
        uint8_t heat_99_50;
    };
    // -7.5 + 8 = 0.5 is a real divisor (400 kept in 8 bits); -8 + 8 = 0 and -9 + 8 = -1 are clamped
    // to 1/256, whose quotients keep no low bits.
    for (const Case c : {Case{-7.5, 144}, Case{-8.0, 0}, Case{-9.0, 0}}) {
        SCOPED_TRACE(testing::Message() << "decay " << c.decay);
        // A fresh fire for each case. The 16 ms added at the end of the loop lets each later
        // fire's first Update take a step, despite the mark the previous fire left.
        AsciiFire fire(_engine.get());
        fire._decay_value = c.decay;
        fire._decay_target = c.decay;
        fire._decay_speed = 0.0;
        fire._heat[50][100] = 200;
        fire.Update();
        EXPECT_EQ(fire._heat[50][99], c.heat_99_50);
        _now += 16;
    }
}

TEST_F(AsciiFireGlTest, ABurningFireLooksLikeFire) {
    AsciiFire fire(_engine.get());
    // 200 updates, 16 ms apart, each take one step. Clearing the planes first leaves only what
    // that Update draws.
    for (int i = 0; i < 200; ++i) {
        _now += 16;
        for (auto& plane : _engine->_cells) {
            for (auto& row : plane) row.fill(0);
        }
        fire.Update();
    }
    int burning = 0;
    for (const auto& row : fire._average_heat) {
        for (const uint8_t heat : row) burning += heat > 0;
    }
    EXPECT_GT(burning, 200) << "the flames have risen above the fuel row";
    EXPECT_GT(fire._average_heat[49][40], 0);
    // Renders the cells into the engine's framebuffer and reads it back while bound, saving it as
    // a PNG artifact.
    _engine->Render(false);
    _engine->_fbo->Bind(false);
    SaveArtifactPng("ascii_fire", AsciiEngine::kPictureWidth, AsciiEngine::kPictureHeight,
                    ReadPixels(0, 0, AsciiEngine::kPictureWidth, AsciiEngine::kPictureHeight));
    _engine->_fbo->Unbind();
}

}  // namespace
