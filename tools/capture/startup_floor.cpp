#include "startup_floor.h"

#include <GL/glew.h>
#include <stb/stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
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

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsImage(const std::string& name) {
    static constexpr const char* kExtensions[] = {".png", ".jpg", ".jpeg", ".hdr", ".tga", ".bmp"};
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&name](const char* extension) { return EndsWith(name, extension); });
}

// The whole file, then its one zlib stream inflated into the size the header states.
void ReadAndInflate(const std::string& packed_file) {
    std::ifstream in(packed_file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() <= DataFileFormat::kFileHeaderSize) throw std::runtime_error("cannot read " + packed_file);
    const size_t size_at = DataFileFormat::kHeaderText.size() + 2;
    const uLongf stated = uLongf{bytes[size_at]} | uLongf{bytes[size_at + 1]} << 8 | uLongf{bytes[size_at + 2]} << 16 |
                          uLongf{bytes[size_at + 3]} << 24;
    std::vector<unsigned char> inflated(stated);
    uLongf produced = stated;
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
    if (pixels == nullptr) return;
    static constexpr GLenum kFormats[] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    const GLenum format = kFormats[std::clamp(channels, 1, 4) - 1];
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, high_range ? GL_RGB16F : static_cast<GLint>(format), width, height, 0, format,
                 high_range ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glFinish();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    stbi_image_free(pixels);
}

size_t UploadImages() {
    size_t count = 0;
    for (const DataFileEntry& entry : datafile_entries) {
        if (!IsImage(entry.name)) continue;
        UploadWithMipmaps(entry.data, EndsWith(entry.name, ".hdr"));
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

// One draw into a one-pixel multisampled target, as the scenes draw, with nothing bound.
size_t BuildAndDrawPrograms() {
    std::set<std::pair<std::string, std::string>> sources;
    for (const ShaderProgram* program : shaderprogram_registry) {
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
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    for (const auto& [vertex, fragment] : sources) {
        const GLuint program = glCreateProgram();
        const GLuint stages[] = {Compile(GL_VERTEX_SHADER, vertex), Compile(GL_FRAGMENT_SHADER, fragment)};
        for (GLuint stage : stages) glAttachShader(program, stage);
        glLinkProgram(program);
        glUseProgram(program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
        glUseProgram(0);
        for (GLuint stage : stages) glDeleteShader(stage);
        glDeleteProgram(program);
    }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertex_array);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &colour);
    return sources.size();
}

}  // namespace

StartupFloor MeasureStartupFloor(const std::string& packed_file) {
    StartupFloor floor;
    auto start = Clock::now();
    ReadAndInflate(packed_file);
    floor.read_ms = MillisecondsSince(start);

    start = Clock::now();
    floor.images = UploadImages();
    floor.images_ms = MillisecondsSince(start);

    start = Clock::now();
    floor.programs = BuildAndDrawPrograms();
    floor.programs_ms = MillisecondsSince(start);
    return floor;
}
