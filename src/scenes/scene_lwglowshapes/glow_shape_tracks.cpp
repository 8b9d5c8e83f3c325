/*
 * Lists the scene's twenty tracks with their defaults and fills the settings struct from a name
 * lookup that the caller supplies. The names read are exactly the names listed, one per field or
 * vector component.
 */
#include "scenes/scene_lwglowshapes/glow_shape_tracks.h"

namespace glowshapes {

const std::array<TrackDefault, 20>& glowshapes_tracks() {
    // A static constexpr array, so the returned reference stays valid for the whole run. With
    // these defaults, rings 1 and 4 sit at height 0, ring 2 at 3 and ring 3 at -3. A protrusion
    // length of 0 leaves the tube walls with no depth.
    static constexpr std::array<TrackDefault, 20> kTracks{{
        {"lwgsCol1H", 0.2f},
        {"lwgsCol1S", 0.2f},
        {"lwgsCol1L", 0.5f},
        {"lwgsCol1A", 0.5f},
        {"lwgsCol2H", 0.8f},
        {"lwgsCol2S", 0.5f},
        {"lwgsCol2L", 0.5f},
        {"lwgsCol2A", 0.5f},
        {"lwgsRot", 0.0f},
        {"lwgsRotMod1", 0.0f},
        {"lwgsRotMod2", 0.0f},
        {"lwgsRotMod3", 0.0f},
        {"lwgsProtLength", 0.0f},
        {"lwgsRadius1", 4.0f},
        {"lwgsRadius2", 2.0f},
        {"lwgsOffset1", 0.0f},
        {"lwgsOffset2", 3.0f},
        {"lwgsOffset3", -3.0f},
        {"lwgsSize", 2.0f},
        {"lwgsBorder", 0.2f},
    }};
    return kTracks;
}

GlowShapesSettings read_glowshapes_settings(const std::function<float(const std::string&)>& track) {
    GlowShapesSettings s;
    s.colour1_hsl = glm::vec3(track("lwgsCol1H"), track("lwgsCol1S"), track("lwgsCol1L"));
    s.colour1_alpha = track("lwgsCol1A");
    s.colour2_hsl = glm::vec3(track("lwgsCol2H"), track("lwgsCol2S"), track("lwgsCol2L"));
    s.colour2_alpha = track("lwgsCol2A");
    s.rot = track("lwgsRot");
    s.rot_mods = {track("lwgsRotMod1"), track("lwgsRotMod2"), track("lwgsRotMod3")};
    s.prot_length = track("lwgsProtLength");
    s.radius1 = track("lwgsRadius1");
    s.radius2 = track("lwgsRadius2");
    s.offset1 = track("lwgsOffset1");
    s.offset2 = track("lwgsOffset2");
    s.offset3 = track("lwgsOffset3");
    s.size = track("lwgsSize");
    s.border = track("lwgsBorder");
    return s;
}

}  // namespace glowshapes
