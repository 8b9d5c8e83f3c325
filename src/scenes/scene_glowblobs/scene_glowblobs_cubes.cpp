/*
 * Sets up and animates two instanced groups built from the same cube model: a cube formation and a
 * block of greeting cubes. Each Create call loads the model again and renames the load's wrapper,
 * cube node and material at once, so that later lookups by the new names find that load, and the
 * other group's load can use the file's names. Each Create call also registers its sync tracks
 * with their defaults. Each Update call reads those tracks every frame, hides its group when the
 * enabled track is at or below 0.5, and passes the track values to the glowblobs helpers, which
 * write the per-instance transforms and colours in place.
 */
#include <array>

#include "objects3d/material.h"
#include "scenes/scene_glowblobs/cube_formation.h"
#include "scenes/scene_glowblobs/scene_glowblobs.h"
#include "scenes/scene_track_defaults.h"
#include "util/music/music.h"

namespace {

// Registered in this order.
constexpr std::array<TrackDefault, 10> kCubeTracks{{
    {"cubeEnabled", 0.0f},
    {"cubeDist", 0.0f},
    {"cubexDist", 0.0f},
    {"cubeyDist", 0.0f},
    {"cubezDist", 0.0f},
    {"cubeGlowCubes", 0.0f},
    {"cubeExplodeCasing", 0.0f},
    {"cubeExplodeMain", 0.0f},
    {"cubeMetallic", 1.0f},
    {"cubeRoughness", 0.1f},
}};

// The greetings' tracks, registered by CreateGreetzCubes; the two explode centre tracks start at
// 0.5, while every other one starts at 0 or 1.
constexpr std::array<TrackDefault, 13> kGreetzTracks{{
    {"grtzEnabled", 0.0f},
    {"grtzDist", 1.0f},
    {"grtzzDist", 1.0f},
    {"grtzGreetNum", 0.0f},
    {"grtzProtrusion", 1.0f},
    {"grtzGreetSpacing", 1.0f},
    {"grtzMetallic", 1.0f},
    {"grtzRoughness", 1.0f},
    {"grtzExplodeCX", 0.5f},
    {"grtzExplodeCY", 0.5f},
    {"grtzExplodeCasing", 0.0f},
    {"grtzExplodeMain", 0.0f},
    {"grtzGlowCubes", 0.0f},
}};

// The file's wrapper is named after its stem; its cube node and material carry the file's names.
constexpr const char* kCubeWrapper = "cube_flat";
constexpr const char* kCubeNode = "cube_flat-Cube";
constexpr const char* kCubeMaterial = "Material";

}  // namespace

// Builds the formation once: one cube node drawn as kCubeFormationCount instances, each with its
// own transform and emission colour.
void GlowBlobs::CreateCubeFormation() {
    _objects3d.Load(kCubeFile, true);
    // New names free the file's own for the greetings' load of the same file.
    _objects3d.GetNode(kCubeWrapper)->name = "CubeFormersRoot";
    _objects3d.GetNode(kCubeNode)->name = "CubeFormersCube";
    _objects3d.GetMaterial(kCubeMaterial)->name = "CubeFormersMaterial";
    // The tracks must be registered here, before UpdateCubeFormation reads them.
    register_tracks(*_music, kCubeTracks);

    // Looked up again by the new names, which now belong only to this load.
    SceneNode& root = *_objects3d.GetNode("CubeFormersRoot");
    SceneNode& cube = *_objects3d.GetNode("CubeFormersCube");
    Material& material = *_objects3d.GetMaterial("CubeFormersMaterial");
    // Both per-instance arrays get kCubeFormationCount entries, identity matrices and black
    // emission, so the update can write into them by index.
    cube.transforms.assign(glowblobs::kCubeFormationCount, glm::mat4(1.0f));
    material.instance_emission_colors.assign(glowblobs::kCubeFormationCount, glm::vec3(0.0f));
    // Throws if the wrapper has no transform, since at(0) is range-checked.
    root.transforms.at(0) = glowblobs::CubeFormationRootTransform();
}

