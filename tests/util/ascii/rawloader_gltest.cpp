/*
 * Loads raw one-byte-per-pixel images from a temporary directory with RawLoader, and checks Draw
 * against the engine's 80 by 50 cell planes. Draw(x, y) shows the image window that starts at
 * pixel (x, y). Each pixel whose remapped colour is non-zero becomes character 219 in that
 * foreground colour on background 0. Colour 0 and positions outside the image leave the cell as it
 * was. The tests also check that a file shorter than width times height, or an impossible size,
 * ends the process with exit code 1 and a fatal message.
 */
#include "util/ascii/rawloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"
#include "util/ascii/ascii_gl_fixture.h"
#include "util/ascii/colour_remap.h"

namespace {

using ::testing::ContainsRegex;

// Source path that FatalMessageRegex combines with each expected fatal message.
constexpr const char* kSource = "src/util/ascii/rawloader.cpp";
constexpr uint8_t kMarker = 7;

// File byte of image pixel (x, y): every value 0 to 15 and some above.
uint8_t FileByte(int x, int y) { return static_cast<uint8_t>((x * 3 + y * 5) % 21 == 0 ? 0x19 : (x + 2 * y) % 16); }

std::string Image(int width, int height) {
    std::string bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) bytes += static_cast<char>(FileByte(x, y));
    }
    return bytes;
}

class RawLoaderGlTest : public AsciiGlTest {
protected:
    void SetUp() override {
        AsciiGlTest::SetUp();
        _engine = std::make_unique<AsciiEngine>();
    }

    void FillWithMarker() {
        for (auto& plane : _engine->_cells) {
            for (auto& row : plane) row.fill(kMarker);
        }
    }

    std::unique_ptr<AsciiEngine> _engine;
};

TEST_F(RawLoaderGlTest, FileColoursAreSwappedIntoPaletteColours) {
    struct Case {
        uint8_t file;
        uint8_t palette;
    };
    const Case cases[] = {{1, 4},
                          {4, 1},
                          {9, 12},
                          {3, 6},
                          {12, 9},
                          {0, 0},
                          {2, 2},
                          {5, 5},
                          {7, 7},
                          {8, 8},
                          {10, 10},
                          {13, 13},
                          {15, 15},
                          // Bytes past 15 keep their low four bits first.
                          {0x19, 12},
                          {0xF1, 4},
                          {0x10, 0}};
    std::string bytes;
    for (const Case& c : cases) bytes += static_cast<char>(c.file);
    // A single row as wide as the case list, so file byte i lands in cell column i of row 0.
    RawLoader loader(_engine.get(), _dir.Write("raw/row.raw", bytes), static_cast<int32_t>(bytes.size()), 1);
    FillWithMarker();
    loader.Draw(0, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "file byte " << int(cases[i].file));
        if (cases[i].palette == 0) {
            EXPECT_EQ(_engine->_cells[AsciiEngine::kCharacterPlane][0][i], kMarker) << "colour 0 is transparent";
        } else {
            EXPECT_EQ(_engine->_cells[AsciiEngine::kCharacterPlane][0][i], 219);
            EXPECT_EQ(_engine->_cells[AsciiEngine::kForegroundPlane][0][i], cases[i].palette);
            EXPECT_EQ(_engine->_cells[AsciiEngine::kBackgroundPlane][0][i], 0);
        }
    }
}

