/*
 * Copies the music's sync tracks into a camera once a frame. Eye, target and up go through LookAt,
 * then roll, field of view, a shake offset and the focus settings are applied. The overloads that
 * take keys, mouse and speed ignore them and do the same.
 */
#include "util/camera/camera_control.h"

#include <cstdint>

#include "system/os_linux/crt_random.h"
#include "util/music/music.h"

void update_camera(Camera& camera, Music& music) {
    const glm::vec3 up = music.GetSyncVec3("cameraUp", "X", "Y", "Z");
    const glm::vec3 target = music.GetSyncVec3("cameraDst", "X", "Y", "Z");
    const glm::vec3 eye = music.GetSyncVec3("cameraEye", "X", "Y", "Z");
    camera.LookAt(eye, target, up);
    // Roll comes after LookAt, which has just reset up from the track, so the roll does not add up
    // from frame to frame.
    camera.Roll(music.GetSyncValue("cameraRoll"));
    camera.yfov = music.GetSyncValue("cameraFoV");

    // Silent clock: its milliseconds; stream: the low 32 bits of its byte position.
    const auto seed = static_cast<uint32_t>(music.GetRawPosition());
    const float shake = music.GetSyncValue("cameraShake");
    // The generator is reseeded on every call, even when the shake is zero.
    os::srand(seed);
    // The offset is drawn only for a positive shake; otherwise the camera is not moved.
    camera.shake = shake > 0.0f ? os::ballRand(shake) : glm::vec3(0.0f);

    // The track is a number, so values above 0.5 mean on.
    camera.focusEnable = music.GetSyncValue("cameraFocusEnable") > 0.5f;
    camera.focusFalloff = music.GetSyncValue("cameraFocusFalloff");
    camera.focusRange = music.GetSyncValue("cameraFocusRange");
    camera.focusPoint = music.GetSyncValue("cameraFocusPoint");
    camera.focusDebug = music.GetSyncValue("cameraFocusDebug");
    camera.focusSamples = music.GetSyncInt("cameraFocusSamples");
    camera.focusScale = music.GetSyncValue("cameraFocusScale");
}

void update_shared_camera(const std::shared_ptr<Camera>& camera, Music& music) { update_camera(*camera, music); }

void update_camera(Camera& camera, const bool* /*keys*/, const InputState& /*mouse*/, float /*speed*/, Music& music) {
    update_camera(camera, music);
}

void update_shared_camera(const std::shared_ptr<Camera>& camera, const bool* /*keys*/, const InputState& /*mouse*/,
                          float /*speed*/, Music& music) {
    update_camera(*camera, music);
}
