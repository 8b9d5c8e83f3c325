/*
 * Picks, builds and configures the shader for one primitive draw. SetUpContext turns the draw
 * mode, material, morph targets, strides and debug view into a feature set and looks up a program
 * by that set and the light count, building and caching one on a miss. SetUpProgram then sets GL
 * blend, depth and cull state and the uniforms. Textures go to consecutive units as they are
 * bound, so the order of these calls decides which unit each sampler reads. The lights, shadow-map
 * flag, environment maps, ambient and the per-primitive stride flags must be set before the call.
 */
#include "objects3d/render_context.h"

#include <exception>
#include <stdexcept>
#include <string>

#include <GL/glew.h>
#include <fmt/format.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "util/camera/camera.h"
#include "util/exit/exit.h"
#include "util/light/light.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"
#include "util/texture/texture_cube.h"

namespace {

using F = ShaderFeature;
using Mode = RenderContextDrawMode;

// SelectFeatures ends the run above this count, because each target needs its own set of target
// features and attribute slots.
constexpr int32_t kMaxMorphTargets = 4;

// The sampler reads the next unit, where the texture is then bound.
void BindNextUnit(ShaderProgram& program, int32_t& unit, const std::string& sampler, GLenum target, GLuint texture) {
    // The unit is advanced after use, so successive calls fill units 0, 1, 2 and so on, starting
    // wherever the caller's counter stands.
    program.SetInt(sampler, unit);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(target, texture);
    ++unit;
}

void BindNextUnit(ShaderProgram& program, int32_t& unit, const std::string& sampler, const Texture& texture) {
    BindNextUnit(program, unit, sampler, texture.GetTarget(), texture.GetId());
}

// The camera's view as the model matrices carry it.
glm::mat4 ShakenView(const Camera& camera) { return glm::translate(camera.view, camera.shake); }

}  // namespace

RenderContext::RenderContext() = default;

RenderContext::~RenderContext() = default;

