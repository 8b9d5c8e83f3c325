/*
 * Wraps one OpenGL 2D or multisampled texture. The constructors, Load, LoadFromMemory and
 * CreateMultisampled fill the public description fields, plus imageData for decoded images, and
 * then call Create, which turns those fields into the GL object. Create may run only once per GL
 * name, so Resize deletes the name before calling it again. Failures on these paths end the run
 * through ExitMsg or Assert instead of returning false, so any bool that does come back is true.
 * The destructor frees the name only while a GL context is current.
 */
#include "util/texture/texture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "system/os_linux/gl_context.h"
#include "util/easydraw/easydraw.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/anisotropy.h"
#include "util/texture/image_loader.h"
#include "util/texture/texture_format.h"

namespace {

// glGetString can give null when it has no string to return; the check then picks glGenerateMipmap
// instead of passing null to uses_generate_mipmap_flag.
bool VendorUsesGenerateMipmapFlag() {
    const auto* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    return vendor != nullptr && uses_generate_mipmap_flag(vendor);
}

}  // namespace

Texture::Texture(const std::string& file) : Texture(file, true, true) {}

Texture::Texture(const std::string& file, bool mipmap, bool repeat)
    : Texture(file, mipmap, repeat, GL_LINEAR, GL_LINEAR) {}

Texture::Texture(const std::string& file, bool mipmap, bool repeat, GLenum min_filter, GLenum mag_filter) {
    if (!Load(file, mipmap, repeat, min_filter, mag_filter))
        ExitMsgFmt(__FILE__, __LINE__, "Failed to load texture {}", file);
}

Texture::Texture(const std::string& texture_name, std::span<const uint8_t> data, int components, int texture_width,
                 int texture_height, bool with_mipmap, bool repeat, GLenum min_filter, GLenum mag_filter) {
    name = "CreatedFromBuffer[" + texture_name + "]";
    // bpp follows from the component count, 3 giving 24 and 4 giving 32; any other count reaches
    // the exit below, after the sampling fields are already set.
    bpp = components * 8;
    // internalFormat holds the plain component count (3 or 4), which Create hands to
    // texture_upload_for together with format.
    internalFormat = static_cast<GLenum>(components);
    width = texture_width;
    height = texture_height;
    SetSampling(with_mipmap, repeat, min_filter, mag_filter);
    if (bpp == 24) {
        format = GL_RGB;
    } else if (bpp == 32) {
        format = GL_RGBA;
    } else {
        ExitMsgFmt(__FILE__, __LINE__, "Unsupported bpp {}", bpp);
    }
    // Negative sizes must not turn into a huge expected length.
    const bool sizes_valid = texture_width >= 0 && texture_height >= 0;
    // The product is taken in size_t so large sizes cannot overflow int; a 2x2 picture of 4
    // components must come with exactly 16 bytes, neither more nor fewer.
    Assert(__FILE__, __LINE__,
           sizes_valid && static_cast<size_t>(texture_width) * static_cast<size_t>(texture_height) *
                                  static_cast<size_t>(components) ==
                              data.size());
    imageData.assign(data.begin(), data.end());
    Create();
}

Texture::~Texture() {
    // Textures held by statics may outlive the context.
    if (!os::IsGLContextCurrent()) return;
    // Zeroing _id puts the object back in the state that Create checks for.
    if (_id != 0) {
        glDeleteTextures(1, &_id);
        _id = 0;
    }
    // glGetError returns a pending flag that any earlier GL call may have raised, not only the
    // delete above.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) LogMsg("{} while destroying texture {}", gl_error_name(error), name);
}

void Texture::SetSampling(bool with_mipmap, bool repeat, GLenum min_filter, GLenum mag_filter) {
    // repeat selects GL_REPEAT on both axes, otherwise GL_CLAMP_TO_EDGE; nothing reaches GL until
    // SetSamplingParameters runs inside Create.
    wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    mipmap = with_mipmap;
    minFilter = min_filter;
    magFilter = mag_filter;
}

