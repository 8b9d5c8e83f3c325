#pragma once

#include <span>

#include "scenes/scene_ko22models/ko22_model_scene.h"
#include "scenes/scene_track_defaults.h"

// A planet and a space probe that tracks move, turn and scale, with shadows under the container's
// own sky; camera, light and the container's look follow the common tracks.
class Ko22probe : public Ko22ModelScene {
public:
    static constexpr const char* kPlanetFile = "data/models/quelmark/ko22_zell/Woofer Planet 5.glb";
    static constexpr const char* kProbeFile = "data/models/quelmark/ko22_zell/Probe5_textured.glb";
    // The node the loader hangs the probe file's nodes under, named after the file.
    static constexpr const char* kProbeNode = "Probe5_textured";

    // The scene's own tracks with their defaults, in registration order.
    static std::span<const TrackDefault> Tracks();

    void Init() override;

private:
    void Animate(float model_size) override;
};
