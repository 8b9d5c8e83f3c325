/*
 * Unit tests for the shader-variant logic around RenderContext: draw-mode names, the feature set
 * with its name table, the 64-bit shader key and SelectFeatures. ReferenceKey recomputes the key
 * independently so GetShaderKey can be checked against it, and OnFeatures and OnNames flatten a
 * set into its on features in enum order, which every expected list relies on. The
 * SelectFeaturesTest fixture sets the context's _lights, _shadow_map_bound, _colors_stride,
 * _has_normals and _has_tangents fields and the material directly, then reads which features a
 * selection recorded and whether each is on. Fatal selections run in death tests that match the
 * reported message and source path.
 */
#include "objects3d/render_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/render_context_draw_mode.h"
#include "objects3d/shader_feature.h"
#include "objects3d/shader_pieces_workdir.h"
#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"
#include "util/light/light.h"
#include "util/texture/texture.h"

namespace {

using F = ShaderFeature;
using Mode = RenderContextDrawMode;
using ::testing::ContainsRegex;

// Source path that FatalMessageRegex must find in each fatal report checked below.
constexpr const char* kSource = "src/objects3d/render_context.cpp";

// The key written out from its definition, over a plain list of the features that are on.
uint64_t ReferenceKey(const std::vector<F>& on, uint32_t light_count) {
    // One slot per feature value 0 to 59, so callers may pass only real features; the count
    // sentinel 60 has no slot.
    bool flags[60] = {};
    for (const F f : on) flags[static_cast<int>(f)] = true;
    // The light count seeds the hash, so the same features with different counts give different
    // keys.
    uint64_t h = light_count;
    for (const bool flag : flags) {
        // An on flag adds one more than an off flag, and every one of the 60 flags is mixed in
        // index order. With one light and feature 0 off: 1 ^ (64 + 0x9E3779B9) = 0x9E3779F8; with
        // it on, 0x9E3779FB. Arithmetic wraps modulo 2^64.
        const uint64_t v = flag ? 0x9E3779BAull : 0x9E3779B9ull;
        h = h ^ ((h << 6) + v + (h >> 2));
    }
    return h;
}

// Walks every feature value in order, so the result is sorted by enum value, not by the order
// features were recorded.
std::vector<F> OnFeatures(const ShaderFeatureSet& set) {
    std::vector<F> on;
    // IsOn answers false for features never recorded, so this needs no check against flags.
    for (int i = 0; i < kShaderFeatureCount; ++i) {
        if (set.IsOn(static_cast<F>(i))) on.push_back(static_cast<F>(i));
    }
    return on;
}

std::vector<std::string> OnNames(const ShaderFeatureSet& set) {
    std::vector<std::string> names;
    for (const F f : OnFeatures(set)) names.push_back(GetShaderFeatureName(f));
    return names;
}

// Value 5 is MAX: it has a plain name but its qualified name is "INVALID".
TEST(RenderContextDrawMode, NamesAndQualifiedNames) {
    struct Case {
        int value;
        const char* name;
        const char* qualified;
    };
    const Case cases[] = {
        {0, "Normal", "RenderContextDrawMode::Normal"},
        {1, "ShadowAmbient", "RenderContextDrawMode::ShadowAmbient"},
        {2, "ShadowDepthWrite", "RenderContextDrawMode::ShadowDepthWrite"},
        {3, "ShadowLighting", "RenderContextDrawMode::ShadowLighting"},
        {4, "Glow", "RenderContextDrawMode::Glow"},
        {5, "MAX", "INVALID"},
    };
    for (const Case& c : cases) {
        const auto mode = static_cast<Mode>(c.value);
        EXPECT_EQ(GetRenderContextDrawModeString(mode), c.name);
        EXPECT_EQ(GetRenderContextDrawModeQualifiedString(mode), c.qualified);
    }
    // Out-of-range values split the two functions: the qualified form returns "INVALID", while the
    // plain form throws runtime_error with a fixed message.
    for (const int invalid : {-1, 6}) {
        EXPECT_EQ(GetRenderContextDrawModeQualifiedString(static_cast<Mode>(invalid)), "INVALID");
        try {
            GetRenderContextDrawModeString(static_cast<Mode>(invalid));
            ADD_FAILURE() << invalid << " has a name";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "GetRenderContextDrawModeString logic error");
        }
    }
}

