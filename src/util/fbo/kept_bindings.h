#pragma once

#include <GL/glew.h>

// The bindings that building attachments moves: the draw and read framebuffers, the renderbuffer,
// the active texture unit and its 2D and multisample textures. They are put back on destruction,
// so that an FBO made or resized inside a frame leaves the frame's target bound.
class KeptBindings {
public:
    KeptBindings();
    ~KeptBindings();
    KeptBindings(const KeptBindings&) = delete;
    KeptBindings& operator=(const KeptBindings&) = delete;

private:
    GLint _drawFramebuffer = 0;
    GLint _readFramebuffer = 0;
    GLint _renderbuffer = 0;
    GLint _activeTexture = GL_TEXTURE0;
    GLint _texture2d = 0;
    GLint _texture2dMultisample = 0;
};
