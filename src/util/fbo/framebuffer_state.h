#pragma once

#include <array>
#include <cstdint>

#include <GL/glew.h>

// What binding a framebuffer replaces: the framebuffer binding, every draw buffer, the read
// buffer and the viewport.
struct FramebufferState {
    static constexpr int32_t kMaxDrawBuffers = 16;

    GLint framebuffer = 0;
    std::array<GLenum, kMaxDrawBuffers> drawBuffers{};
    int32_t drawBufferCount = 0;
    GLenum readBuffer = GL_NONE;
    std::array<GLint, 4> viewport{};

    // Reads the current state, draw buffers 0 to max_draw_buffers - 1.
    static FramebufferState Capture(int32_t max_draw_buffers);
    // Binds the framebuffer for drawing and reading and sets the buffers and the viewport again.
    void Restore() const;
};
