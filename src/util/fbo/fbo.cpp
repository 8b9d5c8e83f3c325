/*
 * Creates and manages an off-screen framebuffer whose attachments follow an FBOType value. The
 * constructor clamps the sample count, demands three draw buffers from the driver, then adds a
 * depth renderbuffer or texture and the colour textures while its own framebuffer is bound. Bind
 * saves the caller's framebuffer state into _saved and Unbind restores it; _saved.framebuffer is
 * -1 whenever the FBO is not bound. Resize and ReleaseDepthBuffer rebind this framebuffer inside a
 * KeptBindings scope before touching attachments.
 */
#include "util/fbo/fbo.h"

#include "system/os_linux/gl_context.h"
#include "util/easydraw/easydraw.h"
#include "util/exit/exit.h"
#include "util/fbo/fbo_limits.h"
#include "util/fbo/kept_bindings.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

namespace {

constexpr int32_t kRequiredDrawBuffers = 3;

std::shared_ptr<Texture> make_fbo_texture() { return std::make_shared<Texture>(); }

// The FBO's own sample count: what the driver allows, said once in the log when it is less.
int32_t UsableSamples(int32_t requested) {
    // Below 2 means single-sample and needs no driver limit, so 0 and 1 come back unchanged.
    // Otherwise a request of 16 on a driver allowing 8 logs and gives 8.
    if (requested < 2) return requested;
    const int32_t limit = max_fbo_samples();
    const int32_t samples = clamp_sample_count(requested, limit);
    if (samples != requested)
        LogMsg("FBO: {} samples asked for, the driver allows {}; using {}", requested, limit, samples);
    return samples;
}

const char* StatusText(GLenum status) {
    switch (status) {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
            return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
            return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
            return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
        case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
            return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_FORMATS";
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
            return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
            return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
        case GL_FRAMEBUFFER_UNSUPPORTED:
            return "FBO error: GL_FRAMEBUFFER_UNSUPPORTED";
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
            return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
        default:
            return "FBO error: Unknown error ";
    }
}

}  // namespace

FBO::FBO(int32_t width, int32_t height, int32_t type, int32_t samples)
    : _width(width), _height(height), _samples(UsableSamples(samples)) {
    // Every type needs at least three, even those with one colour attachment; _maxDrawBuffers also
    // bounds AddColorTexture and the state Bind captures.
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &_maxDrawBuffers);
    if (_maxDrawBuffers < kRequiredDrawBuffers) {
        ExitMsgFmt(__FILE__, __LINE__,
                   "GL_MAX_DRAW_BUFFERS is {}, which just ain't gonna cut it. You must have {} for this ride.",
                   _maxDrawBuffers, kRequiredDrawBuffers);
    }
    // FBOs are also made inside a frame, the first time a pass runs.
    const KeptBindings kept;
    // Kept bound through the constructor, this framebuffer is what the Add methods attach to and
    // what CheckStatus checks.
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    switch (type) {
        case FBOType::Rgba8:
            AddDepthBuffer();
            AddColorTexture(GL_RGBA8, true);
            break;
        case FBOType::ThreeRgba32f:
            AddDepthBuffer();
            for (int i = 0; i < 3; ++i) AddColorTexture(GL_RGBA32F, true);
            break;
        case FBOType::Rgba32f:
            AddDepthBuffer();
            AddColorTexture(GL_RGBA32F, true);
            break;
        case FBOType::DepthTextureRgba8:
            AddDepthTexture();
            AddColorTexture(GL_RGBA8, true);
            break;
        case FBOType::Rgba8NoMipmap:
            AddDepthBuffer();
            AddColorTexture(GL_RGBA8, false);
            break;
        default:
            ExitMsg(__FILE__, __LINE__, "Unrecognized FBO type");
    }
    if (!CheckStatus()) ExitMsgFmt(__FILE__, __LINE__, "Failed to create FBO of size {}x{}!", _width, _height);
}

FBO::~FBO() {
    // An FBO held by a static may outlive the context; its textures then skip their GL calls too.
    if (!os::IsGLContextCurrent()) return;
    // Deleting unbinds this framebuffer where it is bound; the caller's own binding stays.
    if (_depthBuffer != 0) glDeleteRenderbuffers(1, &_depthBuffer);
    // Each texture goes only with its last shared_ptr, so one that a caller still holds from
    // GetColorTextures or GetDepthTexture outlives the FBO.
    _colorTextures.clear();
    glDeleteFramebuffers(1, &_framebuffer);
    _depthTexture.reset();
}

void FBO::AddDepthBuffer() {
    // Resize zeroes _depthBuffer before calling this again, so the check passes there.
    if (_depthBuffer != 0) ExitMsg(__FILE__, __LINE__, "Depth buffer already present!");
    glGenRenderbuffers(1, &_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
    // Multisampled attachments must share one sample count for the framebuffer to be complete, so
    // the renderbuffer takes _samples like the textures.
    if (Multisampled()) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT, _width, _height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, _width, _height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
}

bool FBO::CreateAttachmentTexture(Texture& texture, const char* name, GLenum internal_format, bool mipmap) {
    // The multisampled path hands size, samples, mip flag and format to CreateMultisampled and
    // sets none of the fields below itself.
    if (Multisampled()) return texture.CreateMultisampled(_width, _height, _samples, mipmap, internal_format);
    texture.name = name;
    texture.width = _width;
    texture.height = _height;
    texture.internalFormat = internal_format;
    texture.format = GL_RGBA;
    texture.bpp = 32;
    texture.mipmap = mipmap;
    return texture.Create();
}

void FBO::AddDepthTexture() {
    if (_depthTexture) ExitMsg(__FILE__, __LINE__, "Trying to add depth texture to an FBO that already has one!");
    _depthTexture = make_fbo_texture();
    Texture& depth = *_depthTexture;
    if (!CreateAttachmentTexture(depth, "FBO::depth_texture", GL_DEPTH_COMPONENT, false)) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to create {}x{} texture for FBO {} depth attachment", _width, _height,
                   _framebuffer);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, AttachmentTarget(), depth.GetId(), 0);
}

