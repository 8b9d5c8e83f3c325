#pragma once

#include <cstdint>
#include <string>

// The fixed attribute locations shared by every program and every vertex stream.
enum VertexAttrib : int32_t {
    VertexAttribPosition = 0,
    VertexAttribNormal = 1,
    VertexAttribTexCoord1 = 2,
    VertexAttribTangent = 3,
    VertexAttribColor = 4,
    VertexAttribInstancedBaseColor = 5,
    VertexAttribInstancedEmissionColor = 6,
    VertexAttribTexCoord2 = 7,
    // A mat4 takes four locations: 8 to 11.
    VertexAttribMatrix = 8,
    // 12 to 15.
    VertexAttribNormalMatrix = 12,
    VertexAttribTargetPosition0 = 16,
    VertexAttribTargetPosition1 = 17,
    VertexAttribTargetPosition2 = 18,
    VertexAttribTargetPosition3 = 19,
    VertexAttribTargetPosition4 = 20,
    VertexAttribTargetPosition5 = 21,
    VertexAttribTargetPosition6 = 22,
    VertexAttribTargetPosition7 = 23,
    VertexAttribTargetNormal0 = 24,
    VertexAttribTargetNormal1 = 25,
    VertexAttribTargetNormal2 = 26,
    VertexAttribTargetNormal3 = 27,
    VertexAttribTargetTangent0 = 28,
    VertexAttribTargetTangent1 = 29,
    VertexAttribTargetTangent2 = 30,
    VertexAttribTargetTangent3 = 31,
    VertexAttribMax = 32,
};

// The enumerator's name; throws std::runtime_error for a value without a name.
std::string GetVertexAttribString(VertexAttrib attribute);

// Replaces every "{VertexAttribXxx}" token in a GLSL source with the attribute's location.
std::string substitute_vertex_attribs(std::string source);
