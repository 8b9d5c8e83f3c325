/*
 * Holds the frame loop and the helpers shared by the model scenes. Draw measures the model, places
 * camera 0 from the tracks, lets the subclass animate, then draws the container. Init must call
 * AddCameraAndLight first, because Draw reads camera 0 and LastLight asserts that a light exists.
 */
#include "scenes/scene_ko22models/ko22_model_scene.h"

#include <glm/geometric.hpp>

#include "scenes/common_scene_tracks.h"
#include "util/camera/camera_control.h"
#include "util/exit/exit.h"
#include "util/light/light.h"

void Ko22ModelScene::Reshape(int width, int height) { ContainerReshape(width, height, _objects3d); }

void Ko22ModelScene::Draw() {
    const float size = MeasureModel().size;
    update_camera(*_objects3d._content.cameras.at(0), *_music);
    Animate(size);
    _objects3d.DrawSceneGraph();
}

Ko22ModelScene::ModelBox Ko22ModelScene::MeasureModel() {
    glm::vec3 min;
    glm::vec3 max;
    _objects3d.GetBoundingBox("", min, max);
    // A box from (0,0,0) to (3,4,0) gives size 5 and centre (1.5,2,0).
    return {glm::length(max - min), (min + max) * 0.5f};
}

void Ko22ModelScene::AddCameraAndLight() {
    _objects3d.AddCamera();
    _objects3d.AddLight();
}

void Ko22ModelScene::CastShadows(float model_size) {
    // The near plane sits at a thousandth of the diagonal and the far plane at twice it, so a
    // model of size 10 gets 0.01 to 20.
    LastLight().SetNearFar(model_size * 0.001f, model_size * 2.0f);
    _objects3d.SetShadows(true);
}

Light& Ko22ModelScene::LastLight() {
    Assert(__FILE__, __LINE__, !_objects3d._content.lights.empty());
    return *_objects3d._content.lights.back();
}

void Ko22ModelScene::FollowCommonTracks(float model_size) {
    // The light moves first, then the container's look, both scaled by the same measured size.
    Light::UpdateFromSync(LastLight(), model_size, *_music);
    apply_common_scene_tracks(_objects3d, model_size, *_music);
}
