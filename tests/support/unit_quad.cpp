/*
 * Draws one rectangle through a vertex array and buffer that are created, used and deleted within
 * the call, so no GL objects outlive it.
 */
#include "support/unit_quad.h"

#include <GL/glew.h>

void DrawQuad(float x0, float y0, float x1, float y1) {
    // Each vertex is x, y, u, v; the triangles are (x0,y0)-(x1,y0)-(x1,y1) and
    // (x0,y0)-(x1,y1)-(x0,y1).
    const float vertices[] = {
        x0, y0, 0.0f, 0.0f, x1, y0, 1.0f, 0.0f, x1, y1, 1.0f, 1.0f,
        x0, y0, 0.0f, 0.0f, x1, y1, 1.0f, 1.0f, x0, y1, 0.0f, 1.0f,
    };
    GLuint vao = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
    // The stride is 16 bytes, with texture coordinates at byte offset 8.
    constexpr GLsizei kStride = 4 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // The vertex array and array buffer bindings end at zero, not at whatever was bound before the
    // call.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
}
