/*
 * Names the shader features and reduces a set of them to data. ShaderFeatureSet reports whether a
 * feature is on and packs the set into bits, and GetShaderKey hashes the set together with the
 * light count into the key the shader cache buckets by.
 */
#include "objects3d/shader_feature.h"

#include <array>

namespace {

// Position i names the feature whose value is i. The extra last entry names the count itself.
constexpr std::array<const char*, kShaderFeatureCount + 1> kFeatureNames{
    "CALC_SHADOW",
    "DRAW_INSTANCED",
    "HAS_INSTANCED_BASE_COLOR",
    "HAS_INSTANCED_EMISSION_COLOR",
    "DRAW_MODE_AMBIENT",
    "DRAW_MODE_DEPTH_WRITE",
    "DRAW_MODE_GLOW",
    "DRAW_MODE_LIGHTING",
    "DRAW_MODE_NORMAL",
    "ALPHAMODE_MASK",
    "ALPHAMODE_OPAQUE",
    "DEBUG_ALPHA",
    "DEBUG_BASECOLOR",
    "DEBUG_EMISSIVE",
    "DEBUG_F0",
    "DEBUG_METALLIC",
    "DEBUG_NORMAL",
    "DEBUG_OCCLUSION",
    "DEBUG_OUTPUT",
    "DEBUG_ROUGHNESS",
    "HAS_BASE_COLOR_MAP",
    "HAS_DIFFUSE_MAP",
    "HAS_EMISSIVE_MAP",
    "HAS_METALLIC_ROUGHNESS_MAP",
    "HAS_NORMAL_MAP",
    "HAS_NORMALS",
    "HAS_OCCLUSION_MAP",
    "HAS_TANGENTS",
    "HAS_UV_SET1",
    "HAS_UV_SET2",
    "HAS_VERTEX_COLOR_VEC3",
    "HAS_VERTEX_COLOR_VEC4",
    "MATERIAL_METALLICROUGHNESS",
    "MATERIAL_UNLIT",
    "USE_HDR",
    "USE_IBL",
    "USE_PUNCTUAL",
    "USE_TEX_LOD",
    "HAS_JOINT_SET1",
    "HAS_JOINT_SET2",
    "HAS_WEIGHT_SET1",
    "HAS_WEIGHT_SET2",
    "HAS_TARGET_NORMAL0",
    "HAS_TARGET_NORMAL1",
    "HAS_TARGET_NORMAL2",
    "HAS_TARGET_NORMAL3",
    "HAS_TARGET_POSITION0",
    "HAS_TARGET_POSITION1",
    "HAS_TARGET_POSITION2",
    "HAS_TARGET_POSITION3",
    "HAS_TARGET_POSITION4",
    "HAS_TARGET_POSITION5",
    "HAS_TARGET_POSITION6",
    "HAS_TARGET_POSITION7",
    "HAS_TARGET_TANGENT0",
    "HAS_TARGET_TANGENT1",
    "HAS_TARGET_TANGENT2",
    "HAS_TARGET_TANGENT3",
    "USE_MORPHING",
    "USE_SKINNING",
    "NUMBER_OF_SHADER_FEATURES",
};

constexpr uint64_t kOff = 0x9E3779B9u;
constexpr uint64_t kOn = 0x9E3779BAu;

}  // namespace

std::string GetShaderFeatureName(ShaderFeature feature) {
    const auto index = static_cast<int32_t>(feature);
    // The count itself is accepted and gives "NUMBER_OF_SHADER_FEATURES"; anything below 0 or
    // above the count gives an empty string.
    if (index < 0 || index > kShaderFeatureCount) return "";
    return kFeatureNames[static_cast<size_t>(index)];
}

ShaderFeatureSet::ShaderFeatureSet() {
    for (int32_t i = 0; i <= kShaderFeatureCount; ++i) {
        names.emplace(static_cast<ShaderFeature>(i), kFeatureNames[static_cast<size_t>(i)]);
    }
}

bool ShaderFeatureSet::IsOn(ShaderFeature feature) const {
    const auto found = flags.find(feature);
    // A feature missing from flags counts as off.
    return found != flags.end() && found->second;
}

std::bitset<kShaderFeatureCount> ShaderFeatureSet::Bits() const {
    std::bitset<kShaderFeatureCount> bits;
    for (int32_t i = 0; i < kShaderFeatureCount; ++i) bits[static_cast<size_t>(i)] = IsOn(static_cast<ShaderFeature>(i));
    return bits;
}

uint64_t GetShaderKey(const ShaderFeatureSet& features, uint32_t light_count) {
    // Seeded with the light count, then each feature is mixed in by index order, and the unsigned
    // arithmetic wraps. With no lights and the first feature off, h equals kOff after the first
    // step. Different sets can share a key, which is why the cache also compares the bits.
    uint64_t h = light_count;
    for (int32_t i = 0; i < kShaderFeatureCount; ++i) {
        const uint64_t v = features.IsOn(static_cast<ShaderFeature>(i)) ? kOn : kOff;
        h ^= (h << 6) + v + (h >> 2);
    }
    return h;
}
