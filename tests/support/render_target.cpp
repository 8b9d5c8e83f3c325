/*
 * Test helpers for drawing off screen: an RGBA8 colour-only framebuffer that binds itself, a way
 * back to the back buffer, a tightly packed pixel readback, and a comparison of a byte pixel with
 * a float colour.
 */
#include "support/render_target.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

RenderTarget::RenderTarget(int width, int height) : _width(width), _height(height) {
    // The caller's texture binding survives: tests often bind their texture first.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &_colour);
    glBindTexture(GL_TEXTURE_2D, _colour);
    // Nearest filtering with a single level leaves the texture complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A null pointer allocates storage without uploading anything; the contents stay undefined
    // until cleared or drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // Only colour is attached. With no depth buffer, depth testing in this target acts as if it
    // were off.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colour, 0);
    // An incomplete framebuffer fails the test, but construction carries on.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The constructor ends with the target bound and its viewport set, ready to draw.
    Bind();
}

RenderTarget::~RenderTarget() {
    // The default framebuffer is bound again before the objects are deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_colour);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
}

void RenderTarget::BindBackBuffer(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The draw and read buffers are set to GL_BACK explicitly, so later reads come from the back
    // buffer.
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glViewport(0, 0, width, height);
}

std::vector<glm::u8vec4> ReadPixels(int x, int y, int width, int height) {
    std::vector<glm::u8vec4> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Alignment 1 means rows carry no padding, matching the vector's exact width*height entries.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool PixelNear(const glm::u8vec4& pixel, const glm::vec4& expected, int tolerance) {
    for (int c = 0; c < 4; ++c) {
        // An expected 0.5 becomes 128, since lround rounds 127.5 away from zero; with tolerance 1,
        // bytes 127 to 129 pass.
        const int want = static_cast<int>(std::lround(expected[c] * 255.0f));
        if (std::abs(static_cast<int>(pixel[c]) - want) > tolerance) return false;
    }
    return true;
}
