/*
 * Lists the tunnel's sync tracks with their defaults and turns their values into HypnoUniforms for
 * the program. Time, glow and the rotations are rescaled on the way, and every registered track is
 * read exactly once.
 */
#include "scenes/scene_hypnotunnel/hypnotunnel_tracks.h"

#include <glm/trigonometric.hpp>

namespace hypnotunnel {

const std::array<TrackDefault, 26>& hypnotunnel_tracks() {
    // A static constexpr array, so the returned reference stays valid for the whole run.
    static constexpr std::array<TrackDefault, 26> kTracks{{
        {"hypnoTime", 0.0f},
        {"hypnoPosX", 0.0f},
        {"hypnoPosY", 0.0f},
        {"hypnoScaleX", 1.0f},
        {"hypnoScaleY", 1.0f},
        {"hypnoNumRings", 10.0f},
        {"hypnoRingRadius", 1.0f},
        {"hypnoRingDistance", 1.0f},
        {"hypnoRingStrength", 10.0f},
        {"hypnoGlowStrength", 10.0f},
        {"hypnoSpirality", 1.0f},
        {"hypnoSpiral1", 1.0f},
        {"hypnoSpiral2", 1.0f},
        {"hypnoSpiral3", 1.0f},
        {"hypnoColStartR", 0.2f},
        {"hypnoColStartG", 0.6f},
        {"hypnoColStartB", 1.0f},
        {"hypnoColEndR", 0.8f},
        {"hypnoColEndG", 0.6f},
        {"hypnoColEndB", 0.2f},
        {"hypnoColMix", 1.0f},
        {"hypnoShape1", 0.0f},
        {"hypnoShape2", 1.0f},
        {"hypnoShapeMix", 0.0f},
        {"hypnoRotStart", 0.0f},
        {"hypnoRotEnd", 0.0f},
    }};
    return kTracks;
}

HypnoUniforms read_hypno_uniforms(const std::function<float(const std::string&)>& track) {
    HypnoUniforms u;
    // hypnoTime at 250 gives a time of 2.5.
    u.time = track("hypnoTime") * 0.01f;
    u.num_rings = track("hypnoNumRings");
    // The three arm weights go in x, y and z and the winding in w.
    u.spirality = glm::vec4(track("hypnoSpiral1"), track("hypnoSpiral2"), track("hypnoSpiral3"), track("hypnoSpirality"));
    u.ring_strength = track("hypnoRingStrength");
    // hypnoGlowStrength at its default of 10 gives 0.01.
    u.glow_strength = track("hypnoGlowStrength") * 0.001f;
    u.shapes = glm::vec3(track("hypnoShape1"), track("hypnoShape2"), track("hypnoShapeMix"));
    u.col_start = glm::vec3(track("hypnoColStartR"), track("hypnoColStartG"), track("hypnoColStartB"));
    u.col_end = glm::vec3(track("hypnoColEndR"), track("hypnoColEndG"), track("hypnoColEndB"));
    u.col_mix = track("hypnoColMix");
    u.ring_radius = track("hypnoRingRadius");
    u.ring_distance = track("hypnoRingDistance");
    u.offset = glm::vec2(track("hypnoPosX"), track("hypnoPosY"));
    u.scale = glm::vec2(track("hypnoScaleX"), track("hypnoScaleY"));
    // Degrees become radians per component: 90 and 180 give about 1.571 and 3.142.
    u.rotate = glm::radians(glm::vec2(track("hypnoRotStart"), track("hypnoRotEnd")));
    return u;
}

}  // namespace hypnotunnel