// A default set records nothing, yet its name table already covers all 61 values, including the
// count sentinel.
TEST(ShaderFeatureSet, HoldsEveryNameAndCountsAbsentFeaturesAsOff) {
    const ShaderFeatureSet set;
    EXPECT_TRUE(set.flags.empty());
    ASSERT_EQ(set.names.size(), 61u);
    // Spot checks across the table: each group starts where the values say.
    EXPECT_EQ(set.names.at(F::CALC_SHADOW), "CALC_SHADOW");
    EXPECT_EQ(set.names.at(static_cast<F>(4)), "DRAW_MODE_AMBIENT");
    EXPECT_EQ(set.names.at(static_cast<F>(11)), "DEBUG_ALPHA");
    EXPECT_EQ(set.names.at(static_cast<F>(25)), "HAS_NORMALS");
    EXPECT_EQ(set.names.at(static_cast<F>(32)), "MATERIAL_METALLICROUGHNESS");
    EXPECT_EQ(set.names.at(static_cast<F>(42)), "HAS_TARGET_NORMAL0");
    EXPECT_EQ(set.names.at(static_cast<F>(46)), "HAS_TARGET_POSITION0");
    EXPECT_EQ(set.names.at(static_cast<F>(54)), "HAS_TARGET_TANGENT0");
    EXPECT_EQ(set.names.at(static_cast<F>(59)), "USE_SKINNING");
    EXPECT_EQ(set.names.at(static_cast<F>(60)), "NUMBER_OF_SHADER_FEATURES");
}

TEST(ShaderKey, FollowsTheCombiningRuleOverLightCountAndFeatures) {
    const std::vector<std::vector<F>> sets = {
        {},
        {F::CALC_SHADOW},
        {F::USE_SKINNING},
        {F::DRAW_MODE_NORMAL, F::MATERIAL_METALLICROUGHNESS, F::USE_IBL, F::USE_TEX_LOD, F::HAS_UV_SET1},
    };
    for (const auto& on : sets) {
        // 0xFFFFFFFF is the largest light count, which takes the seed to the top of the 32-bit
        // range before mixing.
        for (const uint32_t lights : {0u, 1u, 7u, 0xFFFFFFFFu}) {
            ShaderFeatureSet set;
            for (const F f : on) set.Record(f, true);
            EXPECT_EQ(GetShaderKey(set, lights), ReferenceKey(on, lights));
            // Recording a feature as off is the same as never recording it.
            set.Record(F::HAS_TANGENTS, false);
            EXPECT_EQ(GetShaderKey(set, lights), ReferenceKey(on, lights));
        }
    }
    // The empty set without lights: the first step alone gives 0x9E3779B9, and so on down the list.
    EXPECT_EQ(GetShaderKey(ShaderFeatureSet(), 0), ReferenceKey({}, 0));
    // The light count alone is enough to change the key.
    EXPECT_NE(GetShaderKey(ShaderFeatureSet(), 0), GetShaderKey(ShaderFeatureSet(), 1));
}

// Each test gets a fresh fixture, so context and material changes do not leak between tests.
class SelectFeaturesTest : public ::testing::Test {
protected:
    // Passes `instances` identity matrices; debug_view 8 is the value that leaves DEBUG_OUTPUT
    // off, and no morph targets by default.
    ShaderFeatureSet Select(Mode mode, size_t instances = 1, int32_t debug_view = 8,
                            const std::vector<MorphTarget>& targets = {}) const {
        return _context.SelectFeatures(mode, std::vector<glm::mat4>(instances, glm::mat4(1.0f)), _material, targets,
                                       debug_view);
    }
    // Replaces the light list with `count` default lights; only the count matters to selection
    // here.
    void SetLights(size_t count) {
        _context._lights.clear();
        for (size_t i = 0; i < count; ++i) _context._lights.push_back(std::make_shared<Light>());
    }

