//! Vertex stage of the generated physically based program. Positions leave in the camera's view
//! space: the model matrices (uniform or per instance) already hold the view, and
//! u_ViewProjectionMatrix is the projection alone. The normal matrices are the inverses of the
//! model matrices; their transpose turns normals.

layout(location = {VertexAttribPosition}) in vec3 a_Position;
#ifdef HAS_NORMALS
layout(location = {VertexAttribNormal}) in vec3 a_Normal;
#endif
#ifdef HAS_TANGENTS
layout(location = {VertexAttribTangent}) in vec3 a_Tangent;
#endif
#ifdef HAS_UV_SET1
layout(location = {VertexAttribTexCoord1}) in vec2 a_UV1;
#endif
#ifdef HAS_UV_SET2
layout(location = {VertexAttribTexCoord2}) in vec2 a_UV2;
#endif
#ifdef HAS_VERTEX_COLOR_VEC3
layout(location = {VertexAttribColor}) in vec3 a_Color;
#endif
#ifdef HAS_VERTEX_COLOR_VEC4
layout(location = {VertexAttribColor}) in vec4 a_Color;
#endif

#ifdef DRAW_INSTANCED
layout(location = {VertexAttribMatrix}) in mat4 a_InstanceMatrix;
layout(location = {VertexAttribNormalMatrix}) in mat4 a_InstanceNormalMatrix;
#ifdef HAS_INSTANCED_BASE_COLOR
layout(location = {VertexAttribInstancedBaseColor}) in vec4 a_InstanceBaseColor;
#endif
#ifdef HAS_INSTANCED_EMISSION_COLOR
layout(location = {VertexAttribInstancedEmissionColor}) in vec3 a_InstanceEmissionColor;
#endif
#else
uniform mat4 u_ModelMatrix;
uniform mat4 u_NormalMatrix;
#endif

uniform mat4 u_ViewProjectionMatrix;

// The ambient pass and the additive light passes must land on the very same depths.
invariant gl_Position;

out vec3 v_Position;
out vec2 v_UVCoord1;
out vec2 v_UVCoord2;
#ifdef HAS_NORMALS
#ifdef HAS_TANGENTS
out mat3 v_TBN;
#else
out vec3 v_Normal;
#endif
#endif
#if defined(HAS_VERTEX_COLOR_VEC3) || defined(HAS_VERTEX_COLOR_VEC4)
out vec4 v_Color;
#endif
#ifdef HAS_INSTANCED_BASE_COLOR
flat out vec4 v_InstanceBaseColor;
#endif
#ifdef HAS_INSTANCED_EMISSION_COLOR
flat out vec3 v_InstanceEmissionColor;
#endif

void main()
{
#ifdef DRAW_INSTANCED
    mat4 modelMatrix = a_InstanceMatrix;
    mat3 normalMatrix = transpose(mat3(a_InstanceNormalMatrix));
#else
    mat4 modelMatrix = u_ModelMatrix;
    mat3 normalMatrix = transpose(mat3(u_NormalMatrix));
#endif

    vec4 position = modelMatrix * vec4(a_Position + getTargetPosition(), 1.0);
    v_Position = position.xyz / position.w;

#ifdef HAS_NORMALS
    vec3 normal = normalize(normalMatrix * (a_Normal + getTargetNormal()));
#ifdef HAS_TANGENTS
    vec3 tangent = normalize(mat3(modelMatrix) * (a_Tangent + getTargetTangent()));
    // Tangents come without handedness: the bitangent follows the right-hand rule.
    vec3 bitangent = cross(normal, tangent);
    v_TBN = mat3(tangent, bitangent, normal);
#else
    v_Normal = normal;
#endif
#endif

#ifdef HAS_UV_SET1
    v_UVCoord1 = a_UV1;
#else
    v_UVCoord1 = vec2(0.0);
#endif
#ifdef HAS_UV_SET2
    v_UVCoord2 = a_UV2;
#else
    v_UVCoord2 = v_UVCoord1;
#endif

#ifdef HAS_VERTEX_COLOR_VEC3
    v_Color = vec4(a_Color, 1.0);
#endif
#ifdef HAS_VERTEX_COLOR_VEC4
    v_Color = a_Color;
#endif
#ifdef HAS_INSTANCED_BASE_COLOR
    v_InstanceBaseColor = a_InstanceBaseColor;
#endif
#ifdef HAS_INSTANCED_EMISSION_COLOR
    v_InstanceEmissionColor = a_InstanceEmissionColor;
#endif

    gl_Position = u_ViewProjectionMatrix * position;
}
