#pragma once

#include <cstdint>
#include <span>

#include "scenes/scene_ko22models/ko22_model_scene.h"
#include "scenes/scene_track_defaults.h"

// Three copies of a flying saucer, drawn instanced, each rocking slowly with the beat, with shadows
// under the container's own sky. Only the camera and the light's position follow tracks: the light
// keeps its colour and the container its look.
class Ko22dazozur : public Ko22ModelScene {
public:
    static constexpr const char* kModelFile = "data/models/modelhub/dazozur_ufo_craft_-_low_poly_-_pbr/scene.gltf";
    // The craft in the loaded node list: loaded without a wrap node, the file's third node.
    static constexpr uint32_t kCraftNode = 3;

    // The scene's own tracks with their defaults, in registration order.
    static std::span<const TrackDefault> Tracks();

    void Init() override;

private:
    void Animate(float model_size) override;
};