    // Declared before _context, so it is constructed before and destroyed after the context.
    ShaderPiecesWorkDir _pieces;
    RenderContext _context;
    Material _material;
};

TEST_F(SelectFeaturesTest, DebugViewSelectsOneChannel) {
    const F channels[] = {F::DEBUG_BASECOLOR, F::DEBUG_NORMAL,    F::DEBUG_METALLIC, F::DEBUG_ROUGHNESS,
                          F::DEBUG_EMISSIVE,  F::DEBUG_OCCLUSION, F::DEBUG_F0,       F::DEBUG_ALPHA};
    // Covers -1 and 9 as well as 0 to 8: they turn on DEBUG_OUTPUT without selecting any channel.
    for (int32_t view = -1; view <= 9; ++view) {
        SCOPED_TRACE(view);
        const ShaderFeatureSet set = Select(Mode::Normal, 1, view);
        EXPECT_EQ(set.IsOn(F::DEBUG_OUTPUT), view != 8);
        for (int32_t channel = 0; channel < 8; ++channel) {
            EXPECT_EQ(set.IsOn(channels[channel]), channel == view) << GetShaderFeatureName(channels[channel]);
            // Every debug channel is recorded on each selection, including while it is off.
            EXPECT_EQ(set.flags.count(channels[channel]), 1u);
        }
    }
}