void GlowBlobs::UpdateCubeFormation() {
    // A track value of 0.4 hides the formation and 0.6 shows it.
    const bool on = _music->GetSyncValue("cubeEnabled") > 0.5f;
    set_node_shown(*_objects3d.GetNode("CubeFormersRoot"), on);
    // While the group is hidden, the instance arrays keep what the last shown frame wrote.
    if (!on) return;
    const double beat = Beat();
    const std::vector<float> notes = _music->GetNoteValues(0, beat);
    glowblobs::CubeFormationTracks tracks;
    tracks.dist = _music->GetSyncValue("cubeDist");
    tracks.x_dist = _music->GetSyncValue("cubexDist");
    tracks.y_dist = _music->GetSyncValue("cubeyDist");
    tracks.z_dist = _music->GetSyncValue("cubezDist");
    tracks.glow_cubes = _music->GetSyncValue("cubeGlowCubes");
    tracks.explode_casing = _music->GetSyncValue("cubeExplodeCasing");
    tracks.explode_main = _music->GetSyncValue("cubeExplodeMain");
    // Metallic and roughness are taken from the tracks on every shown frame, starting from the
    // defaults 1 and 0.1.
    Material& material = *_objects3d.GetMaterial("CubeFormersMaterial");
    material.metallic = _music->GetSyncValue("cubeMetallic");
    material.roughness = _music->GetSyncValue("cubeRoughness");
    // The transforms and emission colours are rewritten in place from the tracks, the beat and the
    // note values.
    glowblobs::UpdateCubeFormationInstances(tracks, beat, notes, _objects3d.GetNode("CubeFormersCube")->transforms,
                                            material.instance_emission_colors);
}

// Unlike the formation, the instance arrays are not sized here; UpdateGreetzCubes resizes them on
// every frame to fit the stage.
void GlowBlobs::CreateGreetzCubes() {
    _objects3d.Load(kCubeFile, true);
    _objects3d.GetNode(kCubeWrapper)->name = "GreetzRoot";
    _objects3d.GetNode(kCubeNode)->name = "GreetzCube";
    Material& material = *_objects3d.GetMaterial(kCubeMaterial);
    material.name = "GreetzMaterial";
    // The greeting material is drawn with alpha blending, unlike the formation's material.
    material.alpha_mode = AlphaMode::BLEND;
    register_tracks(*_music, kGreetzTracks);
    // The greetings are measured once, and the size is kept in members so that every frame lays
    // the text out against the same width and height.
    const glowblobs::GreetzSize size = glowblobs::MeasureGreetz(_cube_font, _greetz);
    _max_greet_width = size.width;
    _max_greet_height = size.height;
}

// Lays out the greeting cubes for the current frame, or hides them.
void GlowBlobs::UpdateGreetzCubes() {
    SceneNode& cube = *_objects3d.GetNode("GreetzCube");
    const bool on = _music->GetSyncValue("grtzEnabled") > 0.5f;
    set_node_shown(cube, on);
    if (!on) return;
    glowblobs::GreetzTracks tracks;
    tracks.dist = _music->GetSyncValue("grtzDist");
    tracks.z_dist = _music->GetSyncValue("grtzzDist");
    tracks.greet_num = _music->GetSyncValue("grtzGreetNum");
    tracks.protrusion = _music->GetSyncValue("grtzProtrusion");
    tracks.greet_spacing = _music->GetSyncValue("grtzGreetSpacing");
    Material& material = *_objects3d.GetMaterial("GreetzMaterial");
    material.metallic = _music->GetSyncValue("grtzMetallic");
    material.roughness = _music->GetSyncValue("grtzRoughness");
    tracks.explode_cy = _music->GetSyncValue("grtzExplodeCY");
    tracks.explode_cx = _music->GetSyncValue("grtzExplodeCX");
    tracks.explode_casing = _music->GetSyncValue("grtzExplodeCasing");
    tracks.explode_main = _music->GetSyncValue("grtzExplodeMain");
    tracks.glow_cubes = _music->GetSyncValue("grtzGlowCubes");

    // The stage is derived from the tracks and the number of greetings.
    const glowblobs::GreetzStage stage = glowblobs::GetGreetzStage(tracks, _greetz.size());
    const glowblobs::GreetzSize size{_max_greet_width, _max_greet_height};
    // The arrays must be resized before LayOutGreetz writes into them; base colours are resized
    // along with the transforms and emission colours.
    _greetz_cubes.Resize(stage, size, _greetz.size(), cube.transforms, material.instance_emission_colors,
                         material.instance_base_colors);
    // An enabled track can still give a stage with no cubes; the node is then hidden and nothing
    // is laid out.
    if (stage.on_stage == 0) {
        set_node_shown(cube, false);
        return;
    }
    // The base colours are passed by pointer, and the transforms and emission colours by
    // reference.
    glowblobs::LayOutGreetz(_cube_font, _greetz, size, tracks, stage, cube.transforms,
                            material.instance_emission_colors, &material.instance_base_colors);
}