TEST_F(RawLoaderGlTest, DrawShowsTheWindowOfTheImageAndLeavesEverythingElse) {
    constexpr int kWidth = 100;
    constexpr int kHeight = 60;
    RawLoader loader(_engine.get(), _dir.Write("raw/image.raw", Image(kWidth, kHeight)), kWidth, kHeight);
    struct Offset {
        int32_t x;
        int32_t y;
    };
    // Covers both corners, windows lying fully past each edge (100, 60, -80, -50), the int32
    // extremes, and (-79, -49), where only cell (79, 49) shows image pixel (0, 0).
    const Offset offsets[] = {
        {0, 0},   {-10, 0}, {0, -7},      {20, 10},     {50, 30},           {99, 59},           {100, 0},  {0, 60},
        {-80, 0}, {0, -50}, {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {-79, -49}};
    for (const Offset& offset : offsets) {
        SCOPED_TRACE(testing::Message() << "Draw(" << offset.x << ", " << offset.y << ")");
        FillWithMarker();
        loader.Draw(offset.x, offset.y);
        int wrong = 0;
        for (int row = 0; row < 50; ++row) {
            for (int column = 0; column < 80; ++column) {
                // The expected position is computed in 64 bits, so INT_MIN and INT_MAX offsets
                // cannot overflow in the test itself.
                const int64_t x = int64_t{column} + offset.x;
                const int64_t y = int64_t{row} + offset.y;
                const bool inside = x >= 0 && x < kWidth && y >= 0 && y < kHeight;
                const uint8_t colour =
                    inside ? remap_ascii_colour(FileByte(static_cast<int>(x), static_cast<int>(y))) : 0;
                const bool block = colour != 0;
                wrong += _engine->_cells[AsciiEngine::kCharacterPlane][row][column] != (block ? 219 : kMarker);
                wrong += _engine->_cells[AsciiEngine::kForegroundPlane][row][column] != (block ? colour : kMarker);
                wrong += _engine->_cells[AsciiEngine::kBackgroundPlane][row][column] != (block ? 0 : kMarker);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // The image's pixel (0, 0) reaches grid column 10 when drawn at x = -10.
    FillWithMarker();
    loader.Draw(-10, 0);
    // Cell 11 shows pixel 1, since 11 - 10 = 1. Cell 9 maps to pixel -1, which is outside the
    // image, so it keeps kMarker.
    EXPECT_EQ(_engine->_cells[AsciiEngine::kForegroundPlane][0][11], remap_ascii_colour(FileByte(1, 0)));
    EXPECT_EQ(_engine->_cells[AsciiEngine::kCharacterPlane][0][9], kMarker);
}

TEST_F(RawLoaderGlTest, FilesOfTheImageSizeOrLongerLoadAndShorterOnesEndTheRun) {
    {
        // The exact-size file must load without a fatal exit. The longer one carries a 51st row,
        // which must not shift the pixels drawn at width 80.
        RawLoader exact(_engine.get(), _dir.Write("raw/exact.raw", Image(80, 50)), 80, 50);
        RawLoader longer(_engine.get(), _dir.Write("raw/longer.raw", Image(80, 51)), 80, 50);
        FillWithMarker();
        longer.Draw(0, 0);
        EXPECT_EQ(_engine->_cells[AsciiEngine::kForegroundPlane][49][79], remap_ascii_colour(FileByte(79, 49)));
    }
    _dir.Write("raw/short.raw", Image(80, 50).substr(1));
    _dir.Write("raw/tiny.raw", "0123");
    struct FatalCase {
        const char* label;
        int32_t width;
        int32_t height;
        const char* file;
        const char* message;
    };
    const FatalCase cases[] = {
        {"one byte short", 80, 50, "raw/short.raw", "File raw/short.raw is only 3999 bytes, expected 80x50 image!"},
        // 65536 x 65536 is 0 in 32 bits.
        {"size that wraps in 32 bits", 65536, 65536, "raw/tiny.raw",
         "File raw/tiny.raw is only 4 bytes, expected 65536x65536 image!"},
        {"negative width", -1, 50, "raw/tiny.raw", "Failed to allocate memory for RawLoader"},
        {"negative height", 80, INT_MIN, "raw/tiny.raw", "Failed to allocate memory for RawLoader"},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case runs in a child process. Stdout and message boxes are sent to stderr so the
        // fatal text reaches the regex, and the child must exit with code 1.
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                RawLoader loader(_engine.get(), c.file, c.width, c.height);
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, c.message)));
    }
}

}  // namespace