bool Texture::Load(const std::string& file, bool with_mipmap, bool repeat, GLenum min_filter, GLenum mag_filter) {
    if (file.empty()) ExitMsg(__FILE__, __LINE__, "Tried to load Texture with empty filename");
    name = file;
    SetSampling(with_mipmap, repeat, min_filter, mag_filter);
    // extension() keeps the dot and the case, so "photo.PNG" gives ".PNG" and is refused like an
    // unknown format.
    const std::string extension = std::filesystem::path(file).extension().string();
    // Every accepted format except .hdr is loaded with flip set, which leaves rows bottom first;
    // .hdr keeps its top row first.
    bool flip = true;
    if (extension == ".hdr") {
        flip = false;
    } else if (extension != ".jpg" && extension != ".jpeg" && extension != ".png" && extension != ".bmp") {
        ShowMessage("Unsupported image format!",
                    "Sorry, image format " + extension + " is not yet supported.\nTry .jpg or .png.");
        ExitMsgFmt(__FILE__, __LINE__, "Failed to load texture {}", file);
    }
    // load_image_file fills imageData and the description fields that Create then reads.
    if (!load_image_file(*this, file, flip)) ExitMsgFmt(__FILE__, __LINE__, "Failed to load texture {}", file);
    return Create();
}

bool Texture::LoadFromMemory(const std::string& texture_name, std::span<const unsigned char> bytes, bool with_mipmap,
                             bool repeat, GLenum min_filter, GLenum mag_filter) {
    name = texture_name;
    SetSampling(with_mipmap, repeat, min_filter, mag_filter);
    // Always loaded with flip on, so rows arrive bottom first, as with a file load.
    if (!load_image_from_memory(*this, texture_name, bytes, true)) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to load png texture {} of size {}", texture_name, bytes.size());
    }
    return Create();
}

bool Texture::CreateMultisampled(int32_t texture_width, int32_t texture_height, int32_t sample_count, bool with_mipmap,
                                 GLenum internal_format) {
    name = "create_multisampled";
    mipmap = with_mipmap;
    internalFormat = internal_format;
    width = texture_width;
    height = texture_height;
    samples = sample_count;
    // Multisampled textures get fixed clamp, RGBA, 32-bit and linear settings; with sample_count 0
    // the same call makes an ordinary empty GL_TEXTURE_2D, since GetTarget and Create switch on
    // samples.
    wrap = GL_CLAMP_TO_EDGE;
    format = GL_RGBA;
    bpp = 32;
    minFilter = GL_LINEAR;
    magFilter = GL_LINEAR;
    return Create();
}

