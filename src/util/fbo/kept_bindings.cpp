/*
 * Keeps the bindings that building attachments changes. The constructor reads the draw and read
 * framebuffers, the renderbuffer, the active texture unit and that unit's 2D and multisample
 * textures. The destructor binds them again, and Alive sends back 0 for any object deleted in
 * between.
 */
#include "util/fbo/kept_bindings.h"

namespace {

// A name deleted meanwhile (an attachment the resize replaced) goes back as 0: binding it again
// would make a new, empty object of that name.
GLuint Alive(GLint name, GLboolean (*exists)(GLuint)) {
    const auto id = static_cast<GLuint>(name);
    // Name 0 is returned without asking GL, because binding 0 only unbinds.
    return id != 0 && exists(id) == GL_TRUE ? id : 0;
}

GLboolean IsFramebuffer(GLuint id) { return glIsFramebuffer(id); }
GLboolean IsRenderbuffer(GLuint id) { return glIsRenderbuffer(id); }
GLboolean IsTexture(GLuint id) { return glIsTexture(id); }

}  // namespace

KeptBindings::KeptBindings() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &_readFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &_renderbuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &_activeTexture);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &_texture2d);
    glGetIntegerv(GL_TEXTURE_BINDING_2D_MULTISAMPLE, &_texture2dMultisample);
}

KeptBindings::~KeptBindings() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Alive(_drawFramebuffer, IsFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Alive(_readFramebuffer, IsFramebuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, Alive(_renderbuffer, IsRenderbuffer));
    // Set before the two texture binds, so they land on the same unit whose bindings the
    // constructor read.
    glActiveTexture(static_cast<GLenum>(_activeTexture));
    glBindTexture(GL_TEXTURE_2D, Alive(_texture2d, IsTexture));
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, Alive(_texture2dMultisample, IsTexture));
}