ShaderFeatureSet RenderContext::SelectFeatures(RenderContextDrawMode mode,
                                               const std::vector<glm::mat4>& instance_matrices,
                                               const Material& material, const std::vector<MorphTarget>& morph_targets,
                                               int32_t debug_view) const {
    ShaderFeatureSet set;
    // debug_view 8 turns debug output off. 0 to 7 each pick one channel (0 base colour, 1 normal,
    // 2 metallic, 3 roughness, 4 emissive, 5 occlusion, 6 F0, 7 alpha).
    set.Record(F::DEBUG_OUTPUT, debug_view != 8);
    set.Record(F::DEBUG_ALPHA, debug_view == 7);
    set.Record(F::DEBUG_BASECOLOR, debug_view == 0);
    set.Record(F::DEBUG_EMISSIVE, debug_view == 4);
    set.Record(F::DEBUG_F0, debug_view == 6);
    set.Record(F::DEBUG_METALLIC, debug_view == 2);
    set.Record(F::DEBUG_NORMAL, debug_view == 1);
    set.Record(F::DEBUG_OCCLUSION, debug_view == 5);
    set.Record(F::DEBUG_ROUGHNESS, debug_view == 3);

    // Punctual lighting and the single-pass shadow are chosen only when at least one light is
    // present.
    const bool lit = !_lights.empty();
    switch (mode) {
        case Mode::Normal:
            set.Record(F::DRAW_MODE_NORMAL, true);
            set.Record(F::MATERIAL_METALLICROUGHNESS, true);
            set.Record(F::USE_IBL, true);
            set.Record(F::USE_TEX_LOD, true);
            if (lit) set.Record(F::USE_PUNCTUAL, true);
            // The single pass of a shadowed scene lit by one light.
            if (lit && _shadow_map_bound) set.Record(F::CALC_SHADOW, true);
            break;
        case Mode::ShadowAmbient:
            set.Record(F::DRAW_MODE_AMBIENT, true);
            set.Record(F::MATERIAL_METALLICROUGHNESS, true);
            set.Record(F::USE_IBL, true);
            set.Record(F::USE_TEX_LOD, true);
            break;
        case Mode::ShadowDepthWrite:
            set.Record(F::DRAW_MODE_DEPTH_WRITE, true);
            set.Record(F::MATERIAL_METALLICROUGHNESS, true);
            break;
        case Mode::ShadowLighting:
            set.Record(F::DRAW_MODE_LIGHTING, true);
            set.Record(F::CALC_SHADOW, true);
            set.Record(F::MATERIAL_METALLICROUGHNESS, true);
            set.Record(F::USE_IBL, true);
            set.Record(F::USE_TEX_LOD, true);
            if (lit) set.Record(F::USE_PUNCTUAL, true);
            break;
        case Mode::Glow:
            set.Record(F::DRAW_MODE_GLOW, true);
            break;
        default:
            break;
    }

    // The glow pass gets no alpha-mode or unlit feature, so glow shaders are shared across
    // materials that differ only in these.
    const bool glow = mode == Mode::Glow;
    set.Record(F::ALPHAMODE_MASK, !glow && material.alpha_mode == AlphaMode::MASK);
    set.Record(F::ALPHAMODE_OPAQUE, !glow && material.alpha_mode == AlphaMode::OPAQUE);
    set.Record(F::MATERIAL_UNLIT, !glow && material.unlit);

    if (material.normal_texture) set.Record(F::HAS_NORMAL_MAP, true);
    if (material.base_color_texture) set.Record(F::HAS_BASE_COLOR_MAP, true);
    if (material.emissive_texture) set.Record(F::HAS_EMISSIVE_MAP, true);
    if (material.occlusion_texture) set.Record(F::HAS_OCCLUSION_MAP, true);
    if (material.metallic_roughness_texture) set.Record(F::HAS_METALLIC_ROUGHNESS_MAP, true);

    // A single matrix is drawn through the u_ModelMatrix uniform and not as an instance. The
    // per-instance colour features are likewise chosen only when there is more than one matrix.
    if (instance_matrices.size() > 1) {
        set.Record(F::DRAW_INSTANCED, true);
        if (!material.instance_base_colors.empty()) set.Record(F::HAS_INSTANCED_BASE_COLOR, true);
        if (!material.instance_emission_colors.empty()) set.Record(F::HAS_INSTANCED_EMISSION_COLOR, true);
    }

    // Vertex colours may be absent, three floats or four. Any other stride ends the run.
    switch (_colors_stride) {
        case 0:
            set.Record(F::HAS_VERTEX_COLOR_VEC3, false);
            set.Record(F::HAS_VERTEX_COLOR_VEC4, false);
            break;
        case 3:
            set.Record(F::HAS_VERTEX_COLOR_VEC3, true);
            set.Record(F::HAS_VERTEX_COLOR_VEC4, false);
            break;
        case 4:
            set.Record(F::HAS_VERTEX_COLOR_VEC3, false);
            set.Record(F::HAS_VERTEX_COLOR_VEC4, true);
            break;
        default:
            ExitMsgFmt(__FILE__, __LINE__, "We're just not ready for _colors_stride {}", _colors_stride);
    }

    set.Record(F::HAS_TANGENTS, _has_tangents);
    set.Record(F::HAS_NORMALS, _has_normals);

    // Target features are found by adding the target index to the first feature of each kind, so
    // those feature values must stay consecutive for each kind.
    if (!morph_targets.empty()) {
        set.Record(F::USE_MORPHING, true);
        if (morph_targets.size() > kMaxMorphTargets) {
            ExitMsg(__FILE__, __LINE__, "Maximum 4 morph targets supported as of now!");
        }
        for (size_t i = 0; i < morph_targets.size(); ++i) {
            const auto offset = static_cast<int32_t>(i);
            const MorphTarget& target = morph_targets[i];
            if (!target.positions.empty()) {
                set.Record(static_cast<F>(static_cast<int32_t>(F::HAS_TARGET_POSITION0) + offset), true);
            }
            if (!target.tangents.empty()) {
                set.Record(static_cast<F>(static_cast<int32_t>(F::HAS_TARGET_TANGENT0) + offset), true);
            }
            if (!target.normals.empty()) {
                set.Record(static_cast<F>(static_cast<int32_t>(F::HAS_TARGET_NORMAL0) + offset), true);
            }
        }
    }

    // These features are fixed for every draw: one UV set, no diffuse map and no HDR.
    set.Record(F::HAS_DIFFUSE_MAP, false);
    set.Record(F::HAS_UV_SET1, true);
    set.Record(F::HAS_UV_SET2, false);
    set.Record(F::USE_HDR, false);
    return set;
}

