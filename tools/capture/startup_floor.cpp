/*
 * Times the start-up work that cannot be skipped, in four stages: reading and inflating the packed
 * file, decoding and uploading each image entry with mip maps, then compiling, linking and drawing
 * each distinct vertex and fragment program pair twice, first without and then with textures of
 * each sampled kind bound. Each stage ends with glFinish, so the driver's deferred work falls
 * inside its time. It reads datafile_entries and shaderprogram_registry, so it needs the show
 * already loaded and its GL context current. Every texture, program and framebuffer it makes is
 * deleted before its stage returns.
 */
#include "startup_floor.h"

#include <GL/glew.h>
#include <stb/stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "util/data/data.h"
#include "util/data/data_file_format.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The size check comes first, so the subtraction below cannot wrap around for a short text.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Matches the suffix only and is case sensitive: "a.PNG" is not an image here.
bool IsImage(const std::string& name) {
    static constexpr const char* kExtensions[] = {".png", ".jpg", ".jpeg", ".hdr", ".tga", ".bmp"};
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&name](const char* extension) { return EndsWith(name, extension); });
}

// The whole file, then its one zlib stream inflated into the size the header states.
void ReadAndInflate(const std::string& packed_file) {
    // A file that cannot be opened reads as no bytes and fails the size check below.
    std::ifstream in(packed_file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must be longer than its header, so at least one byte of stream follows it.
    if (bytes.size() <= DataFileFormat::kFileHeaderSize) throw std::runtime_error("cannot read " + packed_file);
    const size_t size_at = DataFileFormat::kHeaderText.size() + 2;
    // Four bytes, least significant first: 0x00 0x10 0x00 0x00 give 4096.
    const uLongf stated = uLongf{bytes[size_at]} | uLongf{bytes[size_at + 1]} << 8 | uLongf{bytes[size_at + 2]} << 16 |
                          uLongf{bytes[size_at + 3]} << 24;
    // The inflated bytes are dropped on return; only the work is timed.
    std::vector<unsigned char> inflated(stated);
    uLongf produced = stated;
    // A stream that inflates to fewer bytes than the header states also throws.
    if (uncompress(inflated.data(), &produced, bytes.data() + DataFileFormat::kFileHeaderSize, bytes.size() - DataFileFormat::kFileHeaderSize) != Z_OK ||
        produced != stated) {
        throw std::runtime_error("cannot inflate " + packed_file);
    }
}

void UploadWithMipmaps(const std::vector<char>& file, bool high_range) {
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    void* pixels = high_range ? static_cast<void*>(stbi_loadf_from_memory(bytes, length, &width, &height, &channels, 0))
                              : static_cast<void*>(stbi_load_from_memory(bytes, length, &width, &height, &channels, 0));
    // An entry that does not decode is left without an upload.
    if (pixels == nullptr) return;
    static constexpr GLenum kFormats[] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    // The clamp keeps the index in the table: one channel gives GL_RED, four give GL_RGBA.
    const GLenum format = kFormats[std::clamp(channels, 1, 4) - 1];
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of one- or three-channel images need not be four-byte aligned: an RGB row five pixels
    // wide is 15 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // High-range images are stored as RGB16F whatever their channel count; others keep the format
    // of their data.
    glTexImage2D(GL_TEXTURE_2D, 0, high_range ? GL_RGB16F : static_cast<GLint>(format), width, height, 0, format,
                 high_range ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Without the finish, the upload and mip generation could run after the stage's clock stops.
    glFinish();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    stbi_image_free(pixels);
}

size_t UploadImages() {
    size_t count = 0;
    for (const DataFileEntry& entry : datafile_entries) {
        if (!IsImage(entry.name)) continue;
        // Only ".hdr" entries are decoded as floats.
        UploadWithMipmaps(entry.data, EndsWith(entry.name, ".hdr"));
        // Counted whether or not the decode succeeded.
        ++count;
    }
    return count;
}

GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// A small texture of each kind the programs sample, mip mapped and filtered as the show's
// textures are, so that the driver specialises a program's sampling code as it does in the show.
class SampledTextures {
public:
    SampledTextures() {
        // 256 bytes cover the 4×4×4 RGBA volume, the largest upload; each 2D or cube face reads
        // only the first 64.
        const std::vector<unsigned char> texels(4 * 4 * 4 * 4, 128);
        const std::vector<float> depths(4 * 4, 0.5f);
        _plain = Make(GL_TEXTURE_2D, true, [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data()); });
        _volume = Make(GL_TEXTURE_3D, true, [&] { glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data()); });
        _cube = Make(GL_TEXTURE_CUBE_MAP, true, [&] {
            for (GLenum face = 0; face < 6; ++face) {
                // The byte data is converted by GL into the half-float internal format.
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB16F, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            }
        });
        _shadow_cube = Make(GL_TEXTURE_CUBE_MAP, true, [&] {
            for (GLenum face = 0; face < 6; ++face) {
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT24, 4, 4, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
            }
            // Compare mode makes this texture match a samplerCubeShadow.
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        });
    }
    ~SampledTextures() {
        for (GLuint texture : {_plain, _volume, _cube, _shadow_cube}) glDeleteTextures(1, &texture);
    }
    SampledTextures(const SampledTextures&) = delete;
    SampledTextures& operator=(const SampledTextures&) = delete;

    // A texture of the sampler's kind, with its target; none for other uniform types.
    std::pair<GLenum, GLuint> ForType(GLenum type) const {
        switch (type) {
            case GL_SAMPLER_2D: return {GL_TEXTURE_2D, _plain};
            case GL_SAMPLER_3D: return {GL_TEXTURE_3D, _volume};
            case GL_SAMPLER_CUBE: return {GL_TEXTURE_CUBE_MAP, _cube};
            case GL_SAMPLER_CUBE_SHADOW: return {GL_TEXTURE_CUBE_MAP, _shadow_cube};
            default: return {GL_NONE, 0};
        }
    }

private:
    // Binds the new texture, lets fill upload its levels, then sets the filters; the target is
    // unbound on return.
    template <typename Fill>
    static GLuint Make(GLenum target, bool mipmapped, Fill fill) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(target, texture);
        fill();
        if (mipmapped) glGenerateMipmap(target);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(target, 0);
        return texture;
    }

    GLuint _plain = 0;
    GLuint _volume = 0;
    GLuint _cube = 0;
    GLuint _shadow_cube = 0;
};

