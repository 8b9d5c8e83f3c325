/*
 * Reads the common sync tracks at the current time into the container's render context and into
 * its gizmo, glow and sky box fields. Each call overwrites these fields, so anything set there
 * earlier in the frame is lost. Gizmos and glow are switched on only when their value exceeds
 * 0.001.
 */
#include "scenes/common_scene_tracks.h"

#include "objects3d/objects3d.h"
#include "util/music/music.h"

void apply_common_scene_tracks(Objects3D& content, float scale, Music& music) {
    RenderContext& context = content._render_context;
    const float ambient = music.GetSyncValue("lightAmbient");
    context._ambient = glm::vec3(ambient);
    context._exposure = music.GetSyncValue("lightExposure");
    context._f0 = music.GetSyncValue("lightF0");
    const float ibl = music.GetSyncValue("lightIBL");
    context._ibl_color = glm::vec4(ibl, ibl, ibl, 1.0f);
    // With lightDrawSize 1 and a scale of 10, the gizmo size is 0.2.
    const float gizmo_size = music.GetSyncValue("lightDrawSize") * scale * 0.02f;
    // Strict comparisons: 0.001 and NaN switch off.
    content._light_gizmos = gizmo_size > 0.001f;
    content._light_gizmo_size = gizmo_size;
    const float glow_intensity = music.GetSyncValue("sceneGlowIntensity");
    // Truncated toward zero: a track value of 35.9 gives 35 samples.
    content._glow_samples = static_cast<int32_t>(music.GetSyncValue("sceneGlowSamples"));
    content._glow_scale = music.GetSyncValue("sceneGlowScale");
    content._glow_intensity = glow_intensity;
    content._glow = glow_intensity > 0.001f;
    // Dereferenced without a check, so the container must have a sky box.
    content._skybox->_rotation = music.GetSyncValue("sceneSkyBoxRot");
    content._skybox->_position.y = music.GetSyncValue("sceneSkyBoxHeight");
}
