//! Fragment globals of the generated physically based program: the material's inputs.
//! A sampler is declared only in the passes whose set-up binds it, so that no sampler is ever
//! left reading unit 0 with the wrong type.

// The passes that bind the emissive texture, the base colour texture, and the rest of the material.
// The light pass reads the emission too: it measures its light against the picture without it.
#if defined(DRAW_MODE_NORMAL) || defined(DRAW_MODE_AMBIENT) || defined(DRAW_MODE_LIGHTING) || defined(DRAW_MODE_GLOW)
#define PASS_EMISSION
#endif
#if !defined(DRAW_MODE_GLOW) && (!defined(DRAW_MODE_DEPTH_WRITE) || defined(ALPHAMODE_MASK))
#define PASS_BASE_COLOR
#endif
#if defined(PASS_BASE_COLOR) && !defined(MATERIAL_UNLIT) && !defined(DRAW_MODE_DEPTH_WRITE)
#define PASS_SHADING
#endif

in vec3 v_Position;
in vec2 v_UVCoord1;
in vec2 v_UVCoord2;
#ifdef HAS_NORMALS
#ifdef HAS_TANGENTS
in mat3 v_TBN;
#else
in vec3 v_Normal;
#endif
#endif
#if defined(HAS_VERTEX_COLOR_VEC3) || defined(HAS_VERTEX_COLOR_VEC4)
in vec4 v_Color;
#endif
#ifdef HAS_INSTANCED_BASE_COLOR
flat in vec4 v_InstanceBaseColor;
#endif
#ifdef HAS_INSTANCED_EMISSION_COLOR
flat in vec3 v_InstanceEmissionColor;
#endif

uniform vec4 u_BaseColorFactor;
uniform vec3 u_EmissiveFactor;
uniform float u_MetallicFactor;
uniform float u_RoughnessFactor;
uniform float u_NormalScale;
uniform float u_OcclusionStrength;
uniform float u_AlphaCutoff;

#if defined(HAS_BASE_COLOR_MAP) && defined(PASS_BASE_COLOR)
#define USE_BASE_COLOR_SAMPLER
uniform sampler2D u_BaseColorSampler;
uniform int u_BaseColorUVSet;
#endif
#if defined(HAS_EMISSIVE_MAP) && defined(PASS_EMISSION)
#define USE_EMISSIVE_SAMPLER
uniform sampler2D u_EmissiveSampler;
uniform int u_EmissiveUVSet;
#endif
#if defined(HAS_METALLIC_ROUGHNESS_MAP) && defined(PASS_SHADING)
#define USE_METALLIC_ROUGHNESS_SAMPLER
uniform sampler2D u_MetallicRoughnessSampler;
uniform int u_MetallicRoughnessUVSet;
#endif
#if defined(HAS_OCCLUSION_MAP) && defined(PASS_SHADING)
#define USE_OCCLUSION_SAMPLER
uniform sampler2D u_OcclusionSampler;
uniform int u_OcclusionUVSet;
#endif
#if defined(HAS_NORMAL_MAP) && defined(PASS_SHADING)
#define USE_NORMAL_SAMPLER
uniform sampler2D u_NormalSampler;
uniform int u_NormalUVSet;
#endif
#if defined(USE_IBL) && defined(PASS_SHADING)
#define USE_IBL_SAMPLERS
uniform sampler2D u_brdfLUT;
uniform samplerCube u_SpecularEnvSampler;
uniform samplerCube u_DiffuseEnvSampler;
uniform vec4 u_IBLColor;
uniform int u_MipCount;
#endif
#ifdef CALC_SHADOW
// The shared shadow cube compares depths itself.
uniform samplerCubeShadow ShadowMap;
#endif

vec2 getUV(int set)
{
    return set < 1 ? v_UVCoord1 : v_UVCoord2;
}

vec4 getVertexColor()
{
#if defined(HAS_VERTEX_COLOR_VEC3) || defined(HAS_VERTEX_COLOR_VEC4)
    return v_Color;
#else
    return vec4(1.0);
#endif
}

// Linear base colour: factor (or the instance's colour), texture and vertex colour.
vec4 getBaseColor()
{
#ifdef HAS_INSTANCED_BASE_COLOR
    vec4 baseColor = v_InstanceBaseColor;
#else
    vec4 baseColor = u_BaseColorFactor;
#endif
#ifdef USE_BASE_COLOR_SAMPLER
    baseColor *= sRGBToLinear(texture(u_BaseColorSampler, getUV(u_BaseColorUVSet)));
#endif
    return baseColor * getVertexColor();
}

vec3 getEmissive()
{
#ifdef HAS_INSTANCED_EMISSION_COLOR
    vec3 emissive = v_InstanceEmissionColor;
#else
    vec3 emissive = u_EmissiveFactor;
#endif
#ifdef USE_EMISSIVE_SAMPLER
    emissive *= sRGBToLinear(texture(u_EmissiveSampler, getUV(u_EmissiveUVSet)).rgb);
#endif
    return emissive;
}

// (perceptual roughness, metallic)
vec2 getRoughnessMetallic()
{
    vec2 roughnessMetallic = vec2(u_RoughnessFactor, u_MetallicFactor);
#ifdef USE_METALLIC_ROUGHNESS_SAMPLER
    // glTF keeps roughness in green and metalness in blue.
    roughnessMetallic *= texture(u_MetallicRoughnessSampler, getUV(u_MetallicRoughnessUVSet)).gb;
#endif
    return clamp(roughnessMetallic, vec2(0.0), vec2(1.0));
}

float getOcclusion()
{
#ifdef USE_OCCLUSION_SAMPLER
    float ao = texture(u_OcclusionSampler, getUV(u_OcclusionUVSet)).r;
    return mix(1.0, ao, u_OcclusionStrength);
#else
    return 1.0;
#endif
}

// The shading normal in view space, facing the viewer on double-sided surfaces.
vec3 getNormal()
{
#ifdef USE_NORMAL_SAMPLER
    vec2 uv = getUV(u_NormalUVSet);
#else
    vec2 uv = v_UVCoord1;
#endif
#if defined(HAS_NORMALS) && defined(HAS_TANGENTS)
    mat3 tbn = v_TBN;
#else
    // Without tangents the frame comes from the screen-space derivatives of position and uv.
    vec3 pos_dx = dFdx(v_Position);
    vec3 pos_dy = dFdy(v_Position);
    vec2 tex_dx = dFdx(uv);
    vec2 tex_dy = dFdy(uv);
    vec3 t = (tex_dy.t * pos_dx - tex_dx.t * pos_dy) / (tex_dx.s * tex_dy.t - tex_dy.s * tex_dx.t);
#ifdef HAS_NORMALS
    vec3 ng = normalize(v_Normal);
#else
    vec3 ng = normalize(cross(pos_dx, pos_dy));
#endif
    t = normalize(t - ng * dot(ng, t));
    vec3 b = normalize(cross(ng, t));
    mat3 tbn = mat3(t, b, ng);
#endif
#ifdef HAS_NORMALS
    // The back of a double-sided surface shades with the reversed frame; a frame made from the
    // derivatives faces the viewer already.
    if (!gl_FrontFacing) tbn = -tbn;
#endif
#ifdef USE_NORMAL_SAMPLER
    vec3 n = texture(u_NormalSampler, uv).rgb * 2.0 - vec3(1.0);
    n *= vec3(u_NormalScale, u_NormalScale, 1.0);
    return normalize(tbn * n);
#else
    return normalize(tbn[2]);
#endif
}