void FBO::AddColorTexture(GLenum internal_format, bool mipmap) {
    // n, the count before adding, is the new texture's index and attachment number: a third
    // texture gets n = 2 and GL_COLOR_ATTACHMENT2.
    const auto n = static_cast<int32_t>(_colorTextures.size());
    if (n >= _maxDrawBuffers) {
        ExitMsg(__FILE__, __LINE__,
                fmt::format("Tried to add more than {} color attachments, and GL_MAX_DRAW_BUFFERS is ", n) +
                    std::to_string(_maxDrawBuffers));
    }
    // Stored before it is created; a failed creation ends the process, so no half-made entry
    // survives.
    Texture& color = *_colorTextures.emplace_back(make_fbo_texture());
    if (!CreateAttachmentTexture(color, "FBO::texture", internal_format, mipmap)) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to create {}x{} texture for FBO {} color attachment {}", _width, _height,
                   _framebuffer, n);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(n), AttachmentTarget(),
                           color.GetId(), 0);
}

bool FBO::CheckStatus() const {
    // Checks whatever is bound to GL_FRAMEBUFFER, so every caller binds _framebuffer before
    // asking.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    LogVerbose("{}", StatusText(status));
    return false;
}

void FBO::Resize(int32_t new_width, int32_t new_height) {
    // Without non-power-of-two support, a 1000 x 600 request becomes 512 x 512.
    if (new_width < 2 || new_height < 2) return;
    const FboSize size = fbo_resize_size(new_width, new_height, GLEW_ARB_texture_non_power_of_two);
    if (size == FboSize{_width, _height}) return;
    // Windows are resized inside a frame, with its target bound.
    const KeptBindings kept;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _width = size.width;
    _height = size.height;
    if (_depthBuffer != 0) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &_depthBuffer);
        // Zeroed so that AddDepthBuffer's already-present check passes; it then allocates at the
        // new size and sample count and reattaches.
        _depthBuffer = 0;
        AddDepthBuffer();
    }
    const GLenum target = AttachmentTarget();
    if (_depthTexture) {
        // Each texture is detached before resizing and reattached with the id read afterwards, so
        // the attachment points at the resized storage.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, 0, 0);
        _depthTexture->Resize(_width, _height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, _depthTexture->GetId(), 0);
    }
    for (size_t i = 0; i < _colorTextures.size(); ++i) {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, 0, 0);
        _colorTextures[i]->Resize(_width, _height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, _colorTextures[i]->GetId(), 0);
    }
    // Unlike the constructor, an incomplete result is only logged, and the FBO keeps the new size.
    if (!CheckStatus()) LogVerbose("Failed to resize FBO to {}x{}", _width, _height);
}

void FBO::Bind(bool clear) {
    Assert(__FILE__, __LINE__, !IsBound());
    _saved = FramebufferState::Capture(_maxDrawBuffers);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // buffers has room for three entries, so more colour textures would overflow it; with
    // ThreeRgba32f the list is GL_COLOR_ATTACHMENT0 to GL_COLOR_ATTACHMENT2.
    if (_colorTextures.size() > static_cast<size_t>(kRequiredDrawBuffers)) {
        ExitMsgFmt(__FILE__, __LINE__, "Can only draw to {} buffers at a time here", kRequiredDrawBuffers);
    }
    GLenum buffers[kRequiredDrawBuffers];
    for (size_t i = 0; i < _colorTextures.size(); ++i) buffers[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    glDrawBuffers(static_cast<GLsizei>(_colorTextures.size()), buffers);
    glViewport(0, 0, _width, _height);
    if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
}

void FBO::Unbind() {
    // Without a Bind there is nothing to go back to.
    Assert(__FILE__, __LINE__, IsBound());
    _saved.Restore();
    // -1 marks the FBO unbound for IsBound and for the assertion in the next Bind.
    _saved.framebuffer = -1;
    for (size_t i = 0; i < _colorTextures.size(); ++i) {
        // Multisampled textures have no mip levels to generate.
        if (_colorTextures[i]->samples != 0) continue;
        BindTexture(static_cast<int>(i));
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // Leaves unit 0 active even when the loop bound nothing because every texture is multisampled.
    glActiveTexture(GL_TEXTURE0);
}

void FBO::ReleaseDepthBuffer() {
    // A no-op without a renderbuffer; once it is released, _depthBuffer stays 0, so a later Resize
    // does not bring it back.
    if (_depthBuffer == 0) return;
    const KeptBindings kept;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &_depthBuffer);
    _depthBuffer = 0;
}

void FBO::BindTexture(int n) {
    // Always on unit 0; n must name an existing colour texture.
    if (n < 0 || static_cast<size_t>(n) >= _colorTextures.size()) ExitMsg(__FILE__, __LINE__, "Invalid texture number");
    const Texture& texture = *_colorTextures[static_cast<size_t>(n)];
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(texture.GetTarget(), texture.GetId());
}

void FBO::BindDepthTexture(int unit) {
    if (!_depthTexture) ExitMsg(__FILE__, __LINE__, "No depth texture is created!");
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(_depthTexture->GetTarget(), _depthTexture->GetId());
}

void FBO::ResolveInto() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    // The rectangle is the same on both sides, so nothing is scaled; only colour is copied.
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void FBO::Draw() {
    // Pushing the depth-buffer attribute group lets glPopAttrib restore the depth test as the
    // caller had it.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    BindTexture(0);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
}
