#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "effects/skybox/skybox.h"
#include "objects3d/render_context.h"
#include "objects3d/render_context_draw_mode.h"
#include "objects3d/scene_content.h"
#include "util/fbo/fbo.h"

class Camera;
class Light;
class ShaderProgram;
class Texture;
class TextureCube;

// Instances multiplied down the tree beyond this end the run: a few deep instanced nodes would
// otherwise ask for billions of matrices.
inline constexpr size_t kMaxDrawInstances = size_t{1} << 22;

// The 3D content of a scene with everything needed to draw it. Programs, the BRDF table and the
// environment cubes are shared by all containers: made by the first, released with the last.
class Objects3D {
public:
    Objects3D();
    explicit Objects3D(const std::string& file);
    ~Objects3D();
    Objects3D(const Objects3D&) = delete;
    Objects3D& operator=(const Objects3D&) = delete;

    // Throws std::runtime_error prefixed "Fail during Objects3D::Load: ".
    void Load(const std::string& file, bool wrap);
    bool LoadGLTF(const std::string& file, bool wrap);
    void FinishLoad();
    // Makes the glow target when glow is on and uploads every reachable primitive, without
    // touching the colour buffers.
    void Prewarm();
    void Reshape(int32_t width, int32_t height, float aspect);

    std::shared_ptr<SceneNode> GetRootNode();
    std::shared_ptr<SceneNode>& GetNode(const std::string& name);
    std::shared_ptr<SceneNode>& GetNodeByIndex(uint32_t index);
    Mesh& GetMesh(uint32_t index);
    std::shared_ptr<Material>& GetMaterial(const std::string& name);
    std::shared_ptr<Material>& GetMaterialByIndex(uint32_t index);
    uint32_t GetMaterialIndex(const std::string& name);
    std::shared_ptr<Material>& GetNodeMaterial(const std::shared_ptr<SceneNode>& node);
    void GetNodeWorldMatrices(uint32_t node_index, std::vector<glm::mat4>& matrices);
    bool GetBoundingBox(const std::string& name, glm::vec3& min, glm::vec3& max);
    void PrintNodeTree(bool only_visible, uint32_t index, int32_t depth);

    void SetPrimitiveMaterial(Primitive& primitive, const std::shared_ptr<Material>& material);
    Mesh& AddPrimitive(const std::shared_ptr<Primitive>& primitive);
    std::shared_ptr<SceneNode> AddChildNode(std::shared_ptr<SceneNode> parent);
    std::shared_ptr<SceneNode> AddObject(const Mesh* mesh, std::shared_ptr<SceneNode> parent);
    std::shared_ptr<Camera> AddCamera();
    std::shared_ptr<Light> AddLight();
    void SetShadows(bool on);

    void SetSkyBox(const glm::vec3& position, float size);
    void LoadSkyBox(const std::string& base_path, const std::string& extension, const glm::vec3& position,
                    float size);

    void DrawNode(const SceneNode& node, const std::vector<glm::mat4>& incoming, RenderContextDrawMode mode);
    void DrawLit();
    void DrawLitShadowed();
    // Renders the light's shadow cube from the scene and binds it for the passes the light lights.
    void DrawShadowMap(const SceneNode& root, const std::shared_ptr<Light>& light);
    void ReleaseShadowMap();
    bool HasTranslucentPrimitives() const;
    void DrawSceneGraph();
    void DrawLightGizmos(float size);
    void DrawBoundingBox(const std::string& name);

    // How many containers hold the shared resources now.
    static int32_t GetInstanceCount();
    // While on, node drawing draws hidden nodes and disabled node meshes too, so that a rehearsal
    // of a frame (Scenes::Prewarm) meets every program a container may draw with later in the
    // show, not only those it shows now.
    static void SetDrawHiddenNodes(bool on);
    // Whether such a rehearsal is under way: a scene may then draw looks its tracks bring later.
    static bool DrawsHiddenNodes();
    // Asked before each node while hidden nodes are drawn: once it answers true, the rehearsal's
    // remaining nodes are left out, as the run is ending. Null never cuts.
    static void SetRehearsalCut(bool (*asked)());
    // The shared resources, empty while no container exists.
    static ShaderProgram* GetGlowProgram();
    static ShaderProgram* GetColorProgram();
    static ShaderProgram* GetDofProgram();
    static const std::shared_ptr<Texture>& GetBrdfLut();
    static const std::shared_ptr<TextureCube>& GetDiffuseEnvironment();
    static const std::shared_ptr<TextureCube>& GetSpecularEnvironment();
    static const std::shared_ptr<TextureCube>& GetSkyBoxCube();

    glm::mat4 _unit_quad_projection{1.0f};
    int32_t _cur_cam = 0;
    int32_t _width = -1;
    int32_t _height = -1;
    float _aspect = -1.0f;
    bool _lighting = true;
    bool _shadows = false;
    bool _glow = false;
    bool _light_gizmos = false;
    float _light_gizmo_size = 1.0f;
    bool _bounding_boxes = false;
    int32_t _glow_samples = 35;
    float _glow_scale = 1.0f;
    float _glow_intensity = 1.0f;
    std::unique_ptr<FBO> _glow_fbo;
    std::unique_ptr<FBO> _dof_fbo;
    std::unique_ptr<Effects::SkyBox> _skybox = std::make_unique<Effects::SkyBox>();
    bool _skybox_on = false;
    RenderContext _render_context;
    SceneContent _content;
    std::shared_ptr<Objects3D> _gizmo_container;
    bool _reverse_child_order = false;

private:
    void InitSharedResources();
    void ReleaseSharedResources();
    bool BoundingBoxWalk(uint32_t index, const std::string& name, glm::vec3& min, glm::vec3& max, bool inside,
                         std::vector<bool>& visited);
    void PrewarmNode(uint32_t index, std::vector<bool>& visited);
    void DrawNodeChecked(uint32_t index, const std::vector<glm::mat4>& incoming, RenderContextDrawMode mode,
                         std::vector<bool>& on_path);
    glm::mat4 CameraModelView() const;
    void PrepareGizmoContainer();
};
