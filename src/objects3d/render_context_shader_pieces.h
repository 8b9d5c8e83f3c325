#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects3d/render_context_draw_mode.h"
#include "objects3d/shader_feature.h"

class Material;
class ShaderConstructor;
class ShaderProgram;

// Makes sure the six piece files of the generated program were requested once in this process,
// so that they enter the packed data file while loading. Holds nothing itself.
class RenderContextShaderPieces {
public:
    RenderContextShaderPieces() { Load(); }

    // Reads every piece on the first call in the process; later calls do nothing.
    static void Load();
    // Requests "data/objects3d/shaderpieces/" + file_name and drops the bytes.
    static void PreloadPiece(const std::string& file_name);
    static bool IsLoaded();
};

// The program's name as both stage headers show it: pass, light count, material, its textures and
// the features that are on.
std::string GetShaderName(const ShaderFeatureSet& features, RenderContextDrawMode mode, uint32_t light_count,
                          const Material& material);
// The generated source of one program: the defines, then the pieces. Fatal before the pieces were
// loaded.
std::shared_ptr<ShaderConstructor> MakeShaderConstructor(const ShaderFeatureSet& features, RenderContextDrawMode mode,
                                                         uint32_t light_count, uint32_t weight_count,
                                                         const Material& material);
// The compiled and linked program of MakeShaderConstructor.
std::unique_ptr<ShaderProgram> GetShader(const ShaderFeatureSet& features, RenderContextDrawMode mode,
                                         uint32_t light_count, uint32_t weight_count, const Material& material);