// Lookup only: the result may be null, which SetUpContext treats as not yet built.
ShaderProgram* RenderContext::FindShader(const ShaderFeatureSet& features) const {
    const auto light_count = static_cast<uint32_t>(_lights.size());
    return _shader_cache.Find(GetShaderKey(features, light_count), features, light_count);
}

// The light count is part of the key, so the same features with a different number of lights use a
// separate program.
void RenderContext::SetUpContext(RenderContextDrawMode mode, const std::vector<glm::mat4>& instance_matrices,
                                 const Material& material, const Camera& camera,
                                 const std::vector<MorphTarget>& morph_targets,
                                 const std::vector<float>& morph_weights) {
    const ShaderFeatureSet features = SelectFeatures(mode, instance_matrices, material, morph_targets, _debug_view);
    const auto light_count = static_cast<uint32_t>(_lights.size());
    const uint64_t key = GetShaderKey(features, light_count);

    ShaderProgram* program = _shader_cache.Find(key, features, light_count);
    if (program == nullptr) {
        try {
            // The morph weight count is passed to the shader builder, so the weights, not the
            // targets, size that part of the shader.
            program = _shader_cache.Insert(
                key, features, light_count,
                GetShader(features, mode, light_count, static_cast<uint32_t>(morph_weights.size()), material));
        } catch (const std::exception& e) {
            // A shader that fails to build ends the run, whereas a failure while setting it up is
            // logged with the shader sources and thrown on.
            ExitMsgFmt(__FILE__, __LINE__, "SetUpContext: Failed to create shader: {}", e.what());
        }
    }

    try {
        SetUpProgram(*program, mode, features, instance_matrices, material, camera, morph_weights);
    } catch (const std::exception& e) {
        const std::string message =
            fmt::format("Failed to set up {} shader: {}", GetRenderContextDrawModeString(mode), e.what());
        log_shader_sources(message);
        throw std::runtime_error(message);
    }
}

