#include "util/ascii/rotozoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "system/os_linux/clock.h"
#include "util/ascii/ascii_gl_fixture.h"
#include "util/ascii/colour_remap.h"

namespace {

// File byte of tile texel (column, row).
uint8_t TileByte(int column, int row) { return static_cast<uint8_t>((column * 3 + row * 7) % 16); }

std::string Tile() {
    std::string bytes;
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) bytes += static_cast<char>(TileByte(column, row));
    }
    return bytes;
}

class RotoZoomGlTest : public AsciiGlTest {
protected:
    void SetUp() override {
        AsciiGlTest::SetUp();
        _engine = std::make_unique<AsciiEngine>();
        os::ClockSource clocks;
        clocks.tick_count_ms = [this] { return _now; };
        os::SetClockSource(clocks);
        RotoZoom::ResetStepMark();
        _dir.Write("tiles/tile.raw", Tile());
    }
    void TearDown() override {
        RotoZoom::ResetStepMark();
        os::ResetClockSource();
    }

    // Every cell a block of the colour of tile texel (column, row) of the given function.
    template <typename TexelOf>
    int CellsNotShowing(TexelOf texel_of) const {
        int wrong = 0;
        for (int r = 0; r < 50; ++r) {
            for (int c = 0; c < 80; ++c) {
                const auto [column, row] = texel_of(c, r);
                wrong += _engine->_cells[AsciiEngine::kCharacterPlane][r][c] != 219;
                wrong +=
                    _engine->_cells[AsciiEngine::kForegroundPlane][r][c] != remap_ascii_colour(TileByte(column, row));
                wrong += _engine->_cells[AsciiEngine::kBackgroundPlane][r][c] != 0;
            }
        }
        return wrong;
    }

    std::unique_ptr<AsciiEngine> _engine;
    uint64_t _now = 5000;
};

TEST_F(RotoZoomGlTest, TablesHoldTheSineValuesOfTheirSteps) {
    const RotoZoom roto(_engine.get(), "tiles/tile.raw");
    struct Entry {
        size_t index;
        int32_t rotate;
        int32_t zoom;
    };
    for (const Entry e : {Entry{0, 3276, 0}, Entry{64, 7372, 8191}, Entry{128, 3226, -100}, Entry{192, -818, -8190},
                          Entry{255, 3276, 0}}) {
        EXPECT_EQ(roto.RotateTable()[e.index], e.rotate) << "entry " << e.index;
        EXPECT_EQ(roto.ZoomTable()[e.index], e.zoom) << "entry " << e.index;
    }
    EXPECT_EQ(*std::min_element(roto.RotateTable().begin(), roto.RotateTable().end()), -819);
    EXPECT_EQ(*std::max_element(roto.RotateTable().begin(), roto.RotateTable().end()), 7372);
    EXPECT_EQ(*std::min_element(roto.ZoomTable().begin(), roto.ZoomTable().end()), -8191);
    EXPECT_EQ(*std::max_element(roto.ZoomTable().begin(), roto.ZoomTable().end()), 8191);
    EXPECT_EQ(roto.Angle(), 0);
    EXPECT_EQ(roto.Zoom(), 0);
}

TEST_F(RotoZoomGlTest, ATileShorterThan256By256Throws) {
    _dir.Write("tiles/short.raw", Tile().substr(1));
    try {
        RotoZoom roto(_engine.get(), "tiles/short.raw");
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "RotoZoom::loadTile: File tiles/short.raw is only 65535 bytes, expected 256x256 image!");
    }
    _dir.Write("tiles/long.raw", Tile() + "more");
    EXPECT_NO_THROW(RotoZoom(_engine.get(), "tiles/long.raw"));
}

TEST_F(RotoZoomGlTest, RenderMapsCellsOntoTheRepeatingTile) {
    RotoZoom roto(_engine.get(), "tiles/tile.raw");
    // A = 410 * 40960 >> 12 = 4100: a little over one texel a cell, so cell (c, r) shows texel (c, r).
    roto.Render(410, 0, 4096);
    EXPECT_EQ(CellsNotShowing([](int c, int r) { return std::pair{c, r}; }), 0);
    // Turned a quarter: u = -r * B, v = c * B, negative coordinates wrap round the tile.
    roto.Render(0, 410, 4096);
    EXPECT_EQ(CellsNotShowing([](int c, int r) { return std::pair{(-r * 4100 >> 12) & 255, c}; }), 0);
    // Mirrored: texel column -c * 4100 >> 12 wraps to 254 for cell 1.
    roto.Render(-410, 0, 4096);
    EXPECT_EQ(CellsNotShowing([](int c, int r) {
                  return std::pair{(-c * 4100 >> 12) & 255, (-r * 4100 >> 12) & 255};
              }),
              0);
    // Zoom 0 puts every cell on the first texel, and colour 0 is written like any other.
    for (auto& plane : _engine->_cells) {
        for (auto& row : plane) row.fill(7);
    }
    roto.Render(7372, 3276, 0);
    EXPECT_EQ(remap_ascii_colour(TileByte(0, 0)), 0);
    EXPECT_EQ(CellsNotShowing([](int, int) { return std::pair{0, 0}; }), 0);
}

TEST_F(RotoZoomGlTest, AdvanceRendersTheCurrentStepThenStepsEveryStarted20Ms) {
    RotoZoom roto(_engine.get(), "tiles/tile.raw");
    roto.Advance();
    EXPECT_EQ(CellsNotShowing([](int, int) { return std::pair{0, 0}; }), 0) << "zoom 0 on the first call";
    EXPECT_EQ(roto.Angle(), 0) << "no step on the first call";

    struct Call {
        uint64_t at;
        int32_t angle;
        int32_t zoom;
    };
    // 45 ms after the mark: 3 steps, the mark moves to +60; 10 ms later none; then one each.
    for (const Call call : {Call{5045, 253, 3}, Call{5055, 253, 3}, Call{5060, 253, 3}, Call{5061, 252, 4},
                            Call{5080, 252, 4}, Call{5100, 251, 5}}) {
        _now = call.at;
        roto.Advance();
        EXPECT_EQ(roto.Angle(), call.angle) << "at " << call.at;
        EXPECT_EQ(roto.Zoom(), call.zoom) << "at " << call.at;
    }

    // Each call shows the state from before its own steps.
    AsciiEngine reference;
    RotoZoom expected(&reference, "tiles/tile.raw");
    expected.Render(roto.RotateTable()[251], roto.RotateTable()[(251 + 128) & 255], roto.ZoomTable()[5]);
    _now = 5200;
    roto.Advance();
    EXPECT_TRUE(_engine->_cells == reference._cells);
    EXPECT_EQ(roto.Angle(), 246);
}

TEST_F(RotoZoomGlTest, StepsCountAcrossTheWrapOfTheLow32BitsAndTheMarkIsShared) {
    _now = 0xFFFFFFF0ull;
    RotoZoom first(_engine.get(), "tiles/tile.raw");
    first.Advance();
    _now = 0x100000010ull;
    first.Advance();
    EXPECT_EQ(first.Angle(), 254) << "32 ms across the wrap are two steps";

    // A second roto-zoomer goes on from the mark the first one left: 0xFFFFFFF0 + 40 wraps to 0x18.
    RotoZoom second(_engine.get(), "tiles/tile.raw");
    _now = 0x100000018ull;
    second.Advance();
    EXPECT_EQ(second.Angle(), 0) << "no step until the shared mark is passed";
    _now = 0x100000019ull;
    second.Advance();
    EXPECT_EQ(second.Angle(), 255);
}

}  // namespace
