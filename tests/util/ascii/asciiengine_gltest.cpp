/*
 * Renders cells through AsciiEngine and compares the read-back picture with the chart and palette
 * pixel by pixel. Tests write the character, foreground and background planes directly with the
 * fixture's SetCell. They call Render(false) to draw into the framebuffer all engines share, and
 * read it top-down with Picture. Render(true) instead draws the picture into the viewport of
 * whatever framebuffer is bound. ChartGlyphs decodes the same chart, so each pixel's expected
 * colour comes from the glyph itself. Later tests follow the shared framebuffer and the instance
 * count through engines made and destroyed, down to the fatal exit when that count goes negative.
 */
#include "util/ascii/asciiengine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "util/ascii/ascii_chart.h"
#include "util/ascii/ascii_gl_fixture.h"
#include "util/texture/image_loader.h"
#include "util/texture/texture.h"

namespace {

using ::testing::ContainsRegex;

// 80 columns of 8 pixels and 50 rows of 12, which the cell positions in the tests below rely on.
constexpr int kW = AsciiEngine::kPictureWidth;
constexpr int kH = AsciiEngine::kPictureHeight;

// Whether the chart has glyph pixel (x, y) (from the cell's top left) of the code lit.
class ChartGlyphs {
public:
    ChartGlyphs() {
        load_image_from_memory(_chart, "asciichart.png",
                               std::span<const unsigned char>(ascii_chart_png, ascii_chart_png_size), false);
    }
    // Reads only the red byte: chart pixels are black or white, so 255 means lit. Cells are found
    // as in the chart itself, 80 per row.
    bool Lit(int code, int x, int y) const {
        const int px = (code % 80) * 8 + x;
        const int py = (code / 80) * 12 + y;
        return _chart.imageData[static_cast<size_t>((py * _chart.width + px) * 4)] == 255;
    }

private:
    Texture _chart;
};

class AsciiEngineGlTest : public AsciiGlTest {
protected:
    // For the eye only, above the cells a test checks: a double frame with a title, single-line
    // boxes, blocks and shades, so that the saved picture shows whether lines join across cells.
    static void DrawReviewFrame(AsciiEngine& engine) {
        // The defaults draw white on dark blue.
        const auto put = [&](int column, int row, uint8_t character, uint8_t foreground = 15, uint8_t background = 1) {
            SetCell(engine, column, row, character, foreground, background);
        };
        // The frame fills rows 0–8; the glyph test's cells start at row 10, so the frame never
        // covers a checked cell.
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 80; ++column) put(column, row, 32);
        }
        for (int column = 1; column < 79; ++column) {
            put(column, 0, 205);
            put(column, 8, 205);
        }
        for (int row = 1; row < 8; ++row) {
            put(0, row, 186);
            put(79, row, 186);
        }
        put(0, 0, 201);
        put(79, 0, 187);
        put(0, 8, 200);
        put(79, 8, 188);
        const std::string title = " Zorvane text mode: code page 437 ";
        for (size_t i = 0; i < title.size(); ++i) put(static_cast<int>(2 + i), 0, static_cast<uint8_t>(title[i]), 14);
        // A single-line grid with tees and a cross, then a column of shades and blocks; twin is
        // the same grid in double lines with other blocks.
        const uint8_t box[5][9] = {{218, 196, 196, 194, 196, 196, 191, 32, 176},
                                   {179, 32, 32, 179, 32, 32, 179, 32, 177},
                                   {195, 196, 196, 197, 196, 196, 180, 32, 178},
                                   {179, 32, 32, 179, 32, 32, 179, 32, 219},
                                   {192, 196, 196, 193, 196, 196, 217, 32, 223}};
        const uint8_t twin[5][9] = {{201, 205, 205, 203, 205, 205, 187, 32, 220},
                                    {186, 32, 32, 186, 32, 32, 186, 32, 221},
                                    {204, 205, 205, 206, 205, 205, 185, 32, 222},
                                    {186, 32, 32, 186, 32, 32, 186, 32, 254},
                                    {200, 205, 205, 202, 205, 205, 188, 32, 3}};
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 9; ++column) {
                put(3 + column, 2 + row, box[row][column], 11);
                put(14 + column, 2 + row, twin[row][column], 10);
                // Three copies side by side, the last in black on light grey, so the lines are
                // seen on both dark and light backgrounds.
                put(25 + column, 2 + row, box[row][column], 0, 7);
            }
        }
        for (int column = 40; column < 76; ++column) {
            // (column − 40) / 12 is 0, 1 or 2, giving bands of 12 columns of codes 176, 177 and
            // 178.
            for (int row = 2; row < 7; ++row) put(column, row, static_cast<uint8_t>(176 + (column - 40) / 12), 12, 4);
        }
    }
};

