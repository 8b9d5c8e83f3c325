// The prefilter of TextureCube and the unit cube it draws.
#include <array>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "scenes/reset_gl_state.h"
#include "util/exit/exit.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"
#include "util/texture/cube_faces.h"
#include "util/texture/prefilter_samples.h"
#include "util/texture/texture_cube.h"

namespace {

// 36 vertices of position, normal and texture coordinate; sides -Z, +Z, -X, +X, -Y, +Y, each two
// triangles wound counter-clockwise seen from outside.
constexpr float kUnitCube[36 * 8] = {
    // -Z
    -0.5f, -0.5f, -0.5f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
     0.5f,  0.5f, -0.5f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f,
     0.5f, -0.5f, -0.5f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f,
     0.5f,  0.5f, -0.5f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f,
    -0.5f, -0.5f, -0.5f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
    -0.5f,  0.5f, -0.5f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f,
    // +Z
    -0.5f, -0.5f,  0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
     0.5f, -0.5f,  0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
     0.5f,  0.5f,  0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f,
     0.5f,  0.5f,  0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f,
    -0.5f,  0.5f,  0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f,
    -0.5f, -0.5f,  0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
    // -X
    -0.5f,  0.5f,  0.5f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f,
    -0.5f,  0.5f, -0.5f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f,
    -0.5f, -0.5f, -0.5f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f,
    -0.5f, -0.5f, -0.5f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f,
    -0.5f, -0.5f,  0.5f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    -0.5f,  0.5f,  0.5f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f,
    // +X
     0.5f,  0.5f,  0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f,
     0.5f, -0.5f, -0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f,
     0.5f,  0.5f, -0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f,
     0.5f, -0.5f, -0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f,
     0.5f,  0.5f,  0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f,
     0.5f, -0.5f,  0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    // -Y
    -0.5f, -0.5f, -0.5f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f,
     0.5f, -0.5f, -0.5f, 0.0f, -1.0f, 0.0f, 1.0f, 1.0f,
     0.5f, -0.5f,  0.5f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f,
     0.5f, -0.5f,  0.5f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f,
    -0.5f, -0.5f,  0.5f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f,
    -0.5f, -0.5f, -0.5f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f,
    // +Y
    -0.5f,  0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f,
     0.5f,  0.5f,  0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f,
     0.5f,  0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f,
     0.5f,  0.5f,  0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f,
    -0.5f,  0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f,
    -0.5f,  0.5f,  0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
};

}  // namespace

void draw_unit_cube() {
    // Made once and kept for the run.
    static GLuint vertex_array = 0;
    static GLuint vertex_buffer = 0;
    if (vertex_array == 0) {
        glGenVertexArrays(1, &vertex_array);
        glGenBuffers(1, &vertex_buffer);
        glBindVertexArray(vertex_array);
        glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kUnitCube), kUnitCube, GL_STATIC_DRAW);
        constexpr GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(VertexAttribPosition);
        glVertexAttribPointer(VertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(VertexAttribNormal);
        glVertexAttribPointer(VertexAttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(VertexAttribTexCoord1);
        glVertexAttribPointer(VertexAttribTexCoord1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(6 * sizeof(float)));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    glBindVertexArray(vertex_array);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);
}

namespace {

// Where face j of a rough level lies in the atlas: the levels from 1 on are stacked upwards, each
// a block of three faces across and two up.
struct AtlasCell {
    int x;
    int y;
};

AtlasCell atlas_cell(int side, int level, GLenum face) {
    int y = 0;
    for (int l = 1; l < level; ++l) y += 2 * (side >> l);
    const int size = side >> level;
    return {static_cast<int>(face % 3) * size, y + static_cast<int>(face / 3) * size};
}

}  // namespace

void TextureCube::GeneratePrefilteredMipmaps() {
    static ShaderProgram program("data/util/texture/texture_cube_mip_maps.vert",
                                 "data/util/texture/texture_cube_mip_maps.frag");
    reset_gl_state();
    // Every texel is drawn once and nothing hides anything: no depth test and no depth buffer.
    glDisable(GL_DEPTH_TEST);
    Assert(__FILE__, __LINE__, width == height);
    Assert(__FILE__, __LINE__, width % 2 == 0);
    Assert(__FILE__, __LINE__, bpp / 8 == 3 || bpp / 8 == 4);

    int chain_levels = 0;
    while ((width >> chain_levels) >= 1) ++chain_levels;
    GLuint filtered = 0;
    glGenTextures(1, &filtered);
    glBindTexture(GL_TEXTURE_CUBE_MAP, filtered);
    // The whole chain in one allocation, left empty: every texel of it is written below.
    glTexStorage2D(GL_TEXTURE_CUBE_MAP, chain_levels, GL_RGB16F, width, height);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // Level 0 has roughness 0, the mirror: the source itself, copied face by face.
    GLuint framebuffers[2] = {0, 0};
    glGenFramebuffers(2, framebuffers);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    for (GLenum j = 0; j < 6; ++j) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + j, id, 0);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + j, filtered, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // The rough levels are drawn side by side into one 2D target and copied into the cube at the
    // end. A software rasteriser works a target in tiles of 64 pixels, one thread each, and
    // finishes a target before it starts the next: a small face drawn alone keeps one thread busy
    // and the others idle.
    const int rough_side = width / 2;
    GLuint atlas = 0;
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, 3 * rough_side, 4 * rough_side, 0, GL_RGB, GL_FLOAT, nullptr);
    // One level only: a complete texture, as the copy out of it needs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas, 0);

    program.Bind();
    program.SetFloat("gamma", 1.0f);
    program.SetInt("environmentMap", 0);
    program.SetMat4("projection", glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 10.0f));
    const GLint samples_location = program.GetUniformLocation("samples");
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    std::array<glm::mat4, 6> views;
    for (size_t j = 0; j < views.size(); ++j) {
        views[j] = glm::lookAtRH(glm::vec3(0.0f), kCubeFaceViews[j].direction, kCubeFaceViews[j].up);
    }

    const int levels = GetMipCount();
    for (int level = 1; level < chain_levels; ++level) {
        const int size = width >> level;
        const float roughness = static_cast<float>(level) / static_cast<float>(levels) * 0.85f;
        const std::vector<glm::vec4> samples = prefilter_samples(roughness, width);
        program.SetInt("sampleCount", static_cast<int32_t>(samples.size()));
        glUniform4fv(samples_location, static_cast<GLsizei>(samples.size()), &samples[0].x);
        for (GLenum j = 0; j < 6; ++j) {
            const AtlasCell cell = atlas_cell(width, level, j);
            // The face fills its cell: every texel is written without a clear.
            glViewport(cell.x, cell.y, size, size);
            program.SetMat4("view", views[j]);
            draw_unit_cube();
        }
    }
    for (int level = 1; level < chain_levels; ++level) {
        const int size = width >> level;
        for (GLenum j = 0; j < 6; ++j) {
            const AtlasCell cell = atlas_cell(width, level, j);
            glCopyImageSubData(atlas, GL_TEXTURE_2D, 0, cell.x, cell.y, 0, filtered, GL_TEXTURE_CUBE_MAP, level, 0, 0,
                               static_cast<GLint>(j), size, size, 1);
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDeleteFramebuffers(2, framebuffers);
    glDeleteTextures(1, &atlas);
    glDeleteTextures(1, &id);
    id = filtered;
}
