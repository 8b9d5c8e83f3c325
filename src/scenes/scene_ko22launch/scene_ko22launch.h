#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "effects/fire/fire.h"
#include "effects/volsmoke/volsmoke.h"
#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/scene_ko22launch/flame_cylinders.h"
#include "scenes/scene_track_defaults.h"

class FBO;
class Material;
class Primitive;
class SceneNode;

// A rocket standing on a wide asphalt pad. "rcktLaunch" lights the engines and lifts it off,
// "rcktSeparation" pushes its stages apart; flames and smoke are tubes under the engine nodes
// textured with feedback fire. Camera and light follow their tracks; the sky is the container's.
class Ko22launch : public Scene {
public:
    static constexpr const char* kModelFile = "data/models/modelhub/gslv_mk3/scene.gltf";
    // Positions in the loaded model's node list.
    static constexpr uint32_t kRocketNode = 1;
    static constexpr uint32_t kStage6Node = 6;
    static constexpr uint32_t kStage8Node = 8;

    // The scene's own tracks with their defaults, in registration order.
    static std::span<const TrackDefault> Tracks();
    // The flames of an engine node; any other node ends the run.
    static std::span<const ko22launch::CylinderShape> FlameCylinders(int node);

    Ko22launch();
    // The members go in reverse order of declaration.
    ~Ko22launch() override;

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    void CreateFloor();
    void CreateFlames(int index);
    void CreateSmoke();

    Objects3D _objects3d;
    float _scene_size = 0.0f;
    std::shared_ptr<SceneNode> _floor_node;
    glm::mat4 _rocket_base{1.0f};
    glm::mat4 _stage6_base{1.0f};
    glm::mat4 _stage8_base{1.0f};
    Effects::Fire _flame_fire{0};
    Effects::Fire _flame_glow_fire{0};
    Effects::Fire _smoke_fire{1};
    // Made and sized with the scene for the clouds still to come; not drawn.
    Effects::VolSmoke _clouds;
    std::map<int, std::shared_ptr<Material>> _flame_materials;
    std::vector<std::shared_ptr<Material>> _smoke_materials;
    std::unique_ptr<FBO> _fbo;

private:
    void PlaceRocket();
    // A new node under parent drawing the primitive with the material.
    std::shared_ptr<SceneNode> AddShape(const std::shared_ptr<Primitive>& shape, const std::shared_ptr<Material>& material,
                                        std::shared_ptr<SceneNode> parent, const std::string& name);
};