TEST_F(AsciiEngineGlTest, CellZeroZeroIsTheTopLeftAndEachCellCoversEightByTwelvePixels) {
    AsciiEngine engine;
    // Full blocks show only their foreground, so each marked cell is one solid colour: (79, 49)
    // covers x ≥ 632, y ≥ 588, and (41, 7) covers x 328–335, y 84–95.
    SetCell(engine, 0, 0, 219, 12, 0);
    SetCell(engine, 79, 49, 219, 10, 0);
    SetCell(engine, 41, 7, 219, 9, 0);
    engine.Render(false);
    const AsciiPicture picture = Picture(engine);
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            glm::u8vec4 expected = kPalette[0];
            if (x < 8 && y < 12) expected = kPalette[12];
            if (x >= kW - 8 && y >= kH - 12) expected = kPalette[10];
            if (x / 8 == 41 && y / 12 == 7) expected = kPalette[9];
            // Only the first four failures are reported, but every wrong pixel is counted.
            if (picture.At(x, y) != expected && ++wrong < 5) ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(AsciiEngineGlTest, BlocksShowOnlyTheForegroundAndBlanksOnlyTheBackgroundInAllSixteenColours) {
    AsciiEngine engine;
    for (int i = 0; i < 16; ++i) {
        const auto index = static_cast<uint8_t>(i);
        const auto other = static_cast<uint8_t>(15 - i);
        // Row 0 holds full blocks in colour i; rows 1–3 hold codes 0, 32 and 255 on background i.
        // Each uses the other colour 15 − i, which never equals i, so a glyph drawn from the wrong
        // plane shows the wrong colour.
        SetCell(engine, i, 0, 219, index, other);
        SetCell(engine, i, 1, 0, other, index);
        SetCell(engine, i, 2, 32, other, index);
        SetCell(engine, i, 3, 255, other, index);
    }
    engine.Render(false);
    const AsciiPicture picture = Picture(engine);
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(testing::Message() << "colour " << i << ", cell row " << row);
            int matching = 0;
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 8; ++x) matching += picture.At(i * 8 + x, row * 12 + y) == kPalette[i];
            }
            EXPECT_EQ(matching, 96);
        }
    }
}

TEST_F(AsciiEngineGlTest, EveryGlyphIsDrawnPixelForPixelFromTheChartInItsColours) {
    AsciiEngine engine;
    for (int code = 0; code < 256; ++code) {
        const auto foreground = static_cast<uint8_t>(1 + code % 15);
        // The background lies 1–7 places past the foreground, so it never equals it; e.g. code 20
        // gives foreground 6 and background (6 + 1 + 6) % 16 = 13.
        const auto background = static_cast<uint8_t>((foreground + 1 + code % 7) % 16);
        SetCell(engine, code % 80, 10 + code / 80, static_cast<uint8_t>(code), foreground, background);
    }
    DrawReviewFrame(engine);
    engine.Render(false);
    const AsciiPicture picture = Picture(engine);
    SaveArtifactPng("ascii_engine_all_glyphs", kW, kH, picture.pixels);
    const ChartGlyphs chart;
    for (int code = 0; code < 256; ++code) {
        const int left = (code % 80) * 8;
        const int top = (10 + code / 80) * 12;
        const glm::u8vec4 foreground = kPalette[1 + code % 15];
        const glm::u8vec4 background = kPalette[(2 + code % 15 + code % 7) % 16];
        int wrong = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 8; ++x) {
                wrong += picture.At(left + x, top + y) != (chart.Lit(code, x, y) ? foreground : background);
            }
        }
        EXPECT_EQ(wrong, 0) << "code " << code;
    }
}

TEST_F(AsciiEngineGlTest, TheClearColourIsAddedToThePicture) {
    AsciiEngine engine;
    engine.Render(false);
    EXPECT_EQ(Picture(engine).At(320, 300), kPalette[0]) << "zero cells on black are black";

    SetCell(engine, 0, 0, 219, 9, 0);
    // Render adds the clear colour: 0.25 and 0.5 read back as 64 and 128.
    glClearColor(0.25f, 0.5f, 0.0f, 0.0f);
    engine.Render(false);
    const AsciiPicture picture = Picture(engine);
    EXPECT_EQ(picture.At(320, 300), glm::u8vec4(64, 128, 0, 255));
    // Cell (0, 0) is blue (0, 0, 255) plus the clear colour (64, 128, 0).
    EXPECT_EQ(picture.At(0, 0), glm::u8vec4(64, 128, 255, 255));
}

