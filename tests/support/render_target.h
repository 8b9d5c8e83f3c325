#pragma once

#include <cstdint>
#include <vector>

#include <GL/glew.h>
#include <glm/vec4.hpp>

// An RGBA8 framebuffer object to draw into; while bound it is the draw and read target and the
// viewport covers it. Unbinding returns to the back buffer with the viewport given.
class RenderTarget {
public:
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void Bind() const;
    static void BindBackBuffer(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    int _width;
    int _height;
    GLuint _framebuffer = 0;
    GLuint _colour = 0;
};

// The RGBA8 pixels of a rectangle of the current read framebuffer, bottom row first.
std::vector<glm::u8vec4> ReadPixels(int x, int y, int width, int height);
// Unsigned bytes are what the comparisons need: a channel within one step of 255 * expected.
bool PixelNear(const glm::u8vec4& pixel, const glm::vec4& expected, int tolerance = 1);
