#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "effects/skybox/skybox.h"
#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/scene_cubeformers/greetings.h"
#include "scenes/scene_track_defaults.h"
#include "util/cubefont/cubefont.h"

class Light;

// Thousands of instanced cubes in three sub-scenes that "subScene" chooses: an 8 x 8 x 8 grid of
// flat cubes that opens and bursts, a spiral of 4096 bevelled cubes twisting with the music, and
// greetings written in cubes. Cubes flash to the note data; shadows and glow on, a purple sky of
// the scene's own behind them and a shining ball at the one light.
class CubeFormers : public Scene {
public:
    static constexpr const char* kFlatCubeFile = "data/models/quelmark/cube_flat/cube_flat.glb";
    static constexpr const char* kBevelledCubeFile = "data/models/quelmark/beveled_cube/beveled_cube.glb";
    static constexpr const char* kSphereFile = "data/models/quelmark/sphere/sphere.glb";
    static constexpr const char* kSkyBase = "data/effects/skybox/spacescape_purple_nebula_complex/purple_nebula_complex_";

    // The scene's own tracks with their defaults, in registration order.
    static std::span<const TrackDefault> Tracks();

    CubeFormers();
    // The members go in reverse order of declaration.
    ~CubeFormers() override;

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    // Grid, spiral, greetings.
    std::vector<std::unique_ptr<Objects3D>> _sub_scenes;
    // The linked gizmo container of all three, drawn at the light.
    std::shared_ptr<Objects3D> _ball;
    std::shared_ptr<Light> _light;
    Effects::SkyBox _sky_box;
    CubeFont _font;
    int32_t _text_width = 0;
    int32_t _text_height = 0;
    std::vector<std::string> _greetings;

    // What the greeting lists were last sized for, kept for the whole program and every instance.
    static inline cubeformers::GreetingListCounts _greeting_lists;

private:
    // Sub-scene k (grid, spiral or greetings) with its updates, sky and shadows or none.
    void DrawSubScene(int32_t k, bool shadows);
    void UpdateGrid(Objects3D& obj, float beat, const std::vector<float>& note_values);
    void UpdateSpiral(Objects3D& obj, float beat, float note0, float note1);
    // Returns whether anything is to be drawn.
    bool UpdateGreetings(Objects3D& obj);
    float Track(const std::string& name);
};
