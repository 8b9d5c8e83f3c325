/*
 * Saves and puts back the framebuffer state that drawing into another target changes. Capture
 * copies into a value the framebuffer binding, up to kMaxDrawBuffers draw buffers, the read buffer
 * and the viewport. Restore binds that framebuffer and sets the buffers and the viewport again, so
 * the two calls bracket any drawing that rebinds.
 */
#include "util/fbo/framebuffer_state.h"

#include <algorithm>

FramebufferState FramebufferState::Capture(int32_t max_draw_buffers) {
    FramebufferState state;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &state.framebuffer);
    // Clamped to 1..kMaxDrawBuffers: a limit of 0 or less still captures draw buffer 0, and a
    // larger limit cannot write past the end of drawBuffers.
    state.drawBufferCount = std::clamp(max_draw_buffers, 1, kMaxDrawBuffers);
    for (int32_t i = 0; i < state.drawBufferCount; ++i) {
        GLint buffer = GL_NONE;
        glGetIntegerv(GL_DRAW_BUFFER0 + i, &buffer);
        state.drawBuffers[static_cast<size_t>(i)] = static_cast<GLenum>(buffer);
    }
    GLint read_buffer = GL_NONE;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    state.readBuffer = static_cast<GLenum>(read_buffer);
    glGetIntegerv(GL_VIEWPORT, state.viewport.data());
    return state;
}

void FramebufferState::Restore() const {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    // Trailing GL_NONE buffers are what glDrawBuffers leaves anyway.
    int32_t used = drawBufferCount;
    while (used > 1 && drawBuffers[static_cast<size_t>(used - 1)] == GL_NONE) --used;
    // A single buffer goes through glDrawBuffer, which also takes the window's GL_BACK.
    if (used == 1) {
        glDrawBuffer(drawBuffers[0]);
    } else {
        glDrawBuffers(used, drawBuffers.data());
    }
    glReadBuffer(readBuffer);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
