/*
 * Hands out the tracks every production shares, each with the value it has before any key sets it.
 * The result is a read-only span over a static table, so it stays valid for the whole run, and its
 * order is the table's order.
 */
#include "scenes/common_sync_tracks.h"

namespace {

// Only ActiveScene1st selects a scene by default (scene 0); -1 is not a scene index, so the other
// three select nothing. sceneGlowIntensity 5 is above the 0.001 threshold, so glow starts on.
constexpr CommonSyncTrack kCommonSyncTracks[] = {
    {"ActiveScene1st", 0.0f},
    {"ActiveScene2nd", -1.0f},
    {"ActiveScene3rd", -1.0f},
    {"ActiveScene4th", -1.0f},
    {"cameraEyeX", 15.0f},
    {"cameraEyeY", 15.0f},
    {"cameraEyeZ", 15.0f},
    {"cameraDstX", 0.0f},
    {"cameraDstY", 0.0f},
    {"cameraDstZ", 0.0f},
    {"cameraUpX", 0.0f},
    {"cameraUpY", 1.0f},
    {"cameraUpZ", 0.0f},
    {"cameraFoV", 45.0f},
    {"cameraShake", 0.0f},
    {"cameraRoll", 0.0f},
    {"cameraFocusEnable", 0.0f},
    {"cameraFocusDebug", 0.0f},
    {"cameraFocusPoint", 0.2f},
    {"cameraFocusRange", 0.1f},
    {"cameraFocusFalloff", 2.0f},
    {"cameraFocusSamples", 35.0f},
    {"cameraFocusScale", 1.0f},
    {"lightX", 5.0f},
    {"lightY", 15.0f},
    {"lightZ", 15.0f},
    {"lightH", 1.0f},
    {"lightS", 1.0f},
    {"lightL", 1.0f},
    {"lightIntensity", 1.0f},
    {"lightRange", -1.0f},
    {"lightAmbient", 1.0f},
    {"lightExposure", 2.2f},
    {"lightIBL", 1.0f},
    {"lightF0", 4.0f},
    {"lightDrawSize", 1.0f},
    {"sceneGlowSamples", 35.0f},
    {"sceneGlowScale", 3.0f},
    {"sceneGlowIntensity", 5.0f},
    {"sceneSkyBoxRot", 0.0f},
    {"sceneSkyBoxHeight", 0.0f},
};

}  // namespace

std::span<const CommonSyncTrack> common_sync_tracks() { return kCommonSyncTracks; }
