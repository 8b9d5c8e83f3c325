/*
 * Loads a planet and a probe into one container and fits shadows and sky to their combined box.
 * Each frame the common tracks drive the light and the look. The probe's root node then gets a
 * transform built from its position, size and rotation tracks.
 */
#include "scenes/scene_ko22models/ko22_probe.h"

#include <array>
#include <vector>

#include "objects3d/scene_node.h"
#include "scenes/scene_ko22models/probe_transform.h"
#include "util/music/music.h"

namespace {

// With these defaults the probe stands at (5,5,5) at unit size, turned by zero radians about the y
// axis.
constexpr std::array<TrackDefault, 8> kTracks{{
    {"probeSize", 1.0f},
    {"probeX", 5.0f},
    {"probeY", 5.0f},
    {"probeZ", 5.0f},
    {"probeRotX", 0.0f},
    {"probeRotY", 1.0f},
    {"probeRotZ", 0.0f},
    {"probeRotation", 0.0f},
}};

}  // namespace

std::span<const TrackDefault> Ko22probe::Tracks() { return kTracks; }

void Ko22probe::Init() {
    _objects3d.Load(kPlanetFile, true);
    _objects3d.Load(kProbeFile, true);
    _objects3d.PrintNodeTree(false, 0, 0);
    register_tracks(*_music, kTracks);
    AddCameraAndLight();
    const ModelBox box = MeasureModel();
    CastShadows(box.size);
    _objects3d.SetSkyBox(box.centre, box.size);
}

void Ko22probe::Animate(float model_size) {
    FollowCommonTracks(model_size);
    const glm::mat4 placement = ko22models::probe_transform(
        _music->GetSyncVec3("probe", "X", "Y", "Z"), _music->GetSyncValue("probeSize"),
        _music->GetSyncVec3("probeRot", "X", "Y", "Z"), _music->GetSyncValue("probeRotation"));
    // GetNode looks the node up by name, unlike the index lookup in the saucer scene.
    std::vector<glm::mat4>& transforms = _objects3d.GetNode(kProbeNode)->transforms;
    // The loaded node may start with no transforms. Otherwise only the first one is overwritten,
    // and any others stay as they were.
    if (transforms.empty()) {
        transforms.push_back(placement);
    } else {
        transforms.front() = placement;
    }
}
