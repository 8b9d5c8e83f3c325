#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/render_target.h"
#include "support/scoped_work_dir.h"
#include "util/ascii/asciiengine.h"
#include "util/fbo/fbo.h"

// The 16 palette colours, by index.
inline constexpr glm::u8vec4 kPalette[16] = {
    {0, 0, 0, 255},       {0, 0, 128, 255},   {0, 128, 0, 255},   {0, 128, 128, 255},
    {128, 0, 0, 255},     {128, 0, 128, 255}, {128, 128, 0, 255}, {192, 192, 192, 255},
    {128, 128, 128, 255}, {0, 0, 255, 255},   {0, 255, 0, 255},   {0, 255, 255, 255},
    {255, 0, 0, 255},     {255, 0, 255, 255}, {255, 255, 0, 255}, {255, 255, 255, 255},
};

// The engine's 640 x 600 picture as read back, addressed from the top left like the cells.
struct AsciiPicture {
    std::vector<glm::u8vec4> pixels;  // bottom row first, as read

    glm::u8vec4 At(int x, int y_from_top) const {
        return pixels[static_cast<size_t>((AsciiEngine::kPictureHeight - 1 - y_from_top) * AsciiEngine::kPictureWidth +
                                          x)];
    }
};

// GL tests of the renderer and its feeders run in a folder holding the renderer's shader files,
// read as loose assets; the clear colour is black.
class AsciiGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        for (const char* name : {"data/util/ascii/asciiengine.vert", "data/util/ascii/asciiengine.frag"}) {
            std::ifstream in(std::string(ZORVANE_SOURCE_DIR) + "/" + name, std::ios::binary);
            _dir.Write(name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    static AsciiPicture Picture(AsciiEngine& engine) {
        engine._fbo->Bind(false);
        AsciiPicture picture{ReadPixels(0, 0, AsciiEngine::kPictureWidth, AsciiEngine::kPictureHeight)};
        engine._fbo->Unbind();
        return picture;
    }

    static void SetCell(AsciiEngine& engine, int column, int row, uint8_t character, uint8_t foreground,
                        uint8_t background) {
        engine._cells[AsciiEngine::kCharacterPlane][row][column] = character;
        engine._cells[AsciiEngine::kForegroundPlane][row][column] = foreground;
        engine._cells[AsciiEngine::kBackgroundPlane][row][column] = background;
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _loose;
};