void RenderContext::SetUpProgram(ShaderProgram& program, RenderContextDrawMode mode, const ShaderFeatureSet& features,
                                 const std::vector<glm::mat4>& instance_matrices, const Material& material,
                                 const Camera& camera, const std::vector<float>& morph_weights) {
    // The program is bound first, because every uniform call below acts on it.
    program.Bind();

    // A blended material draws without writing depth. Primitive::Draw switches depth writes back
    // on after drawing.
    if (material.alpha_mode == AlphaMode::BLEND) {
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(material.blend_src, material.blend_dst);
    } else {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // This comes after the material's own blend state, so the light pass always adds its result on
    // top, whatever the material's alpha mode.
    if (mode == Mode::ShadowLighting) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }

    if (material.double_sided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }

    int32_t unit = 0;
    // Only the sampler is pointed at unit 0. No texture is bound here, so it reads whatever is
    // already on unit 0, and later textures start at unit 1. Exactly one light is allowed in this
    // case.
    if (!_lights.empty() && _shadow_map_bound) {
        if (!features.IsOn(F::CALC_SHADOW)) ExitMsg(__FILE__, __LINE__, "Binding ShadowMap without CALC_SHADOW feature");
        Assert(__FILE__, __LINE__, _lights.size() == 1);
        const Light& light = *_lights.front();
        program.SetInt("ShadowMap", unit);
        program.SetMat4("camera_view_matrix_inv", glm::inverse(ShakenView(camera)));
        program.SetMat4("light_view_matrix", light.view);
        program.SetMat4("light_projection_matrix", light.shadowProjection);
        program.SetFloat("u_shadow_clip", light.GetShadowBias());
        unit = 1;
    } else if (features.IsOn(F::CALC_SHADOW)) {
        ExitMsg(__FILE__, __LINE__, "CALC_SHADOW without bound ShadowMap!");
    }

    // Depth writes render from the single light, through its shadow projection and not the
    // camera's.
    if (mode == Mode::ShadowDepthWrite) {
        Assert(__FILE__, __LINE__, _lights.size() == 1);
        program.SetMat4("u_ViewProjectionMatrix", _lights.front()->shadowProjection);
    } else {
        program.SetMat4("u_ViewProjectionMatrix", camera.projection);
    }

    // Without instancing there must be exactly one matrix, which becomes the model matrix.
    if (!features.IsOn(F::DRAW_INSTANCED)) {
        Assert(__FILE__, __LINE__, instance_matrices.size() == 1);
        program.SetMat4("u_ModelMatrix", instance_matrices.front());
    }

    // The light pass adds the change its light makes to the tone-mapped picture, so it needs the
    // ambient and the emission that the ambient pass drew.
    const bool lighting = mode == Mode::ShadowLighting;
    // The global ambient is set only for lit materials in the colour passes, not in depth writes
    // or glow.
    if (!material.unlit && (mode == Mode::Normal || mode == Mode::ShadowAmbient || lighting)) {
        program.SetVec3("u_GlobalAmbient", _ambient);
    }

    // Every pass except the depth write sets the emission.
    if (mode == Mode::Normal || mode == Mode::ShadowAmbient || lighting || mode == Mode::Glow) {
        if (material.emissive_texture) {
            BindNextUnit(program, unit, "u_EmissiveSampler", *material.emissive_texture);
            program.SetInt("u_EmissiveUVSet", 0);
        }
        // Per-instance emission colours replace the uniform factor, so it is left unset when they
        // are on.
        if (!features.IsOn(F::HAS_INSTANCED_EMISSION_COLOR)) program.SetVec3("u_EmissiveFactor", material.emissive_color);
    }

    // The unit counter is passed on, so material and environment textures take the units after any
    // shadow and emissive ones.
    SetMaterialUniforms(program, mode, features, instance_matrices, material, camera, unit);

    // Lights are uploaded only in the passes that light directly and only for lit materials.
    if (!material.unlit && (mode == Mode::Normal || mode == Mode::ShadowLighting)) SetLightUniforms(program, camera);

    if (features.IsOn(F::USE_MORPHING)) {
        if (morph_weights.empty()) ExitMsg(__FILE__, __LINE__, "We have morph targets, but no morph weights!");
        // Weights are set by index, and none of the loops here check their count against the
        // number of targets.
        for (size_t j = 0; j < morph_weights.size(); ++j) {
            program.SetFloat(fmt::format("u_morphWeights[{}]", j), morph_weights[j]);
        }
    }
}