// Only uniforms of these types get a unit; all others are skipped by AssignSamplerUnits.
bool IsSampler(GLenum type) {
    switch (type) {
        case GL_SAMPLER_1D: case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE:
        case GL_SAMPLER_1D_SHADOW: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_CUBE_SHADOW:
        case GL_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_ARRAY_SHADOW: case GL_SAMPLER_2D_MULTISAMPLE:
        case GL_SAMPLER_2D_RECT: case GL_SAMPLER_BUFFER: case GL_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_2D:
            return true;
        default:
            return false;
    }
}

// Each sampler of the linked program on a unit of its own, so that the draw is valid (samplers
// of different kinds on one unit make the draw an error that draws nothing); with textures, a
// texture of the sampler's kind bound there.
void AssignSamplerUnits(GLuint program, const SampledTextures* textures) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    GLint unit = 0;
    // Units count every sampler element in turn: with sampler2D a and sampler3D b[2], a gets 0,
    // b[0] 1 and b[1] 2.
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        // Names longer than 255 characters are cut to fit the buffer.
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        if (!IsSampler(type)) continue;
        for (GLint element = 0; element < size; ++element, ++unit) {
            const std::string element_name =
                size > 1 ? std::string(name, std::strcspn(name, "[")) + "[" + std::to_string(element) + "]" : name;
            // The program must be in use here, which the caller ensures before calling.
            glUniform1i(glGetUniformLocation(program, element_name.c_str()), unit);
            if (textures == nullptr) continue;
            const auto [target, texture] = textures->ForType(type);
            // A sampler kind with no texture keeps its own unit but has nothing bound there.
            if (texture == 0) continue;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(target, texture);
        }
    }
    // Leaves unit 0 active for the code that follows.
    glActiveTexture(GL_TEXTURE0);
}

// One draw into a one-pixel multisampled target, as the scenes draw, each sampler on a unit of its
// own; with textures, a texture of the right kind on every sampler.
size_t BuildAndDrawPrograms(bool with_textures) {
    // The set builds identical source pairs once, in the set's sorted order rather than registry
    // order.
    std::set<std::pair<std::string, std::string>> sources;
    for (const ShaderProgram* program : shaderprogram_registry) {
        // Only vertex-and-fragment programs are built; other types are skipped.
        if (program->GetType() != ShaderType::VertFrag) continue;
        sources.emplace(program->GetVertexSource(), program->GetFragmentSource());
    }
    GLuint target = 0;
    GLuint colour = 0;
    GLuint vertex_array = 0;
    glGenFramebuffers(1, &target);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 1, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, 1, 1);
    // The draws use an empty vertex array: three vertices with no attributes.
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    // Without textures, AssignSamplerUnits only sets the units.
    const std::unique_ptr<SampledTextures> textures = with_textures ? std::make_unique<SampledTextures>() : nullptr;
    // An error left by the show is not the floor's.
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const auto& [vertex, fragment] : sources) {
        const GLuint program = glCreateProgram();
        const GLuint stages[] = {Compile(GL_VERTEX_SHADER, vertex), Compile(GL_FRAGMENT_SHADER, fragment)};
        for (GLuint stage : stages) glAttachShader(program, stage);
        glLinkProgram(program);
        glUseProgram(program);
        AssignSamplerUnits(program, textures.get());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The finish keeps machine code made at the first draw inside this stage's time.
        glFinish();
        // Any GL error from building or drawing this program ends the measurement with an
        // exception.
        if (glGetError() != GL_NO_ERROR) throw std::runtime_error("a program of the floor cannot be drawn");
        glUseProgram(0);
        for (GLuint stage : stages) glDeleteShader(stage);
        glDeleteProgram(program);
    }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertex_array);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &colour);
    // The number of distinct pairs, not of registered programs.
    return sources.size();
}

}  // namespace

// Each stage restarts the clock, so the times do not overlap.
StartupFloor MeasureStartupFloor(const std::string& packed_file) {
    StartupFloor floor;
    auto start = Clock::now();
    ReadAndInflate(packed_file);
    floor.read_ms = MillisecondsSince(start);

    start = Clock::now();
    floor.images = UploadImages();
    floor.images_ms = MillisecondsSince(start);

    start = Clock::now();
    floor.programs = BuildAndDrawPrograms(false);
    floor.programs_ms = MillisecondsSince(start);

    start = Clock::now();
    // The count is the same as the first pass, since the set is built again from the same
    // registry.
    BuildAndDrawPrograms(true);
    floor.programs_with_textures_ms = MillisecondsSince(start);
    return floor;
}
