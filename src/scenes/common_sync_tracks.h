#pragma once

#include <span>

struct CommonSyncTrack {
    const char* name;
    float default_value;
};

// The tracks every production has, in registration order: the scene selection, the camera, the
// main light and the global look of the 3D renderer. They are registered before any scene, so a
// scene that registers one of the names again keeps these defaults.
std::span<const CommonSyncTrack> common_sync_tracks();
