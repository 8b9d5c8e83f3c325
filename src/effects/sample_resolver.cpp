/*
 * Resolves multisampled textures into a single-sample copy by blitting between two framebuffers
 * the object owns. Resolve attaches the picture to the read framebuffer and blits into the draw
 * framebuffer, whose colour attachment is the copy Prepare made. A SavedBindings guard puts back
 * the caller's framebuffers, 2D texture and active unit when Resolve returns. The copy is reused
 * while size and format match and rebuilt otherwise, so one resolver suits one picture shape at a
 * time.
 */
#include "effects/sample_resolver.h"

#include "system/os_linux/gl_context.h"
#include "util/texture/texture.h"

namespace Effects {

namespace {

// Framebuffer and texture state that resolving touches, put back afterwards.
struct SavedBindings {
    GLint read_framebuffer = 0;
    GLint draw_framebuffer = 0;
    GLint active_texture = GL_TEXTURE0;
    GLint texture_2d = 0;

    SavedBindings() {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_framebuffer);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_framebuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_2d);
    }
    ~SavedBindings() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_framebuffer));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_framebuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_2d));
        glActiveTexture(static_cast<GLenum>(active_texture));
    }
    SavedBindings(const SavedBindings&) = delete;
    SavedBindings& operator=(const SavedBindings&) = delete;
};

}  // namespace

SampleResolver::~SampleResolver() {
    // Without a current context, the GL names cannot be deleted, so they are left as they are.
    if (!os::IsGLContextCurrent()) return;
    if (_resolved != 0) glDeleteTextures(1, &_resolved);
    if (_read_framebuffer != 0) glDeleteFramebuffers(1, &_read_framebuffer);
    if (_draw_framebuffer != 0) glDeleteFramebuffers(1, &_draw_framebuffer);
}

GLuint SampleResolver::Resolve(const Texture& picture) {
    // Single-sample pictures come back as they are: no GL state is touched and no copy is made.
    if (picture.samples == 0) return picture.GetId();
    // Covers every path below, because Prepare and the blit rebind both framebuffers and texture
    // unit 0.
    const SavedBindings saved;
    // FBO attachments record their format; anything else was made as 8-bit colour.
    Prepare(picture.width, picture.height, picture.internalFormat != 0 ? picture.internalFormat : GL_RGBA8);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _read_framebuffer);
    // The source is attached afresh on each call, since the picture may differ between calls while
    // the copy is kept.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, picture.GetId(), 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _draw_framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // Same rectangle on both sides, so the blit only resolves samples and never scales; Prepare
    // has just set _width and _height to the picture's size.
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return _resolved;
}

void SampleResolver::Prepare(int32_t width, int32_t height, GLenum internal_format) {
    // Framebuffer names are made on first use and kept for the object's life.
    if (_read_framebuffer == 0) glGenFramebuffers(1, &_read_framebuffer);
    if (_draw_framebuffer == 0) glGenFramebuffers(1, &_draw_framebuffer);
    // Example: a 1920 x 1080 RGBA8 picture resolved every frame makes the copy once; a switch to
    // 1280 x 720 deletes and remakes it.
    if (_resolved != 0 && width == _width && height == _height && internal_format == _internal_format) return;
    if (_resolved != 0) glDeleteTextures(1, &_resolved);
    _width = width;
    _height = height;
    _internal_format = internal_format;
    glGenTextures(1, &_resolved);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _resolved);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Immutable storage with one level, so a new size or format needs a new texture name; hence
    // the delete above.
    glTexStorage2D(GL_TEXTURE_2D, 1, _internal_format, _width, _height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _draw_framebuffer);
    // The copy stays attached to the draw framebuffer across calls, so Resolve only has to attach
    // the source.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _resolved, 0);
}

}  // namespace Effects
