#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "util/texture/texture.h"

class FBO;
class ShaderProgram;

// A text-mode screen: 80 x 50 cells, each a code page 437 character with a foreground and a
// background colour out of 16. Render turns the cells into a 640 x 600 picture (8 x 12 pixels a
// cell) in a framebuffer object that every engine shares, and can then draw it to the screen.
class AsciiEngine {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 50;
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 12;
    static constexpr int kPictureWidth = kColumns * kCellWidth;
    static constexpr int kPictureHeight = kRows * kCellHeight;
    // The planes of _cells.
    static constexpr int kCharacterPlane = 0;
    static constexpr int kForegroundPlane = 1;
    static constexpr int kBackgroundPlane = 2;

    using Plane = std::array<std::array<uint8_t, kColumns>, kRows>;

    // Needs the OpenGL context: it builds its textures and program at once.
    AsciiEngine();
    ~AsciiEngine();
    AsciiEngine(const AsciiEngine&) = delete;
    AsciiEngine& operator=(const AsciiEngine&) = delete;

    // Draws the cells into _fbo; with to_screen the picture then goes into _viewport of the
    // framebuffer bound before the call. The clear colour in force shows through (added).
    void Render(bool to_screen);

private:
    // Members stand in the order they are built; the program goes first and the chart last.
    Texture _chart;
    Texture _frame;

public:
    // The picture is its first colour texture.
    std::shared_ptr<FBO> _fbo;

private:
    std::unique_ptr<ShaderProgram> _shader;

public:
    // [plane][row][column], row 0 at the top: characters, foreground and background colour indices
    // (0 to 15). Written by the users; only the constructor clears them.
    std::array<Plane, 3> _cells{};
    // x, y, width, height of the on-screen rectangle, in pixels of the framebuffer bound at Render.
    std::array<int32_t, 4> _viewport{1, 1, 1, 1};
};

// Live engines; the last one to go releases the shared framebuffer object.
extern int32_t ascii_engine_instances;
// The framebuffer object all engines draw into; empty while no engine lives. Never destroyed: an
// engine held in a static lets go of it while the process ends.
extern std::shared_ptr<FBO>& ascii_engine_fbo;
