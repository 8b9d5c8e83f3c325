#pragma once

#include <cstdint>

#include <GL/glew.h>

class Texture;

namespace Effects {

// Gives a plain 2D texture for any picture an owner hands an effect: a multisampled texture cannot
// be read through a sampler2D (it reads black), so its samples are first resolved into a
// single-sample copy of the same size and format that this object keeps.
class SampleResolver {
public:
    SampleResolver() = default;
    ~SampleResolver();
    SampleResolver(const SampleResolver&) = delete;
    SampleResolver& operator=(const SampleResolver&) = delete;

    // The texture to bind as GL_TEXTURE_2D: the picture itself when it has no samples, else the
    // resolved copy. The caller's framebuffer bindings and active texture unit stay as they were.
    GLuint Resolve(const Texture& picture);

private:
    void Prepare(int32_t width, int32_t height, GLenum internal_format);

    GLuint _read_framebuffer = 0;
    GLuint _draw_framebuffer = 0;
    GLuint _resolved = 0;
    int32_t _width = 0;
    int32_t _height = 0;
    GLenum _internal_format = 0;
};

}  // namespace Effects
