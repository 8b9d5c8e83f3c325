/*
 * Builds generated shader programs from six piece files. Load, run from the
 * RenderContextShaderPieces constructor, requests each piece once per process and sets a
 * process-wide flag. MakeShaderConstructor exits unless that flag is set, then assembles the
 * defines and piece paths. GetShader turns that constructor into a ShaderProgram, and
 * GetShaderName supplies the program's descriptive name.
 */
#include "objects3d/render_context_shader_pieces.h"

#include <array>

#include <fmt/format.h>

#include "objects3d/material.h"
#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

constexpr const char* kPieceFolder = "data/objects3d/shaderpieces/";

// Shared by the whole process rather than held per instance, so every RenderContext after the
// first skips the file requests.
bool pieces_loaded = false;

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

}  // namespace

void RenderContextShaderPieces::Load() {
    if (pieces_loaded) return;
    LogVerbose("\t[RenderContextShaderPieces] Loading shader pieces.");
    // Lists the same six files that MakeShaderConstructor adds. A piece added there but missing
    // here would never be requested by Load.
    for (const char* piece : {"animation.glsl", "functions.glsl", "metallic-roughness.frag", "primitive.vert",
                              "textures.glsl", "tonemapping.glsl"}) {
        PreloadPiece(piece);
    }
    pieces_loaded = true;
}

void RenderContextShaderPieces::PreloadPiece(const std::string& file_name) {
    // The returned data is discarded; only the request matters.
    DataFile::GetFile(kPieceFolder + file_name, "rt", false);
}

bool RenderContextShaderPieces::IsLoaded() { return pieces_loaded; }

std::string GetShaderName(const ShaderFeatureSet& features, RenderContextDrawMode mode, uint32_t light_count,
                          const Material& material) {
    // Each detail line starts with "//", and features appear in enum order, for example "//
    // #define USE_IBL" when USE_IBL is on.
    std::string name = "RenderContextShaderPieces\n";
    name += "//  draw_mode:       " + GetRenderContextDrawModeQualifiedString(mode) + "\n";
    name += fmt::format("//  num_lights:      {}\n", light_count);
    name += "//  material:        " + material.name + "\n";
    name += std::string("//    diffuse_tex:   ") + TrueFalse(material.base_color_texture != nullptr) + "\n";
    name += std::string("//    normal_tex:    ") + TrueFalse(material.normal_texture != nullptr) + "\n";
    name += std::string("//    emission_tex:  ") + TrueFalse(material.emissive_texture != nullptr) + "\n";
    name += std::string("//    occlusion_tex: ") + TrueFalse(material.occlusion_texture != nullptr) + "\n";
    for (int32_t i = 0; i < kShaderFeatureCount; ++i) {
        const auto feature = static_cast<ShaderFeature>(i);
        if (features.IsOn(feature)) name += "//  #define " + features.names.at(feature) + "\n";
    }
    return name;
}

std::shared_ptr<ShaderConstructor> MakeShaderConstructor(const ShaderFeatureSet& features, RenderContextDrawMode mode,
                                                         uint32_t light_count, uint32_t weight_count,
                                                         const Material& material) {
    if (!pieces_loaded) {
        ExitMsg(__FILE__, __LINE__, "GetShader called without RenderContextShaderPieces being initialized!");
    }
    auto constructor = std::make_shared<ShaderConstructor>(GetShaderName(features, mode, light_count, material), 420);
    // WEIGHT_COUNT goes only to the vertex stage, while LIGHT_COUNT goes to both. With two lights
    // and no weights, the vertex globals begin with "#define WEIGHT_COUNT 0" and then "#define
    // LIGHT_COUNT 2".
    constructor->AddPiece(VertexGlobals, 1, fmt::format("#define WEIGHT_COUNT {}", weight_count));
    const std::string light_define = fmt::format("#define LIGHT_COUNT {}", light_count);
    constructor->AddPiece(VertexGlobals, 1, light_define);
    constructor->AddPiece(FragmentGlobals, 1, light_define);
    // Each feature that is on becomes the same #define in both stages, added in enum order after
    // the counts and before any piece file.
    for (int32_t i = 0; i < kShaderFeatureCount; ++i) {
        const auto feature = static_cast<ShaderFeature>(i);
        if (!features.IsOn(feature)) continue;
        const std::string define = "#define " + features.names.at(feature);
        constructor->AddPiece(VertexGlobals, 1, define);
        constructor->AddPiece(FragmentGlobals, 1, define);
    }
    const std::array<std::pair<ShaderPieceType, const char*>, 6> pieces{{
        {VertexGlobals, "animation.glsl"},
        {VertexGlobals, "primitive.vert"},
        {FragmentGlobals, "tonemapping.glsl"},
        {FragmentGlobals, "textures.glsl"},
        {FragmentGlobals, "functions.glsl"},
        {FragmentGlobals, "metallic-roughness.frag"},
    }};
    // Files follow all the defines, in the array's order within each stage: the vertex stage gets
    // animation then primitive, and the fragment stage gets tonemapping, textures, functions, then
    // metallic-roughness.
    for (const auto& [type, file] : pieces) constructor->AddPiece(type, 0, std::string(kPieceFolder) + file);
    return constructor;
}

std::unique_ptr<ShaderProgram> GetShader(const ShaderFeatureSet& features, RenderContextDrawMode mode,
                                         uint32_t light_count, uint32_t weight_count, const Material& material) {
    return std::make_unique<ShaderProgram>(MakeShaderConstructor(features, mode, light_count, weight_count, material));
}
