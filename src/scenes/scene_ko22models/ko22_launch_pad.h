#pragma once

#include "scenes/scene_ko22models/ko22_model_scene.h"

// A launch complex under its own sunrise sky, which also lights it; camera, light and the
// container's look follow the common tracks.
class Ko22LaunchPad : public Ko22ModelScene {
public:
    static constexpr const char* kModelFile = "data/models/quelmark/ko22_zell/Launchpad_7.glb";
    static constexpr const char* kSkyFolder = "data/skybox/quelmark/Launchpad_sunrise/";

    void Init() override;

private:
    void Animate(float model_size) override;
};
