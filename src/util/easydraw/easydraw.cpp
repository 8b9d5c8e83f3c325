/*
 * Draws the two flat quads with GL_QUADS, each from its own vertex array made at its first call.
 * The full-screen square keeps its corners in static buffers, while draw_rect refills its buffers
 * on every call. Each vertex array pairs a position buffer with a texture-coordinate buffer at
 * fixed attribute locations.
 */
#include "util/easydraw/easydraw.h"

#include <GL/glew.h>

#include "util/exit/exit.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

// Four corners of two floats each.
constexpr GLsizeiptr kCornerBytes = 8 * sizeof(float);
constexpr float kQuadTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
constexpr float kQuadPositions[8] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};

struct QuadArrays {
    GLuint vao = 0;
    GLuint positions = 0;
    GLuint texcoords = 0;
};

// Binds the buffer to a two-float attribute location, filling it first when there is data.
void SetUpStream(GLuint location, GLuint buffer, const float* data, GLenum usage) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The attribute pointer records the buffer even when it is left empty, so draw_rect's later
    // glBufferData on the same buffer feeds this vertex array.
    if (data != nullptr) glBufferData(GL_ARRAY_BUFFER, kCornerBytes, data, usage);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// A vertex array with two-float positions and texture coordinates, each from its own buffer.
// Without data the buffers are filled before each draw.
QuadArrays MakeQuadArrays(const float* positions, const float* texcoords, GLenum usage) {
    QuadArrays quad;
    glGenVertexArrays(1, &quad.vao);
    Assert(__FILE__, __LINE__, quad.vao != 0);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    Assert(__FILE__, __LINE__, buffers[0] != 0 && buffers[1] != 0);
    quad.positions = buffers[0];
    quad.texcoords = buffers[1];
    glBindVertexArray(quad.vao);
    SetUpStream(VertexAttribPosition, quad.positions, positions, usage);
    SetUpStream(VertexAttribTexCoord1, quad.texcoords, texcoords, usage);
    glBindVertexArray(0);
    // The array-buffer binding is not part of the vertex array's state, so clearing it leaves the
    // recorded pointers in place.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return quad;
}

void DrawQuadArrays(const QuadArrays& quad) {
    glBindVertexArray(quad.vao);
    glDrawArrays(GL_QUADS, 0, 4);
    glBindVertexArray(0);
}

}  // namespace

void draw_fullscreen_quad() {
    static const QuadArrays quad = MakeQuadArrays(kQuadPositions, kQuadTexCoords, GL_STATIC_DRAW);
    DrawQuadArrays(quad);
}

void draw_rect(float x, float y, float w, float h) {
    static const QuadArrays quad = MakeQuadArrays(nullptr, nullptr, GL_DYNAMIC_DRAW);
    // The corners go in the same order as the square's: x = 0.25, y = 0.25, w = h = 0.5 gives
    // (0.25, 0.25), (0.75, 0.25), (0.75, 0.75), (0.25, 0.75).
    const float positions[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    glBindBuffer(GL_ARRAY_BUFFER, quad.positions);
    glBufferData(GL_ARRAY_BUFFER, kCornerBytes, positions, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, quad.texcoords);
    glBufferData(GL_ARRAY_BUFFER, kCornerBytes, kQuadTexCoords, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    DrawQuadArrays(quad);
}
