/*
 * Provides the greeting names and lays them out as cubes. read_greeting_tracks gathers the frame's
 * ten tracks, and size_greeting_lists resizes the transform and colour lists only when the stage's
 * layer or on-stage count changes. write_greeting_cubes joins these to the glow blobs' stage and
 * layout, then half-turns the whole block. last carries the counts from frame to frame, so the
 * same GreetingListCounts must be passed in every frame.
 */
#include "scenes/scene_cubeformers/greetings.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>

#include "util/exit/exit.h"
#include "util/log/log.h"

namespace cubeformers {

std::vector<std::string> greetings() {
    return {"Pixel Yak",   "Gromboid",    "Snorkel 64",  "Vektor Owls", "Kwazi-Moto",   "Byte Badger",
            "Plunkwerk",   "Tangerine Fax", "Zoop 3000", "Murmel Dept", "Hexa Walrus",  "Blinkertown",
            "Qubit Goose", "Fjord Rave 8", "Noodlecore", "Spline Otter"};
}

glowblobs::GreetzTracks read_greeting_tracks(const std::function<float(const std::string&)>& track) {
    glowblobs::GreetzTracks tracks;
    tracks.dist = track("Dist");
    tracks.z_dist = track("zDist");
    tracks.greet_num = track("greetNum");
    tracks.protrusion = track("protrusion");
    tracks.greet_spacing = track("greetSpacing");
    tracks.explode_cx = track("explodeCX");
    tracks.explode_cy = track("explodeCY");
    tracks.explode_casing = track("explodeCasing");
    tracks.explode_main = track("explodeMain");
    tracks.glow_cubes = track("glowCubes");
    return tracks;
}

bool size_greeting_lists(const glowblobs::GreetzStage& stage, const glowblobs::GreetzSize& size, size_t max_cubes,
                         GreetingListCounts& last, std::vector<glm::mat4>& transforms,
                         std::vector<glm::vec3>& emission_colors) {
    // When the counts are unchanged the lists keep both their size and their contents, and nothing
    // is logged.
    if (stage.layers == last.layers && stage.on_stage == last.count) return false;
    // The first factor is 64-bit, so the whole product is. Example: width 5 and height 7, with 3
    // greetings on stage and 2 layers, give 7 × 9 × 3 × 2 = 378 cubes.
    const int64_t product = int64_t{size.height + 2} * (size.width + 2) * stage.on_stage * stage.layers;
    // A negative product empties the lists instead of giving a huge unsigned size.
    const int64_t total = product > 0 ? product : 0;
    LogVerbose("Num greetz cubes: {}", total);
    // total is never negative here, so the unsigned cast keeps its value.
    if (static_cast<uint64_t>(total) > max_cubes) {
        ExitMsgFmt(__FILE__, __LINE__, "Num greetz cubes {} is more than the {} a draw can take", total, max_cubes);
    }
    // Existing entries are kept; new ones start as identity transforms and black colours. last
    // changes only after the size check has passed.
    transforms.resize(static_cast<size_t>(total), glm::mat4(1.0f));
    emission_colors.resize(static_cast<size_t>(total), glm::vec3(0.0f));
    last.layers = stage.layers;
    last.count = stage.on_stage;
    return true;
}

bool write_greeting_cubes(const CubeFont& font, const std::vector<std::string>& names,
                          const glowblobs::GreetzSize& size, const glowblobs::GreetzTracks& tracks, size_t max_cubes,
                          GreetingListCounts& last, std::vector<glm::mat4>& transforms,
                          std::vector<glm::vec3>& emission_colors) {
    const glowblobs::GreetzStage stage = glowblobs::GetGreetzStage(tracks, names.size());
    // The resize result is not needed: LayOutGreetz writes into the lists whether or not they were
    // resized.
    size_greeting_lists(stage, size, max_cubes, last, transforms, emission_colors);
    glowblobs::LayOutGreetz(font, names, size, tracks, stage, transforms, emission_colors, nullptr);
    // The whole block turns, so that the text reads unmirrored from the -z side where the scene's
    // camera starts, later greetings behind the current one. Turning only the first cube would
    // move that one cube to the origin, where it hangs alone once the greetings have moved on.
    const glm::mat4 half_turn = glm::rotate(glm::mat4(1.0f), glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    for (glm::mat4& transform : transforms) transform = half_turn * transform;
    // True when at least one greeting is on stage.
    return stage.on_stage != 0;
}

}  // namespace cubeformers
