#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <GL/glew.h>

#include "util/fbo/framebuffer_state.h"

class Texture;

// The attachment layouts an FBO is built with.
namespace FBOType {
// Depth renderbuffer, one mipmapped GL_RGBA8 colour texture.
inline constexpr int32_t Rgba8 = 1;
// Depth renderbuffer, three mipmapped GL_RGBA32F colour textures.
inline constexpr int32_t ThreeRgba32f = 2;
// Depth renderbuffer, one mipmapped GL_RGBA32F colour texture.
inline constexpr int32_t Rgba32f = 3;
// Depth texture, one mipmapped GL_RGBA8 colour texture.
inline constexpr int32_t DepthTextureRgba8 = 4;
// Depth renderbuffer, one GL_RGBA8 colour texture without mipmaps.
inline constexpr int32_t Rgba8NoMipmap = 5;
}  // namespace FBOType

// An off-screen render target: one depth attachment and one to three colour textures, all of one
// size, multisampled from 2 samples on. Bind and Unbind pair like a stack around the drawing.
// Making, resizing and dropping one leave the caller's framebuffers, renderbuffer and textures bound.
class FBO {
public:
    // samples above what the driver allows are brought down to its limit.
    FBO(int32_t width, int32_t height, int32_t type, int32_t samples);
    ~FBO();
    FBO(const FBO&) = delete;
    FBO& operator=(const FBO&) = delete;

    // Every attachment at the new size; sizes below 2 are ignored, an unchanged size costs nothing.
    void Resize(int32_t new_width, int32_t new_height);
    // Makes this the target of drawing and reading, over the whole viewport; clear also clears it.
    void Bind(bool clear);
    // Returns to what Bind found and regenerates the single-sample colour mip chains.
    void Unbind();
    // A target drawn once and only sampled afterwards gives back its depth renderbuffer, as big as
    // a colour level; drawing into it later has no depth to test against.
    void ReleaseDepthBuffer();
    void BindTexture(int n);
    void BindDepthTexture(int unit);
    // Blits colour into the framebuffer bound for drawing; the read binding stays on this FBO.
    void ResolveInto();
    // Colour texture 0 over the unit square through the current program, depth test off.
    void Draw();

    int32_t GetWidth() const { return _width; }
    int32_t GetHeight() const { return _height; }
    int32_t GetSamples() const { return _samples; }
    int32_t GetMaxDrawBuffers() const { return _maxDrawBuffers; }
    GLuint GetFramebuffer() const { return _framebuffer; }
    GLuint GetDepthBuffer() const { return _depthBuffer; }
    const std::shared_ptr<Texture>& GetDepthTexture() const { return _depthTexture; }
    const std::vector<std::shared_ptr<Texture>>& GetColorTextures() const { return _colorTextures; }
    bool IsBound() const { return _saved.framebuffer >= 0; }

private:
    bool Multisampled() const { return _samples >= 2; }
    GLenum AttachmentTarget() const { return Multisampled() ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D; }
    void AddDepthBuffer();
    void AddDepthTexture();
    void AddColorTexture(GLenum internal_format, bool mipmap);
    // A texture of the framebuffer's size and sample count; false when it could not be made.
    bool CreateAttachmentTexture(Texture& texture, const char* name, GLenum internal_format, bool mipmap);
    bool CheckStatus() const;

    int32_t _width;
    int32_t _height;
    int32_t _samples;
    int32_t _maxDrawBuffers = 0;
    GLuint _framebuffer = 0;
    GLuint _depthBuffer = 0;
    std::shared_ptr<Texture> _depthTexture;
    std::vector<std::shared_ptr<Texture>> _colorTextures;
    // framebuffer -1: not bound.
    FramebufferState _saved{.framebuffer = -1};
};
