/*
 * Sets up the saucer scene and rocks it each frame. Init loads the model without a wrap node, adds
 * camera and light, sizes the shadows to the model and puts the sky around the origin. Animate
 * moves the light from its tracks and replaces the craft node's instance transforms with the three
 * rocking copies.
 */
#include "scenes/scene_ko22models/ko22_dazozur.h"

#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "objects3d/scene_node.h"
#include "scenes/scene_ko22models/ufo_rocking.h"
#include "util/light/light.h"
#include "util/music/music.h"

namespace {

// The manager registers these first, so its defaults stand.
constexpr std::array<TrackDefault, 3> kTracks{{
    {"lightX", 5.0f},
    {"lightY", 5.0f},
    {"lightZ", 5.0f},
}};

}  // namespace

std::span<const TrackDefault> Ko22dazozur::Tracks() { return kTracks; }

void Ko22dazozur::Init() {
    register_tracks(*_music, kTracks);
    _objects3d.Load(kModelFile, false);
    _objects3d.PrintNodeTree(false, 0, 0);
    AddCameraAndLight();
    const float size = MeasureModel().size;
    CastShadows(size);
    // The sky is centred on the origin rather than on the model's centre, and it reaches four
    // model diagonals.
    _objects3d.SetSkyBox(glm::vec3(0.0f), 4.0f * size);
}

void Ko22dazozur::Animate(float) {
    // The model size passed in is not used; only the light's position follows tracks.
    Light& light = LastLight();
    light.position = _music->GetSyncVec3("light", "X", "Y", "Z");
    light.UpdateViewMatrix();
    const auto copies = ko22models::ufo_rocking_transforms(_music->GetBeat());
    std::vector<glm::mat4>& transforms = _objects3d.GetNodeByIndex(kCraftNode)->transforms;
    // assign replaces whatever the node held, so the craft draws once per copy in each frame.
    transforms.assign(copies.begin(), copies.end());
}
