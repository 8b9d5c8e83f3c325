/*
 * Loads the launch complex and fits its sunrise sky box around the measured model; each frame only
 * the common tracks move anything.
 */
#include "scenes/scene_ko22models/ko22_launch_pad.h"

void Ko22LaunchPad::Init() {
    _objects3d.Load(kModelFile, true);
    AddCameraAndLight();
    const ModelBox box = MeasureModel();
    _objects3d.LoadSkyBox(kSkyFolder, "png", box.centre, box.size);
}

void Ko22LaunchPad::Animate(float model_size) { FollowCommonTracks(model_size); }
