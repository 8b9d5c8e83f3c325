#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "effects/fire/fire.h"
#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/scene_glowblobs/greetz_layout.h"
#include "scenes/scene_glowblobs/projectile_schedule.h"
#include "util/cubefont/cubefont.h"

class SceneNode;

// The first stage of "Go Live": a translucent floor mirroring everything above it, three glow
// blobs lit by the notes, a blue saucer and three red ones firing on a fixed beat schedule, a block
// of 512 cubes that pulses and bursts, greetings in block letters and a core sphere. Every part has
// its own tracks; the tracks alone decide what shows on a frame.
class GlowBlobs : public Scene {
public:
    static constexpr const char* kSaucerFile = "data/models/modelhub/dazozur_ufo_craft_-_low_poly_-_pbr/scene.gltf";
    static constexpr const char* kCubeFile = "data/models/quelmark/cube_flat/cube_flat.glb";
    static constexpr int32_t _simultaneous_greetz = glowblobs::kSimultaneousGreetz;

    GlowBlobs();
    ~GlowBlobs() override;

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    // Init's steps, in its order.
    void RegisterTracks();
    void CreateFloor();
    void CreateSphere();
    void CreateShips();
    void CreateShipParts(Objects3D& content, const std::string& fleet_node, const std::string& prefix,
                         const glm::vec4& color);
    void BuildProjectileSchedule();
    void CreateCubeFormation();
    void CreateGreetzCubes();
    void CreateCore();

    // Draw's per-part updates, in its order.
    void UpdateSphere();
    void UpdateShips();
    void UpdateProjectiles();
    void UpdateCubeFormation();
    void UpdateGreetzCubes();
    void UpdateCore();
    // For a rehearsal of the frame: the stage drawn once more with each engine in its other look.
    void RehearseOtherEngineLooks();

    // The music's beat in double precision.
    double Beat();

    Objects3D _objects3d;
    Effects::Fire _red_engine_fire{0};
    Effects::Fire _blue_engine_fire{4};
    std::vector<glowblobs::ProjectileRecord> _projectiles;
    glm::vec4 _blue_color{0.2f, 0.6f, 1.0f, 0.2f};
    glm::vec4 _red_color{1.0f, 0.2f, 0.2f, 0.2f};
    CubeFont _cube_font;
    int32_t _max_greet_width = 0;
    int32_t _max_greet_height = 0;
    std::vector<std::string> _greetz;
    // The counts the greeting cubes' lists were last sized for.
    glowblobs::GreetzCubes _greetz_cubes;
};

// Shows or hides a node: its visible flag and its meshes flag always go together.
void set_node_shown(SceneNode& node, bool shown);
