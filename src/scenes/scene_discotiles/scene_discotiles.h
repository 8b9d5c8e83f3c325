#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "effects/skybox/skybox.h"
#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/scene_discotiles/tile_lights.h"
#include "scenes/scene_track_defaults.h"

class Material;
class Primitive;
class SceneNode;

// A disco floor of 80 x 80 tiles seen from above at an angle, one plane drawn instanced over the
// nebula sky. Each frame every tile's brightness is rebuilt from what the tracks switch on: a wave
// scrolling along the tiles, ripples that start every two beats at random points, and soft spots
// that flash every quarter beat. Where and when those start is drawn once at Init.
class DiscoTiles : public Scene {
public:
    static constexpr const char* kSkyBase = "data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_";

    // The scene's own tracks with their defaults, in registration order.
    static std::span<const TrackDefault> Tracks();

    DiscoTiles();
    // The members go in reverse order of declaration.
    ~DiscoTiles() override;

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    Objects3D _container;
    Effects::SkyBox _sky_box;
    // Its per-instance base colours hold one colour per tile; their alphas are the brightness.
    std::shared_ptr<Material> _material;
    std::shared_ptr<Primitive> _plane;
    // One transform per tile.
    std::shared_ptr<SceneNode> _node;
    float _tile_size = 1.0f;
    float _gap = 0.1f;
    uint32_t _side = 80;
    std::vector<discotiles::Drop> _drops;
    std::vector<discotiles::Spot> _spots;

private:
    void UpdateDrops(bool outside);
    void UpdateSpots();
};
