#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>

// The switches of the generated physically based program. Each name is also the preprocessor
// symbol the program defines when the feature is on; the order fixes the shader key and the order
// of the defines.
enum class ShaderFeature : int32_t {
    CALC_SHADOW = 0,
    DRAW_INSTANCED,
    HAS_INSTANCED_BASE_COLOR,
    HAS_INSTANCED_EMISSION_COLOR,
    DRAW_MODE_AMBIENT,
    DRAW_MODE_DEPTH_WRITE,
    DRAW_MODE_GLOW,
    DRAW_MODE_LIGHTING,
    DRAW_MODE_NORMAL,
    ALPHAMODE_MASK,
    ALPHAMODE_OPAQUE,
    DEBUG_ALPHA,
    DEBUG_BASECOLOR,
    DEBUG_EMISSIVE,
    DEBUG_F0,
    DEBUG_METALLIC,
    DEBUG_NORMAL,
    DEBUG_OCCLUSION,
    DEBUG_OUTPUT,
    DEBUG_ROUGHNESS,
    HAS_BASE_COLOR_MAP,
    HAS_DIFFUSE_MAP,
    HAS_EMISSIVE_MAP,
    HAS_METALLIC_ROUGHNESS_MAP,
    HAS_NORMAL_MAP,
    HAS_NORMALS,
    HAS_OCCLUSION_MAP,
    HAS_TANGENTS,
    HAS_UV_SET1,
    HAS_UV_SET2,
    HAS_VERTEX_COLOR_VEC3,
    HAS_VERTEX_COLOR_VEC4,
    MATERIAL_METALLICROUGHNESS,
    MATERIAL_UNLIT,
    USE_HDR,
    USE_IBL,
    USE_PUNCTUAL,
    USE_TEX_LOD,
    HAS_JOINT_SET1,
    HAS_JOINT_SET2,
    HAS_WEIGHT_SET1,
    HAS_WEIGHT_SET2,
    HAS_TARGET_NORMAL0,
    HAS_TARGET_NORMAL1,
    HAS_TARGET_NORMAL2,
    HAS_TARGET_NORMAL3,
    HAS_TARGET_POSITION0,
    HAS_TARGET_POSITION1,
    HAS_TARGET_POSITION2,
    HAS_TARGET_POSITION3,
    HAS_TARGET_POSITION4,
    HAS_TARGET_POSITION5,
    HAS_TARGET_POSITION6,
    HAS_TARGET_POSITION7,
    HAS_TARGET_TANGENT0,
    HAS_TARGET_TANGENT1,
    HAS_TARGET_TANGENT2,
    HAS_TARGET_TANGENT3,
    USE_MORPHING,
    USE_SKINNING,
    NUMBER_OF_SHADER_FEATURES,
};

inline constexpr int32_t kShaderFeatureCount = static_cast<int32_t>(ShaderFeature::NUMBER_OF_SHADER_FEATURES);

// The enumerator's name, "NUMBER_OF_SHADER_FEATURES" included; empty for values outside the table.
std::string GetShaderFeatureName(ShaderFeature feature);

// The choice of features for one draw. A feature never recorded is absent and counts as off.
struct ShaderFeatureSet {
    ShaderFeatureSet();

    void Record(ShaderFeature feature, bool on) { flags[feature] = on; }
    bool IsOn(ShaderFeature feature) const;
    // Bit f is feature f; absent features are clear.
    std::bitset<kShaderFeatureCount> Bits() const;

    std::unordered_map<ShaderFeature, bool> flags;
    // Every name of the enumeration, the count included.
    std::unordered_map<ShaderFeature, std::string> names;
};

// The cache key of a feature set drawn with light_count lights: a hash combined over the light
// count and the 60 features in order. Different sets may share a key.
uint64_t GetShaderKey(const ShaderFeatureSet& features, uint32_t light_count);