void Texture::SetSamplingParameters() const {
    // With mipmapping on, minFilter and magFilter are ignored: trilinear minification with
    // anisotropy and linear magnification are forced.
    if (mipmap) {
        apply_texture_anisotropy(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
}

bool Texture::Create() {
    // A second call would overwrite _id with a new name, so it ends the run instead; Resize clears
    // _id first for that reason.
    if (_id != 0) ExitMsg(__FILE__, __LINE__, "Attempt to create an already initialized texture!");
    const std::optional<TextureUpload> upload = texture_upload_for(internalFormat, format);
    if (!upload) ExitMsgFmt(__FILE__, __LINE__, "Unrecognized texture format {:#x}!", internalFormat);
    // Pixels handed to the driver must cover the whole picture.
    const size_t pixel_bytes = texture_pixel_bytes(upload->pixelFormat, upload->type);
    Assert(__FILE__, __LINE__,
           imageData.empty() || pixel_bytes == 0 ||
               (width >= 0 && height >= 0 &&
                imageData.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * pixel_bytes));

    const GLenum target = GetTarget();
    glGenTextures(1, &_id);
    glBindTexture(target, _id);
    // Sampler parameters go only to single-sample textures; multisampled targets take none.
    if (samples == 0) SetSamplingParameters();
    // Rows are tightly packed: an RGB row 3 pixels wide is 9 bytes, where the default alignment of
    // 4 would make GL read 12 per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null pointer allocates storage without contents, the case for render targets.
    const void* data = imageData.empty() ? nullptr : imageData.data();
    const auto internal = static_cast<GLint>(internalFormat);
    // Multisampled textures have no mip levels and no client pixels, so creation stops once
    // storage with fixed sample locations exists.
    if (samples != 0) {
        glTexImage2DMultisample(target, samples, internalFormat, width, height, GL_TRUE);
        return true;
    }
    // Depth formats overwrite the filters set above with linear ones and turn comparison off, so
    // shaders read plain depth values.
    if (upload->depth) {
        glTexParameteri(target, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glTexImage2D(target, 0, internal, width, height, 0, upload->pixelFormat, upload->type, data);
    // The vendor test chooses between the automatic-generation flag and an explicit
    // glGenerateMipmap over the level 0 just uploaded.
    if (!mipmap) {
        glTexParameteri(target, GL_GENERATE_MIPMAP, GL_FALSE);
    } else if (VendorUsesGenerateMipmapFlag()) {
        glTexParameteri(target, GL_GENERATE_MIPMAP, GL_TRUE);
    } else {
        glGenerateMipmap(target);
    }
    return true;
}

bool Texture::Resize(int32_t new_width, int32_t new_height) {
    // Only GPU-only textures can be resized, since kept pixels would no longer match the new size.
    if (!imageData.empty()) ExitMsg(__FILE__, __LINE__, "Attempted to resize a texture with imageData not null");
    if (_id == 0) ExitMsg(__FILE__, __LINE__, "Attempted to resize a texture that is not initialized!");
    // Deleting and zeroing _id lets Create run again; samples, formats and filters stay, so a
    // multisampled texture comes back multisampled.
    glDeleteTextures(1, &_id);
    _id = 0;
    width = new_width;
    height = new_height;
    return Create();
}

float Texture::GetAspectRatio() const {
    // 1920 by 1080 gives about 1.778; a zero side ends the run instead of dividing by zero.
    if (width == 0 || height == 0) ExitMsg(__FILE__, __LINE__, "Invalid texture!");
    return static_cast<float>(width) / static_cast<float>(height);
}

std::vector<uint8_t> Texture::get_image_data_flipped_vertically() const {
    if (imageData.empty()) {
        ExitMsgFmt(__FILE__, __LINE__,
                   "Image data for {} is empty when calling get_image_data_flipped_vertically(). Probably a bug.",
                   name);
    }
    std::vector<uint8_t> flipped = imageData;
    // Bytes per row come from bpp: width 3 at 24 bpp gives 9 bytes.
    const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(bpp / 8);
    const auto rows = static_cast<size_t>(height);
    // A description filled by hand must not send the swaps past the pixels.
    Assert(__FILE__, __LINE__, width >= 0 && height >= 0 && row_bytes * rows <= flipped.size());
    // Row i swaps with row rows-1-i up to the middle; for 5 rows, 0 swaps with 4 and 1 with 3, and
    // row 2 stays. The result is a copy, and imageData keeps its order.
    for (size_t i = 0; i < rows / 2; ++i) {
        std::swap_ranges(flipped.begin() + static_cast<ptrdiff_t>(i * row_bytes),
                         flipped.begin() + static_cast<ptrdiff_t>((i + 1) * row_bytes),
                         flipped.begin() + static_cast<ptrdiff_t>((rows - 1 - i) * row_bytes));
    }
    return flipped;
}

void Texture::Update(std::span<const uint8_t> bytes) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GetTarget(), _id);
    Assert(__FILE__, __LINE__, bpp == 32);
    // Exactly width*height*4 bytes are required; a 2x2 update takes 16.
    Assert(__FILE__, __LINE__,
           width >= 0 && height >= 0 && bytes.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Kept pixels are refreshed too, so a later flip or read sees the new picture; GPU-only
    // textures skip this.
    if (!imageData.empty()) {
        Assert(__FILE__, __LINE__, imageData.size() == bytes.size());
        std::memcpy(imageData.data(), bytes.data(), bytes.size());
    }
    const std::optional<TextureUpload> upload = texture_upload_for(internalFormat, format);
    // Falls back to format when the table has no entry.
    const GLenum pixel_format = upload ? upload->pixelFormat : format;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Always uploads the whole rectangle from the origin into level 0 of GL_TEXTURE_2D as unsigned
    // bytes.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, pixel_format, GL_UNSIGNED_BYTE, bytes.data());
    // Lower levels are rebuilt with glGenerateMipmap here, without the vendor test used by Create.
    if (mipmap) {
        LogVerbose("Generating mipmap");
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

void Texture::Draw(float x, float y, float w, float h) {
    // Saves the depth state so that turning the test off does not carry over to later drawing; the
    // pop restores it.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GetTarget(), _id);
    draw_rect(x, y, w, h);
    glPopAttrib();
}

std::string gl_error_name(GLenum code) {
    switch (code) {
        case GL_NO_ERROR:
            return "GL_NO_ERROR";
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW:
            return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW:
            return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "Unknown GL error";
    }
}

void bind_texture_default_shader() {
    // Both statics are built on the first call, which therefore needs a current context; every
    // later call reuses the same program, rebinding it and resetting its two uniforms.
    static const glm::mat4 projection = unit_square_projection();
    static ShaderProgram program(ShaderConstructor::DefaultTexture2D("TextureDefaultShader"));
    program.Bind();
    program.SetInt("Texture", 0);
    program.SetMat4("ProjectionMatrix", projection);
}