void RenderContext::SetMaterialUniforms(ShaderProgram& program, RenderContextDrawMode mode,
                                        const ShaderFeatureSet& features,
                                        const std::vector<glm::mat4>& instance_matrices, const Material& material,
                                        const Camera& camera, int32_t& unit) {
    // The glow pass needs no material data. A depth write needs it only for masked alpha, where
    // the cutoff and base colour are set before it returns below.
    if (mode == Mode::Glow) return;
    if (features.IsOn(F::ALPHAMODE_MASK)) {
        program.SetFloat("u_AlphaCutoff", material.alpha_cutoff);
    } else if (mode == Mode::ShadowDepthWrite) {
        return;
    }
    // Per-instance base colours replace the uniform factor, so it is not set when they are on.
    if (!features.IsOn(F::HAS_INSTANCED_BASE_COLOR)) program.SetVec4("u_BaseColorFactor", material.base_color);
    if (material.base_color_texture) {
        BindNextUnit(program, unit, "u_BaseColorSampler", *material.base_color_texture);
        program.SetInt("u_BaseColorUVSet", 0);
    }
    if (material.unlit || mode == Mode::ShadowDepthWrite) return;

    const bool ibl = features.IsOn(F::USE_IBL);
    // IBL needs the BRDF table and both environment maps, and any missing one ends the run. They
    // take three consecutive units in this order.
    if (ibl) {
        if (!_brdf_lut) ExitMsg(__FILE__, __LINE__, "Missing brdf LUT texture!");
        BindNextUnit(program, unit, "u_brdfLUT", *_brdf_lut);
        if (!_specular_env) ExitMsg(__FILE__, __LINE__, "Missing env map specular!");
        BindNextUnit(program, unit, "u_SpecularEnvSampler", GL_TEXTURE_CUBE_MAP, _specular_env->id);
        if (!_diffuse_env) ExitMsg(__FILE__, __LINE__, "Missing env map diffuse!");
        BindNextUnit(program, unit, "u_DiffuseEnvSampler", GL_TEXTURE_CUBE_MAP, _diffuse_env->id);
        program.SetVec4("u_IBLColor", _ibl_color);
        if (features.IsOn(F::USE_TEX_LOD)) program.SetInt("u_MipCount", _specular_env->GetMipCount());
    }

    // A metallic-roughness texture sets both factors to 1. Without one, the factors are set only
    // when IBL is on, so non-IBL passes keep whatever values the program already held.
    if (material.metallic_roughness_texture) {
        BindNextUnit(program, unit, "u_MetallicRoughnessSampler", *material.metallic_roughness_texture);
        program.SetInt("u_MetallicRoughnessUVSet", 0);
        program.SetFloat("u_RoughnessFactor", 1.0f);
        program.SetFloat("u_MetallicFactor", 1.0f);
    } else if (ibl) {
        program.SetFloat("u_RoughnessFactor", material.roughness);
        program.SetFloat("u_MetallicFactor", material.metallic);
    }

    if (features.IsOn(F::USE_PUNCTUAL) || ibl) {
        // The camera position is the translation column of the inverse shaken view.
        program.SetVec3("u_Camera", glm::vec3(glm::inverse(ShakenView(camera))[3]));
    }

    // Instanced draws carry their inverses as a vertex attribute (see Primitive::Draw). Here the
    // single model matrix is inverted as a uniform in the same way.
    if (features.IsOn(F::HAS_NORMALS) && !features.IsOn(F::DRAW_INSTANCED)) {
        Assert(__FILE__, __LINE__, instance_matrices.size() == 1);
        program.SetMat4("u_NormalMatrix", glm::inverse(instance_matrices.front()));
    }

    if (material.occlusion_texture) {
        BindNextUnit(program, unit, "u_OcclusionSampler", *material.occlusion_texture);
        program.SetInt("u_OcclusionUVSet", 0);
        program.SetFloat("u_OcclusionStrength", 1.0f);
    }
    if (material.normal_texture) {
        BindNextUnit(program, unit, "u_NormalSampler", *material.normal_texture);
        program.SetInt("u_NormalUVSet", 0);
        program.SetFloat("u_NormalScale", material.normal_scale);
    }
    // _f0 is scaled down by 100, so an _f0 of 4 gives 0.04.
    if (features.IsOn(F::MATERIAL_METALLICROUGHNESS)) program.SetFloat("u_F0", _f0 * 0.01f);
    program.SetFloat("u_Exposure", _exposure);
}

// Each light fills one array element by index, with its position moved into the shaken view space
// and its direction passed as it is stored.
void RenderContext::SetLightUniforms(ShaderProgram& program, const Camera& camera) {
    const glm::mat4 view = ShakenView(camera);
    for (size_t i = 0; i < _lights.size(); ++i) {
        const Light& light = *_lights[i];
        const std::string prefix = fmt::format("u_Lights[{}].", i);
        program.SetVec3(prefix + "direction", light.direction);
        program.SetFloat(prefix + "range", light.range);
        program.SetVec3(prefix + "color", light.color);
        program.SetFloat(prefix + "intensity", light.intensity);
        program.SetVec3(prefix + "position", glm::vec3(view * glm::vec4(light.position, 1.0f)));
        program.SetFloat(prefix + "innerConeCos", light.innerConeCos);
        program.SetFloat(prefix + "outerConeCos", light.outerConeCos);
        program.SetInt(prefix + "type", light.type);
    }
}