// Expected names are in enum order because OnNames walks values in order. USE_PUNCTUAL needs a
// light in Normal and ShadowLighting but never shows in ShadowAmbient; DepthWrite drops USE_IBL
// and USE_TEX_LOD; Glow drops alpha and material; MAX keeps only ALPHAMODE_OPAQUE and HAS_UV_SET1.
TEST_F(SelectFeaturesTest, DrawModesAndLights) {
    struct Case {
        Mode mode;
        size_t lights;
        std::vector<std::string> on;
    };
    const std::vector<std::string> always = {"HAS_UV_SET1"};
    const Case cases[] = {
        {Mode::Normal, 0,
         {"DRAW_MODE_NORMAL", "ALPHAMODE_OPAQUE", "HAS_UV_SET1", "MATERIAL_METALLICROUGHNESS", "USE_IBL", "USE_TEX_LOD"}},
        {Mode::Normal, 2,
         {"DRAW_MODE_NORMAL", "ALPHAMODE_OPAQUE", "HAS_UV_SET1", "MATERIAL_METALLICROUGHNESS", "USE_IBL", "USE_PUNCTUAL",
          "USE_TEX_LOD"}},
        {Mode::ShadowAmbient, 1,
         {"DRAW_MODE_AMBIENT", "ALPHAMODE_OPAQUE", "HAS_UV_SET1", "MATERIAL_METALLICROUGHNESS", "USE_IBL",
          "USE_TEX_LOD"}},
        {Mode::ShadowDepthWrite, 1,
         {"DRAW_MODE_DEPTH_WRITE", "ALPHAMODE_OPAQUE", "HAS_UV_SET1", "MATERIAL_METALLICROUGHNESS"}},
        {Mode::ShadowLighting, 0,
         {"CALC_SHADOW", "DRAW_MODE_LIGHTING", "ALPHAMODE_OPAQUE", "HAS_UV_SET1", "MATERIAL_METALLICROUGHNESS",
          "USE_IBL", "USE_TEX_LOD"}},
        {Mode::ShadowLighting, 1,
         {"CALC_SHADOW", "DRAW_MODE_LIGHTING", "ALPHAMODE_OPAQUE", "HAS_UV_SET1", "MATERIAL_METALLICROUGHNESS",
          "USE_IBL", "USE_PUNCTUAL", "USE_TEX_LOD"}},
        {Mode::Glow, 1, {"DRAW_MODE_GLOW", "HAS_UV_SET1"}},
        {Mode::MAX, 1, {"ALPHAMODE_OPAQUE", "HAS_UV_SET1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetRenderContextDrawModeString(c.mode) + " with " + std::to_string(c.lights) + " lights");
        SetLights(c.lights);
        const ShaderFeatureSet set = Select(c.mode);
        EXPECT_EQ(OnNames(set), c.on);
        // The features every draw records, on or off.
        for (const F f : {F::ALPHAMODE_MASK, F::ALPHAMODE_OPAQUE, F::MATERIAL_UNLIT, F::HAS_VERTEX_COLOR_VEC3,
                          F::HAS_VERTEX_COLOR_VEC4, F::HAS_TANGENTS, F::HAS_NORMALS, F::HAS_DIFFUSE_MAP, F::HAS_UV_SET1,
                          F::HAS_UV_SET2, F::USE_HDR}) {
            // These features are recorded for every mode, including Glow and MAX, even when off.
            EXPECT_EQ(set.flags.count(f), 1u) << GetShaderFeatureName(f);
        }
    }
}

// A shadowed scene with one light draws in a single plain pass that reads the bound shadow map;
// the ambient pass of several lights never does.
TEST_F(SelectFeaturesTest, OnlyALitPassWithTheShadowMapBoundCalculatesShadows) {
    struct Case {
        Mode mode;
        size_t lights;
        bool map_bound;
        bool shadowed;
    };
    // CALC_SHADOW needs a Normal pass, at least one light and a bound shadow map; ShadowAmbient
    // never turns it on.
    for (const Case& c : {Case{Mode::Normal, 1, true, true}, Case{Mode::Normal, 1, false, false},
                          Case{Mode::Normal, 0, true, false}, Case{Mode::ShadowAmbient, 1, true, false}}) {
        SCOPED_TRACE(GetRenderContextDrawModeString(c.mode) + " with " + std::to_string(c.lights) + " lights, map " +
                     (c.map_bound ? "bound" : "unbound"));
        SetLights(c.lights);
        // Set on each case because the fixture persists across loop iterations.
        _context._shadow_map_bound = c.map_bound;
        EXPECT_EQ(Select(c.mode).IsOn(F::CALC_SHADOW), c.shadowed);
    }
}

TEST_F(SelectFeaturesTest, NoLightsMeansNoPunctualAndAnotherKey) {
    SetLights(0);
    const ShaderFeatureSet dark = Select(Mode::Normal);
    SetLights(1);
    const ShaderFeatureSet lit = Select(Mode::Normal);
    EXPECT_FALSE(dark.IsOn(F::USE_PUNCTUAL));
    EXPECT_TRUE(lit.IsOn(F::USE_PUNCTUAL));
    // USE_PUNCTUAL and the light count each feed the key, so either one alone changes it.
    EXPECT_NE(GetShaderKey(dark, 0), GetShaderKey(lit, 1));
    // Both the count and the feature make the difference.
    EXPECT_NE(GetShaderKey(dark, 0), GetShaderKey(dark, 1));
    EXPECT_NE(GetShaderKey(dark, 1), GetShaderKey(lit, 1));
}

TEST_F(SelectFeaturesTest, AlphaModeAndUnlit) {
    struct Case {
        AlphaMode alpha;
        bool unlit;
    };
    for (const Case c : {Case{AlphaMode::MASK, false}, Case{AlphaMode::BLEND, true}, Case{AlphaMode::OPAQUE, true}}) {
        _material.alpha_mode = c.alpha;
        _material.unlit = c.unlit;
        // Includes 5 (MAX), which still follows the material; only Glow turns every alpha and
        // unlit feature off.
        for (int mode = 0; mode <= 5; ++mode) {
            SCOPED_TRACE(mode);
            const ShaderFeatureSet set = Select(static_cast<Mode>(mode));
            const bool glow = static_cast<Mode>(mode) == Mode::Glow;
            // BLEND turns on neither MASK nor OPAQUE, so it is told apart by both being off.
            EXPECT_EQ(set.IsOn(F::ALPHAMODE_MASK), !glow && c.alpha == AlphaMode::MASK);
            EXPECT_EQ(set.IsOn(F::ALPHAMODE_OPAQUE), !glow && c.alpha == AlphaMode::OPAQUE);
            EXPECT_EQ(set.IsOn(F::MATERIAL_UNLIT), !glow && c.unlit);
        }
    }
}

// Material factors and name do not feed selection, so the key stays the same; each texture slot
// adds its own feature and so changes the key.
TEST_F(SelectFeaturesTest, TexturesFactorsAndTheKey) {
    SetLights(1);
    const uint64_t plain = GetShaderKey(Select(Mode::Normal), 1);
    // Factors and name are not part of the key.
    _material.name = "Other";
    _material.base_color = glm::vec4(0.1f, 0.2f, 0.3f, 0.4f);
    _material.roughness = 0.2f;
    _material.metallic = 0.7f;
    _material.emissive_color = glm::vec3(5.0f);
    EXPECT_EQ(GetShaderKey(Select(Mode::Normal), 1), plain);

    auto texture = std::make_shared<Texture>();
    struct Case {
        // A pointer to member, so one loop can fill and clear each texture slot in turn.
        std::shared_ptr<Texture> Material::*slot;
        F feature;
    };
    const Case cases[] = {
        {&Material::normal_texture, F::HAS_NORMAL_MAP},
        {&Material::base_color_texture, F::HAS_BASE_COLOR_MAP},
        {&Material::emissive_texture, F::HAS_EMISSIVE_MAP},
        {&Material::occlusion_texture, F::HAS_OCCLUSION_MAP},
        {&Material::metallic_roughness_texture, F::HAS_METALLIC_ROUGHNESS_MAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetShaderFeatureName(c.feature));
        // Without a texture, Glow does not even record the map feature as off.
        EXPECT_EQ(Select(Mode::Glow).flags.count(c.feature), 0u);
        _material.*c.slot = texture;
        for (const Mode mode : {Mode::Normal, Mode::ShadowDepthWrite, Mode::Glow}) {
            EXPECT_TRUE(Select(mode).IsOn(c.feature));
        }
        EXPECT_NE(GetShaderKey(Select(Mode::Normal), 1), plain);
        // Cleared again so each case starts from the untextured material.
        _material.*c.slot = nullptr;
    }
}

TEST_F(SelectFeaturesTest, InstancingNeedsMoreThanOneMatrix) {
    _material.instance_base_colors.assign(1, glm::vec4(1.0f));
    _material.instance_emission_colors.assign(1, glm::vec3(1.0f));
    // With one matrix the instancing features are not recorded at all, even though the material
    // has instance colours.
    const ShaderFeatureSet single = Select(Mode::Normal, 1);
    for (const F f : {F::DRAW_INSTANCED, F::HAS_INSTANCED_BASE_COLOR, F::HAS_INSTANCED_EMISSION_COLOR}) {
        EXPECT_EQ(single.flags.count(f), 0u) << GetShaderFeatureName(f);
    }
    struct Case {
        bool base, emission;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // Three matrices with three colours, or none; the colour features follow whether each
        // vector is non-empty, even in Glow.
        _material.instance_base_colors.assign(c.base ? 3 : 0, glm::vec4(1.0f));
        _material.instance_emission_colors.assign(c.emission ? 3 : 0, glm::vec3(1.0f));
        const ShaderFeatureSet set = Select(Mode::Glow, 3);
        EXPECT_TRUE(set.IsOn(F::DRAW_INSTANCED));
        EXPECT_EQ(set.IsOn(F::HAS_INSTANCED_BASE_COLOR), c.base);
        EXPECT_EQ(set.IsOn(F::HAS_INSTANCED_EMISSION_COLOR), c.emission);
    }
}

TEST_F(SelectFeaturesTest, VertexColoursNormalsAndTangentsComeFromThePrimitive) {
    struct Case {
        int32_t stride;
        bool vec3, vec4;
    };
    // Stride 0 means no vertex colours, 3 gives the vec3 feature, 4 the vec4 one.
    for (const Case c : {Case{0, false, false}, Case{3, true, false}, Case{4, false, true}}) {
        _context._colors_stride = c.stride;
        const ShaderFeatureSet set = Select(Mode::Normal);
        EXPECT_EQ(set.IsOn(F::HAS_VERTEX_COLOR_VEC3), c.vec3);
        EXPECT_EQ(set.IsOn(F::HAS_VERTEX_COLOR_VEC4), c.vec4);
    }
    for (const bool normals : {false, true}) {
        for (const bool tangents : {false, true}) {
            _context._has_normals = normals;
            _context._has_tangents = tangents;
            // DepthWrite is used to show normals and tangents are taken from the context even in a
            // depth pass.
            const ShaderFeatureSet set = Select(Mode::ShadowDepthWrite);
            EXPECT_EQ(set.IsOn(F::HAS_NORMALS), normals);
            EXPECT_EQ(set.IsOn(F::HAS_TANGENTS), tangents);
        }
    }
}

TEST_F(SelectFeaturesTest, MorphTargetsRecordWhatEachTargetHolds) {
    const std::vector<float> data(9, 0.5f);
    // Fields are position, normal, tangent: target 0 holds positions and normals, target 1
    // positions only. Expected names run in enum order, so NORMAL0 precedes POSITION0.
    const std::vector<MorphTarget> targets = {{data, data, {}}, {data, {}, {}}};
    const ShaderFeatureSet set = Select(Mode::Normal, 1, 8, targets);
    std::vector<std::string> morph;
    for (const std::string& name : OnNames(set)) {
        if (name.find("TARGET") != std::string::npos || name == "USE_MORPHING") morph.push_back(name);
    }
    EXPECT_EQ(morph, (std::vector<std::string>{"HAS_TARGET_NORMAL0", "HAS_TARGET_POSITION0", "HAS_TARGET_POSITION1",
                                               "USE_MORPHING"}));
    // Empty targets record nothing, and each feature index is the target's place in the vector, so
    // the fourth target gives TANGENT3.
    const std::vector<MorphTarget> tangents_only = {{{}, {}, data}, {{}, {}, {}}, {{}, {}, {}}, {{}, {}, data}};
    const ShaderFeatureSet fourth = Select(Mode::Normal, 1, 8, tangents_only);
    EXPECT_TRUE(fourth.IsOn(F::HAS_TARGET_TANGENT0));
    EXPECT_TRUE(fourth.IsOn(F::HAS_TARGET_TANGENT3));
    EXPECT_FALSE(fourth.IsOn(F::HAS_TARGET_POSITION3));
}

TEST_F(SelectFeaturesTest, FatalSelections) {
    // Four targets are accepted elsewhere; a fifth ends the process with exit code 1. EXPECT_EXIT
    // runs the block in a child process and matches the regex against its stderr.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            Select(Mode::Normal, 1, 8, std::vector<MorphTarget>(5));
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex(kSource, "Maximum 4 morph targets supported as of now!")));
    // Every stride other than 0, 3 and 4 is fatal, including negative ones, and the message
    // repeats the stride value.
    for (const int32_t stride : {1, 2, 5, -3}) {
        _context._colors_stride = stride;
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                Select(Mode::Glow);
            },
            ::testing::ExitedWithCode(1),
            ContainsRegex(FatalMessageRegex(kSource, "We're just not ready for _colors_stride " + std::to_string(stride))));
    }
}

}  // namespace
