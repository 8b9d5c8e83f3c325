/*
 * Checks the built-in chart picture, decoded once per suite by the engine's image loader, against
 * the layout the renderer reads from it. The 640 x 120 picture is a grid of 80 x 10 cells of 8 x
 * 12 pixels. Codes 0–255 fill rows 0–3 in order, and their inverses take the same places in rows
 * 4–7. The 16 palette swatches start row 8, and the rest of rows 3, 7, 8 and 9 from column 16 on
 * is black. The helpers turn a code into its cell and compare pixels with exact palette colours,
 * which the first test proves are the only colours present.
 */
#include "util/ascii/ascii_chart.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>
#include <string>

#include "util/texture/image_loader.h"
#include "util/texture/texture.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Only these colours may appear; black at index 0 and white at index 15 are the glyph colours.
constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};
constexpr Rgb kBlack = kPalette[0];
constexpr Rgb kWhite = kPalette[15];

// The chart decoded top row first, as the file holds it.
class AsciiChartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Decoded once for the whole suite; every helper below reads this static texture.
        _chart = new Texture;
        load_image_from_memory(*_chart, "asciichart.png",
                               std::span<const unsigned char>(ascii_chart_png, ascii_chart_png_size), false);
    }
    static void TearDownTestSuite() {
        delete _chart;
        _chart = nullptr;
    }

    static Rgb Pixel(int x, int y) {
        // Four bytes per pixel in rows of 640, which the first test asserts; e.g. pixel (1, 1)
        // starts at byte (640 + 1) * 4 = 2564, and the alpha byte is skipped.
        const size_t i = static_cast<size_t>((y * 640 + x) * 4);
        return {_chart->imageData[i], _chart->imageData[i + 1], _chart->imageData[i + 2]};
    }
    // Cell (column, row) of the chart, pixel (x, y) inside it from its top left.
    static Rgb CellPixel(int column, int row, int x, int y) { return Pixel(column * 8 + x, row * 12 + y); }
    // Code 219 lies in cell column 59, row 2; a pixel counts as lit only when it is exactly white.
    static bool Lit(int code, int x, int y) { return CellPixel(code % 80, code / 80, x, y) == kWhite; }
    static int LitCount(int code) {
        int count = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 8; ++x) count += Lit(code, x, y);
        }
        return count;
    }
    static bool CellIs(int column, int row, const Rgb& colour) {
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (CellPixel(column, row, x, y) != colour) return false;
            }
        }
        return true;
    }

    static Texture* _chart;
};

Texture* AsciiChartTest::_chart = nullptr;

TEST_F(AsciiChartTest, IsAnOpaqueRgbaPictureOfThePaletteColoursOnly) {
    ASSERT_EQ(_chart->width, 640);
    ASSERT_EQ(_chart->height, 120);
    ASSERT_EQ(_chart->bpp, 32);
    const std::set<Rgb> palette(kPalette.begin(), kPalette.end());
    int strays = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 640; ++x) {
            // A pixel adds one stray for a colour outside the palette and another for an alpha
            // other than 255.
            strays += palette.count(Pixel(x, y)) == 0;
            strays += _chart->imageData[static_cast<size_t>((y * 640 + x) * 4 + 3)] != 255;
        }
    }
    EXPECT_EQ(strays, 0);
}

TEST_F(AsciiChartTest, HoldsTheGlyphsTheirInversesAndTheSwatchesWhereTheRendererLooks) {
    for (int code = 0; code < 256; ++code) {
        int mismatches = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 8; ++x) {
                const Rgb plain = CellPixel(code % 80, code / 80, x, y);
                const Rgb inverse = CellPixel(code % 80, 4 + code / 80, x, y);
                mismatches += plain != kBlack && plain != kWhite;
                // A plain glyph pixel must be black or white and its inverse the opposite, except
                // for the space (32), whose inverse is all black.
                mismatches += code == 32 ? inverse != kBlack : inverse != (plain == kWhite ? kBlack : kWhite);
            }
        }
        EXPECT_EQ(mismatches, 0) << "code " << code;
    }
    // Row 8 holds the swatches; columns 16–79 of rows 3 and 7 (past code 255 and its inverse) and
    // of rows 8 and 9 stay black.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(CellIs(i, 8, kPalette[static_cast<size_t>(i)])) << "swatch " << i;
    for (int column = 16; column < 80; ++column) {
        for (const int row : {3, 7, 8, 9}) EXPECT_TRUE(CellIs(column, row, kBlack)) << column << ", " << row;
    }
}

