/*
 * Builds a cube map from six image files. The constructor tries the naming schemes in order and
 * hands the first complete set to LoadFaces. LoadFaces loads each face as its own Texture, checks
 * that all agree, copies their pixels (flipped when asked) into faceData, and calls Create to
 * upload the six faces into one GL cube map. The faces keep their own 2D textures alongside the
 * cube. Create runs once per GL name, and the destructor frees the cube only while a context is
 * current.
 */
#include "util/texture/texture_cube.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "system/os_linux/gl_context.h"
#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/texture/anisotropy.h"

namespace {

using FaceSuffixes = std::array<const char*, 6>;

// In order of preference; each lists -X, +X, -Y, +Y, -Z, +Z.
constexpr std::array<FaceSuffixes, 5> kNamingSchemes{{
    {"negx", "posx", "negy", "posy", "negz", "posz"},
    {"nx", "px", "ny", "py", "nz", "pz"},
    {"left", "right", "down", "up", "back", "front"},
    {"left", "right", "bottom", "top", "back", "front"},
    {"left_0", "right_0", "bottom_0", "top_0", "back_0", "front_0"},
}};

// Face i of faceData goes to this target.
constexpr std::array<GLenum, 6> kFaceTargets{
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
};
// The upload order: +X, -X, +Y, -Y, +Z, -Z.
constexpr std::array<size_t, 6> kUploadOrder{1, 0, 3, 2, 5, 4};

}  // namespace

// True for an empty list; stops at the first missing name.
bool check_files_exist(const std::vector<std::string>& names) {
    return std::all_of(names.begin(), names.end(), [](const std::string& name) { return FileExists(name); });
}

TextureCube::TextureCube(const std::string& base_path, const std::string& file_extension, bool flip_rows)
    : basePath(base_path), extension(file_extension), flip(flip_rows) {
    // A scheme with any file missing is passed over; the first complete scheme alone is loaded,
    // and a failed load throws without trying later schemes. Base "sky/" with extension "png"
    // gives "sky/negx.png" first.
    for (const FaceSuffixes& scheme : kNamingSchemes) {
        std::array<std::string, 6> names;
        std::transform(scheme.begin(), scheme.end(), names.begin(),
                       [&](const char* suffix) { return base_path + suffix + "." + file_extension; });
        if (!check_files_exist({names.begin(), names.end()})) continue;
        if (!LoadFaces(names, flip_rows)) {
            throw std::runtime_error("Failed to load cubemap with base " + base_path + " and extension " +
                                     file_extension + "!");
        }
        return;
    }
    throw std::runtime_error("Could not find cubemap files with path " + base_path + "[negx|left]." + file_extension);
}

TextureCube::TextureCube(const std::string& base_path, const std::string& file_extension, bool flip_rows,
                         bool second_flag)
    : TextureCube(base_path, file_extension, flip_rows) {
    secondFlag = second_flag;
}

TextureCube::~TextureCube() {
    if (id != 0 && os::IsGLContextCurrent()) glDeleteTextures(1, &id);
}

// Sampling is fixed to clamped trilinear mipmaps whatever the faces use; each face itself is
// loaded mipmapped and repeating.
bool TextureCube::LoadFaces(const std::array<std::string, 6>& names, bool flip_rows) {
    wrap = GL_CLAMP_TO_EDGE;
    mipmap = true;
    minFilter = GL_LINEAR_MIPMAP_LINEAR;
    magFilter = GL_LINEAR;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i].Load(names[i], true, true, GL_LINEAR, GL_LINEAR)) return false;
    }
    // Face 0 sets the cube's size and depth, and the asserts end the run on any face that differs.
    width = faces[0].width;
    height = faces[0].height;
    bpp = faces[0].bpp;
    for (const Texture& face : faces) {
        Assert(__FILE__, __LINE__, face.width == width);
        Assert(__FILE__, __LINE__, face.height == height);
        Assert(__FILE__, __LINE__, face.bpp == bpp);
    }
    // Only 32 bits per pixel selects RGBA; every other depth, 24 included, is uploaded as RGB
    // bytes.
    if (bpp == 32) {
        internalFormat = GL_RGBA8;
        format = GL_RGBA;
    } else {
        internalFormat = GL_RGB8;
        format = GL_RGB;
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        // flip_rows reverses the row order Texture::Load left, so a .png loaded bottom row first
        // comes out top row first.
        faceData[i] = flip_rows ? faces[i].get_image_data_flipped_vertically() : faces[i].imageData;
    }
    return Create();
}

bool TextureCube::Create() {
    if (id != 0) ExitMsg(__FILE__, __LINE__, "Attempt to create an already initialized texture!");
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    if (mipmap) {
        apply_texture_anisotropy(GL_TEXTURE_CUBE_MAP);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
    // Pixels handed to the driver must cover the whole face.
    const size_t face_bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) *
                              (format == GL_RGBA ? 4u : 3u);
    // max clamps negative sides to 0 so the size_t product cannot become huge; a 512x512 RGBA face
    // needs 1,048,576 bytes. An empty face skips the check and is allocated without contents.
    for (const std::vector<uint8_t>& data : faceData) Assert(__FILE__, __LINE__, data.empty() || data.size() >= face_bytes);
    // Face rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Faces are sent +X first, but each goes to its own target through kFaceTargets, so the order
    // changes only the call sequence, not where a face lands.
    for (const size_t face : kUploadOrder) {
        glTexImage2D(kFaceTargets[face], 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                     GL_UNSIGNED_BYTE, faceData[face].empty() ? nullptr : faceData[face].data());
    }
    // Mipmaps are generated only after all six faces exist, so the whole cube is complete.
    if (mipmap) glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    return true;
}

int TextureCube::GetMipCount() const {
    if (!mipmap) return 1;
    // Reads faces[0] rather than the cube's own fields; side 512 gives floor(log2 512)+1 = 10
    // levels, and side 300 gives 8+1 = 9.
    const int side = std::max(faces[0].width, faces[0].height);
    // A cube without pixels still has its one level.
    if (side < 1) return 1;
    return static_cast<int>(std::floor(std::log2(static_cast<double>(side)))) + 1;
}
