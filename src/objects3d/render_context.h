#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/render_context_draw_mode.h"
#include "objects3d/render_context_shader_cache.h"
#include "objects3d/render_context_shader_pieces.h"
#include "objects3d/shader_feature.h"

class Camera;
class Light;
class Material;
class ShaderProgram;
class Texture;
class TextureCube;
struct MorphTarget;

// The render state of one 3D container: its lighting settings, environment textures, the lights of
// the current pass, what the primitive being drawn holds, and the generated programs by key.
// The container owns it by value and fills the texture references from its shared resources.
class RenderContext {
public:
    RenderContext();
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // The features one draw needs. Fatal for a colour stride other than 0, 3 or 4 and for more than
    // four morph targets.
    ShaderFeatureSet SelectFeatures(RenderContextDrawMode mode, const std::vector<glm::mat4>& instance_matrices,
                                    const Material& material, const std::vector<MorphTarget>& morph_targets,
                                    int32_t debug_view) const;
    // Binds the program for the draw (built on first use), sets blending, depth writes and culling,
    // binds the textures on units from 0 up and sets the uniforms. A failure while setting up is
    // rethrown as std::runtime_error("Failed to set up <pass> shader: <reason>").
    void SetUpContext(RenderContextDrawMode mode, const std::vector<glm::mat4>& instance_matrices,
                      const Material& material, const Camera& camera, const std::vector<MorphTarget>& morph_targets,
                      const std::vector<float>& morph_weights);

    // The program cached for exactly this set and the current light count; null when none is.
    ShaderProgram* FindShader(const ShaderFeatureSet& features) const;
    size_t GetShaderCount() const { return _shader_cache.Size(); }

    // Written by the primitive being drawn.
    bool _has_normals = false;
    bool _has_tangents = false;
    int32_t _colors_stride = 0;
    // The shared shadow cube is bound on unit 0 for a ShadowLighting pass.
    bool _shadow_map_bound = false;
    float _exposure = 1.0f;
    // In per cent; the program receives a hundredth of it.
    float _f0 = 0.04f;
    glm::vec3 _ambient{0.3f, 0.3f, 0.3f};
    glm::vec4 _ibl_color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    RenderContextShaderCache _shader_cache;

public:
    // The lights of the current pass.
    std::vector<std::shared_ptr<Light>> _lights;

private:
    RenderContextShaderPieces _shader_pieces;

public:
    std::shared_ptr<TextureCube> _diffuse_env;
    std::shared_ptr<TextureCube> _specular_env;
    // Kept for the container and its sky box; never read here.
    std::shared_ptr<TextureCube> _skybox_cube;
    std::shared_ptr<Texture> _brdf_lut;
    // 8 means no debug output.
    int32_t _debug_view = 8;

private:
    void SetUpProgram(ShaderProgram& program, RenderContextDrawMode mode, const ShaderFeatureSet& features,
                      const std::vector<glm::mat4>& instance_matrices, const Material& material, const Camera& camera,
                      const std::vector<float>& morph_weights);
    void SetMaterialUniforms(ShaderProgram& program, RenderContextDrawMode mode, const ShaderFeatureSet& features,
                             const std::vector<glm::mat4>& instance_matrices, const Material& material,
                             const Camera& camera, int32_t& unit);
    void SetLightUniforms(ShaderProgram& program, const Camera& camera);
};