TEST_F(AsciiEngineGlTest, ToScreenDrawsThePictureIntoTheViewportOfTheBoundFramebuffer) {
    AsciiEngine engine;
    // Left half red, right half green: the picture is drawn through its filtered mip chain, so the
    // test looks at areas, not at glyph edges.
    for (int row = 0; row < 50; ++row) {
        for (int column = 0; column < 80; ++column) SetCell(engine, column, row, 219, column < 40 ? 12 : 10, 0);
    }
    // The screen is 20 pixels wider and 10 taller than the picture; rows read bottom first, so the
    // viewport's lower left corner is at (20, 10).
    RenderTarget screen(kW + 20, kH + 10);
    glClear(GL_COLOR_BUFFER_BIT);
    engine._viewport = {20, 10, kW, kH};
    engine.Render(true);
    const std::vector<glm::u8vec4> on_screen = ReadPixels(0, 0, kW + 20, kH + 10);
    int wrong = 0;
    for (int y = 0; y < kH + 10; ++y) {
        for (int x = 0; x < kW + 20; ++x) {
            glm::u8vec4 expected(0, 0, 0, 0);
            // Outside the viewport the fixture's clear colour remains, alpha 0 included.
            if (x >= 20 && y >= 10) expected = x - 20 < kW / 2 ? kPalette[12] : kPalette[10];
            // The two columns at the red and green seam are skipped, as filtering may blend them.
            if (x - 20 == kW / 2 - 1 || x - 20 == kW / 2) continue;
            if (on_screen[static_cast<size_t>(y * (kW + 20) + x)] != expected && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(AsciiEngineGlTest, BeforeTheViewportIsSetThePictureGoesIntoOnePixelAtOneOne) {
    AsciiEngine engine;
    for (int row = 0; row < 50; ++row) {
        for (int column = 0; column < 80; ++column) SetCell(engine, column, row, 219, 15, 0);
    }
    RenderTarget screen(4, 4);
    glClear(GL_COLOR_BUFFER_BIT);
    engine.Render(true);
    const std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, 4, 4);
    // Index 5 of the 4 x 4 read-back is x = 1, y = 1; every other pixel keeps the clear colour.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pixels[static_cast<size_t>(i)], i == 5 ? kPalette[15] : glm::u8vec4(0, 0, 0, 0)) << "pixel " << i;
    }
}

TEST_F(AsciiEngineGlTest, EnginesShareOneFramebufferAndTheLastToGoReleasesIt) {
    const int32_t before = ascii_engine_instances;
    auto first = std::make_unique<AsciiEngine>();
    auto second = std::make_unique<AsciiEngine>();
    EXPECT_EQ(ascii_engine_instances, before + 2);
    ASSERT_TRUE(first->_fbo);
    // Both engines point at one framebuffer, the same one the global holds, sized 640 x 600.
    EXPECT_EQ(first->_fbo, second->_fbo);
    EXPECT_EQ(ascii_engine_fbo, first->_fbo);
    EXPECT_EQ(first->_fbo->GetWidth(), kW);
    EXPECT_EQ(first->_fbo->GetHeight(), kH);

    // The later picture replaces the earlier one.
    SetCell(*first, 0, 0, 219, 12, 0);
    first->Render(false);
    EXPECT_EQ(Picture(*first).At(0, 0), kPalette[12]);
    // The second engine's empty cells redraw the shared picture black.
    second->Render(false);
    EXPECT_EQ(Picture(*first).At(0, 0), kPalette[0]);

    const std::weak_ptr<FBO> shared = first->_fbo;
    first.reset();
    // Releasing the first engine leaves the framebuffer alive; only the last one frees it and
    // empties the global.
    EXPECT_FALSE(shared.expired());
    second.reset();
    EXPECT_TRUE(shared.expired());
    EXPECT_FALSE(ascii_engine_fbo);
    EXPECT_EQ(ascii_engine_instances, before);

    AsciiEngine third;
    ASSERT_TRUE(third._fbo);
    EXPECT_EQ(ascii_engine_fbo, third._fbo);
    third.Render(false);
    EXPECT_EQ(Picture(third).At(0, 0), kPalette[0]);
}

// With the count forced to 0, the engine's end takes it to -1, which must print the fatal message
// and exit with code 1. Stdout and message boxes go to stderr, where EXPECT_EXIT looks.
TEST_F(AsciiEngineGlTest, ACountBelowZeroEndsTheRun) {
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            AsciiEngine engine;
            ascii_engine_instances = 0;
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex("src/util/ascii/asciiengine.cpp", "Negative ascii_engine_instances: -1")));
}

}  // namespace