TEST_F(AsciiChartTest, BlanksBlocksAndShadesCoverTheirShareOfTheCell) {
    struct Case {
        int code;
        int lit;
    };
    // Out of 96 pixels per cell: the full block lights 96, the half blocks 48, and the shades a
    // quarter, a half and three quarters.
    for (const Case c : {Case{0, 0}, Case{32, 0}, Case{255, 0}, Case{219, 96}, Case{220, 48}, Case{221, 48},
                         Case{222, 48}, Case{223, 48}, Case{176, 24}, Case{177, 48}, Case{178, 72}}) {
        EXPECT_EQ(LitCount(c.code), c.lit) << "code " << c.code;
    }
    for (int x = 0; x < 8; ++x) {
        EXPECT_TRUE(Lit(220, x, 11) && !Lit(220, x, 0)) << "lower half";
        EXPECT_TRUE(Lit(223, x, 0) && !Lit(223, x, 11)) << "upper half";
    }
    for (int y = 0; y < 12; ++y) {
        EXPECT_TRUE(Lit(221, 0, y) && !Lit(221, 7, y)) << "left half";
        EXPECT_TRUE(Lit(222, 7, y) && !Lit(222, 0, y)) << "right half";
    }
    // A shade repeats every 4 x 2 pixels, which divides the cell, so neighbouring cells continue it.
    for (const int code : {176, 177, 178}) {
        int breaks = 0;
        for (int y = 0; y < 12; ++y) {
            // Each pixel must equal the one at (x % 4, y % 2) in the first tile; 8 and 12 are
            // multiples of 4 and 2.
            for (int x = 0; x < 8; ++x) breaks += Lit(code, x, y) != Lit(code, x % 4, y % 2);
        }
        EXPECT_EQ(breaks, 0) << "code " << code;
    }
}

// What a box-drawing glyph has on one edge: nothing, a single line or a double line.
enum Arm { kNone = 0, kSingle = 1, kDouble = 2, kBroken = 3 };

TEST_F(AsciiChartTest, BoxDrawingLinesMeetTheCellEdgesWhereTheirNeighboursContinueThem) {
    const auto edge = [](int code, bool vertical_edge, int at) {
        std::set<int> lit;
        // A vertical edge is a column of 12 pixels and a horizontal edge a row of 8; at picks
        // which column or row.
        for (int i = 0; i < (vertical_edge ? 12 : 8); ++i) {
            if (vertical_edge ? Lit(code, at, i) : Lit(code, i, at)) lit.insert(i);
        }
        // Horizontal lines cross the left and right edges at row 5 (double: 4 and 6), vertical
        // lines the top and bottom edges at column 3 (double: 2 and 4).
        const int centre = vertical_edge ? 5 : 3;
        if (lit.empty()) return kNone;
        // E.g. on a left edge {5} is single, {4, 6} is double, and {4, 5} or {3} is broken.
        if (lit == std::set<int>{centre}) return kSingle;
        if (lit == std::set<int>{centre - 1, centre + 1}) return kDouble;
        return kBroken;
    };
    struct Case {
        int code;
        Arm up, down, left, right;
    };
    const Case cases[] = {
        {179, kSingle, kSingle, kNone, kNone},     {186, kDouble, kDouble, kNone, kNone},
        {196, kNone, kNone, kSingle, kSingle},     {205, kNone, kNone, kDouble, kDouble},
        {197, kSingle, kSingle, kSingle, kSingle}, {206, kDouble, kDouble, kDouble, kDouble},
        {218, kNone, kSingle, kNone, kSingle},     {201, kNone, kDouble, kNone, kDouble},
        {216, kSingle, kSingle, kDouble, kDouble}, {215, kDouble, kDouble, kSingle, kSingle},
        {181, kSingle, kSingle, kDouble, kNone},   {211, kDouble, kNone, kNone, kSingle},
    };
    for (const Case& c : cases) {
        // Top and bottom are rows 0 and 11, left and right are columns 0 and 7.
        EXPECT_EQ(edge(c.code, false, 0), c.up) << "top of " << c.code;
        EXPECT_EQ(edge(c.code, false, 11), c.down) << "bottom of " << c.code;
        EXPECT_EQ(edge(c.code, true, 0), c.left) << "left of " << c.code;
        EXPECT_EQ(edge(c.code, true, 7), c.right) << "right of " << c.code;
    }
    // Every box-drawing glyph ends its lines on the edges in one of the three ways only.
    for (int code = 179; code <= 218; ++code) {
        for (const auto& [vertical_edge, at] : {std::pair{false, 0}, {false, 11}, {true, 0}, {true, 7}})
            EXPECT_NE(edge(code, vertical_edge, at), kBroken) << "code " << code;
        EXPECT_GT(LitCount(code), 0);
    }
    // The inside of a double corner stays open: the two lines of 201 do not touch at the centre.
    EXPECT_FALSE(Lit(201, 3, 5));
    // (2, 4) is where the outer lines meet and (4, 6) where the inner lines meet.
    EXPECT_TRUE(Lit(201, 2, 4) && Lit(201, 4, 6));
}

}  // namespace
