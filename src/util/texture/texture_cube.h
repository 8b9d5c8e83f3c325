#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "util/texture/texture.h"

// A cube map from six image files, one per face. Faces are kept in the order -X, +X, -Y, +Y, -Z,
// +Z. Shared through std::shared_ptr; the cube owns its GL cube map and its six face textures.
class TextureCube {
public:
    // Finds the six files base_path + face name + "." + file_extension under the first complete
    // naming scheme and creates the cube map. Throws std::runtime_error when no scheme is complete
    // or the faces cannot be loaded.
    TextureCube(const std::string& base_path, const std::string& file_extension, bool flip_rows);
    // The scenes' form: the last flag is kept and read by nothing.
    TextureCube(const std::string& base_path, const std::string& file_extension, bool flip_rows, bool second_flag);
    ~TextureCube();
    TextureCube(const TextureCube&) = delete;
    TextureCube& operator=(const TextureCube&) = delete;

    // Loads the faces in face order; they must agree in width, height and bits per pixel.
    bool LoadFaces(const std::array<std::string, 6>& names, bool flip_rows);
    // Creates the GL cube map from faceData and leaves it bound.
    bool Create();
    // Replaces the cube map by a GL_RGB16F one whose mip levels hold the environment filtered for
    // rising roughness. Needs a square cube of even side.
    void GeneratePrefilteredMipmaps();
    int GetMipCount() const;

    std::array<Texture, 6> faces;
    std::array<std::vector<uint8_t>, 6> faceData;
    std::string basePath;
    std::string extension;
    bool flip = false;
    bool secondFlag = false;
    int32_t bpp = 0;
    int32_t width = 0;
    int32_t height = 0;
    GLenum format = 0;
    GLuint id = 0;
    GLenum wrap = GL_CLAMP_TO_EDGE;
    GLenum internalFormat = 0;
    bool mipmap = true;
    GLenum minFilter = GL_LINEAR_MIPMAP_LINEAR;
    GLenum magFilter = GL_LINEAR;
};

// Whether every asset of the list exists.
bool check_files_exist(const std::vector<std::string>& names);

// The cube of side 1 around the origin (positions, normals, texture coordinates at the shared
// attribute locations), through the current program.
void draw_unit_cube();
