#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <GL/glew.h>

// An OpenGL 2D texture with its description and, when it came from an image, its decoded pixels.
// The description fields may be filled by hand before Create; the GL object is the texture's own
// and goes with it. Shared through std::shared_ptr.
class Texture {
public:
    Texture() = default;
    // Mipmapped, repeating, linear.
    explicit Texture(const std::string& file);
    Texture(const std::string& file, bool mipmap, bool repeat);
    Texture(const std::string& file, bool mipmap, bool repeat, GLenum min_filter, GLenum mag_filter);
    // From raw pixels of 3 or 4 components, rows in the order given.
    Texture(const std::string& name, std::span<const uint8_t> data, int components, int width, int height, bool mipmap,
            bool repeat, GLenum min_filter, GLenum mag_filter);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads .jpg, .jpeg, .png, .bmp (bottom row first) or .hdr (top row first) and creates the GL
    // texture; any other extension is refused with a message box and ends the run.
    bool Load(const std::string& file, bool mipmap, bool repeat, GLenum min_filter, GLenum mag_filter);
    // The same for an encoded image already in memory, bottom row first.
    bool LoadFromMemory(const std::string& texture_name, std::span<const unsigned char> bytes, bool mipmap, bool repeat,
                        GLenum min_filter, GLenum mag_filter);
    // A multisampled texture that lives on the GPU only (framebuffer attachments).
    bool CreateMultisampled(int32_t texture_width, int32_t texture_height, int32_t sample_count, bool with_mipmap,
                            GLenum internal_format);
    // Creates the GL object from the fields and leaves it bound on the active unit.
    bool Create();
    // Re-creates a GPU-only texture at the new size, even an unchanged one.
    bool Resize(int32_t new_width, int32_t new_height);
    float GetAspectRatio() const;
    std::vector<uint8_t> get_image_data_flipped_vertically() const;
    // Replaces the whole picture of a 32-bit texture; leaves it bound on unit 0.
    void Update(std::span<const uint8_t> bytes);
    // The rectangle (x, y)..(x + w, y + h) with this texture on unit 0, through the current program,
    // depth test off.
    void Draw(float x, float y, float w, float h);

    GLuint GetId() const { return _id; }
    // GL_TEXTURE_2D_MULTISAMPLE for a multisampled texture, else GL_TEXTURE_2D.
    GLenum GetTarget() const { return samples != 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D; }

    std::string name = "Uninitialized";
    // Rows bottom first after a flipped load, tightly packed; empty for GPU-only textures.
    std::vector<uint8_t> imageData;
    int32_t bpp = 0;
    int32_t width = 0;
    int32_t height = 0;
    GLenum format = 0;
    // 0: GL_TEXTURE_2D; any other: GL_TEXTURE_2D_MULTISAMPLE with that many samples.
    int32_t samples = 0;
    GLenum wrap = GL_CLAMP_TO_EDGE;
    GLenum internalFormat = 0;
    bool mipmap = false;
    GLenum minFilter = GL_LINEAR;
    GLenum magFilter = GL_LINEAR;

private:
    void SetSampling(bool with_mipmap, bool repeat, GLenum min_filter, GLenum mag_filter);
    void SetSamplingParameters() const;

    GLuint _id = 0;
};

// The name of an OpenGL error code, "Unknown GL error" for codes without one.
std::string gl_error_name(GLenum code);

// Binds the shared "TextureDefaultShader" program, which draws the texture on unit 0 over the unit
// square: draw_rect(0, 0, 1, 1) then fills the viewport.
void bind_texture_default_shader();
