/*
 * Builds and draws the stage. Init registers tracks and creates each part as nodes and materials
 * in one Objects3D. Draw reads the tracks each frame, updates every part, then draws the scene
 * graph once or twice. Parts are looked up by node and material name, so every Create and Update
 * step must use the same names, and Init must run before Draw. Beat turns the music time into
 * beats for note lookups.
 */
#include "scenes/scene_glowblobs/scene_glowblobs.h"

#include <array>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "scenes/common_scene_tracks.h"
#include "scenes/scene_glowblobs/glow_blobs.h"
#include "scenes/scene_track_defaults.h"
#include "util/camera/camera.h"
#include "util/camera/camera_control.h"
#include "util/light/light.h"
#include "util/music/music.h"

namespace {

// Registered in this order.
constexpr std::array<TrackDefault, 47> kStageTracks{{
    {"gblbX", 0.0f},
    {"gblbY", 0.0f},
    {"gblbZ", 0.0f},
    {"gblbScale", 1.0f},
    {"gblbUnlit", 0.0f},
    {"gblbMetallic", 0.0f},
    {"gblbRoughness", 0.0f},
    {"gblbBlendMode", 0.0f},
    {"gblbFloorAlpha", 0.5f},
    {"gblbProjSpeed", 35.0f},
    {"gblbProjCutoff", 32.0f},
    {"gblbProjOffset", 4.5f},
    {"gblbProjTwins", 1.0f},
    {"gblbProjTwinScale", 1.0f},
    {"gblbRedsEnabled", 1.0f},
    {"gblbUpsideDown", 1.0f},
    {"gblbRedEngines", 1.0f},
    {"gblbBlueEngine", 1.0f},
    {"gblbRedLights", 1.0f},
    {"gblbBlueLights", 1.0f},
    {"gblbBlueBob", 1.0f},
    {"gblbRedBob", 1.0f},
    {"gblbSkyBoxStrength", 1.0f},
    {"bluex", 0.0f},
    {"bluey", 8.0f},
    {"bluez", 0.0f},
    {"blueangleX", 0.0f},
    {"blueangleY", 0.0f},
    {"blueangleZ", 0.0f},
    {"red0x", 15.0f},
    {"red0y", 7.0f},
    {"red0z", 0.0f},
    {"red0angleX", 0.0f},
    {"red0angleY", 0.0f},
    {"red0angleZ", 0.0f},
    {"red1x", 15.0f},
    {"red1y", 9.1f},
    {"red1z", 14.0f},
    {"red1angleX", 0.0f},
    {"red1angleY", 0.0f},
    {"red1angleZ", 0.0f},
    {"red2x", 22.0f},
    {"red2y", 8.4f},
    {"red2z", -12.6f},
    {"red2angleX", 0.0f},
    {"red2angleY", 0.0f},
    {"red2angleZ", 0.0f},
}};

constexpr float kFloorSide = 15000.0f;
constexpr float kLightRange = 50.0f;
constexpr float kSceneScale = 50.0f;

// A shape with its own material, as a new node under parent (the root when null).
std::shared_ptr<SceneNode> AddShape(Objects3D& content, const std::shared_ptr<Primitive>& shape,
                                    const std::shared_ptr<Material>& material, std::shared_ptr<SceneNode> parent,
                                    const std::string& node_name) {
    // The material is set on the primitive before the primitive is added and wrapped in a node.
    content.SetPrimitiveMaterial(*shape, material);
    std::shared_ptr<SceneNode> node = content.AddObject(&content.AddPrimitive(shape), std::move(parent));
    node->name = node_name;
    return node;
}

// A translucent glowing material of one colour, seen from both sides.
std::shared_ptr<Material> GlowingMaterial(const std::string& name, const glm::vec4& color, const glm::vec3& emission) {
    auto material = std::make_shared<Material>();
    material->name = name;
    material->base_color = color;
    material->emissive_color = emission;
    // Double-sided with alpha blending, so the far side of a translucent shape shows through its
    // near side.
    material->double_sided = true;
    material->alpha_mode = AlphaMode::BLEND;
    return material;
}

}  // namespace

void set_node_shown(SceneNode& node, bool shown) {
    node.visible = shown;
    // Every show or hide in this scene goes through here, so the two flags never differ.
    node.meshes_enabled = shown;
}

GlowBlobs::GlowBlobs() : _greetz(glowblobs::GreetzNames()) {}

// The members go in reverse order of declaration: greetings, font, schedule, both fires, content.
GlowBlobs::~GlowBlobs() = default;

void GlowBlobs::Reshape(int width, int height) { ContainerReshape(width, height, _objects3d); }

// Seconds divided by 60 and multiplied by the BPM give beats: for example 30 s at 120 BPM with no
// offset gives beat 60.
double GlowBlobs::Beat() { return _music->GetSeconds() * (1.0 / 60.0) * _music->_bpm + _music->_beat_offset; }

void GlowBlobs::Init() {
    RegisterTracks();
    CreateFloor();
    CreateSphere();
    // Each of the three loads renames what it loaded at once, so the next load of the same file
    // finds the file's own names free.
    CreateShips();
    BuildProjectileSchedule();
    CreateCubeFormation();
    CreateGreetzCubes();
    CreateCore();
    _objects3d.AddCamera();
    _objects3d.AddLight();
    glm::vec3 min;
    glm::vec3 max;
    // The box is taken after every part has been created, and the sky box is sized at five times
    // its diagonal.
    _objects3d.GetBoundingBox("", min, max);
    _objects3d.SetSkyBox(glm::vec3(0.0f), 5.0f * glm::length(max - min));
    _objects3d._lighting = true;
    _objects3d.PrintNodeTree(false, 0, 0);
}

void GlowBlobs::RegisterTracks() {
    register_tracks(*_music, kStageTracks);
}

void GlowBlobs::CreateFloor() {
    auto material = std::make_shared<Material>(DefaultBlue);
    material->name = "FloorMaterial";
    material->base_color = glm::vec4(0.1f, 0.2f, 0.3f, 0.5f);
    material->emissive_color = glm::vec3(0.0f);
    material->alpha_mode = AlphaMode::BLEND;
    // The floor is a single square plane with a side of 15000.
    AddShape(_objects3d, create_plane(kFloorSide, kFloorSide, 1.0f), material, nullptr, "FloorNode");
}

void GlowBlobs::CreateSphere() {
    const glm::vec4 color(0.2f, 0.6f, 1.0f, 0.2f);
    std::shared_ptr<Primitive> sphere = create_icosahedron(2.0f, 3);
    sphere->name = "Sphere";
    AddShape(_objects3d, sphere, GlowingMaterial("SphereMaterial", color, glm::vec3(color)), nullptr, "SphereNode");
}

void GlowBlobs::CreateCore() {
    // The core's two tracks are registered here rather than in the stage table; with its default
    // of 0 the core starts hidden.
    _music->AddSyncTrack("coreEnabled", 0.0f, true);
    _music->AddSyncTrack("coreScale", 1.0f, true);
    std::shared_ptr<Primitive> core = create_icosahedron(2.0f, 4);
    core->name = "Core";
    AddShape(_objects3d, core, GlowingMaterial("CoreMaterial", glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), glm::vec3(1.0f)),
             nullptr, "CoreNode");
}

void GlowBlobs::UpdateSphere() {
    const double beat = Beat();
    SceneNode& node = *_objects3d.GetNode("SphereNode");
    const std::array<glm::mat4, 3> transforms = glowblobs::GlowBlobTransforms();
    // assign replaces the node's instance list each frame with exactly three transforms, one per
    // blob.
    node.transforms.assign(transforms.begin(), transforms.end());

    Material& material = *_objects3d.GetMaterial("SphereMaterial");
    material.unlit = _music->GetSyncValue("gblbUnlit") > 0.5f;
    material.metallic = _music->GetSyncValue("gblbMetallic");
    material.roughness = _music->GetSyncValue("gblbRoughness");
    const glowblobs::BlendFactors blend = glowblobs::GlowBlobBlendFactors(_music->GetSyncValue("gblbBlendMode"));
    material.blend_src = blend.source;
    material.blend_dst = blend.destination;
    const std::array<glm::vec4, 3> colors = glowblobs::GlowBlobColors();
    // The instance base colours are reset each frame, in the same order as the transforms.
    material.instance_base_colors.assign(colors.begin(), colors.end());
    // Throws std::out_of_range when the first note track has fewer than three key records.
    const std::array<glm::vec3, 3> emissions = glowblobs::GlowBlobEmissions(_music->GetNoteValues(0, beat));
    material.instance_emission_colors.assign(emissions.begin(), emissions.end());
}

void GlowBlobs::UpdateCore() {
    SceneNode& node = *_objects3d.GetNode("CoreNode");
    const bool on = _music->GetSyncValue("coreEnabled") > 0.5f;
    set_node_shown(node, on);
    // Only the first transform is written, as a pure scale about the origin, and at() throws if
    // the node has none.
    if (on) node.transforms.at(0) = glm::scale(glm::mat4(1.0f), glm::vec3(_music->GetSyncValue("coreScale")));
}

void GlowBlobs::Draw() {
    // All parts are updated before any drawing, so both passes of a mirrored frame see the same
    // state.
    update_camera(*_objects3d._content.cameras.at(0), *_music);
    Light::UpdateFromSync(*_objects3d._content.lights.at(0), kLightRange, *_music);
    apply_common_scene_tracks(_objects3d, kSceneScale, *_music);
    UpdateSphere();
    // This overwrites the 0.5 alpha set in CreateFloor on every frame.
    _objects3d.GetMaterial("FloorMaterial")->base_color.a = _music->GetSyncValue("gblbFloorAlpha");
    UpdateShips();
    UpdateProjectiles();
    UpdateCubeFormation();
    UpdateGreetzCubes();
    UpdateCore();

    SceneNode& floor = *_objects3d.GetNode("FloorNode");
    SceneNode& spheres = *_objects3d.GetNode("SphereNode");
    // The glow pass stays on whatever the glow intensity track says; the intensity still applies.
    _objects3d._glow = true;
    _objects3d.SetShadows(true);
    const float sky = _music->GetSyncValue("gblbSkyBoxStrength");
    _objects3d._skybox->_color = glm::vec3(sky);
    // The node named EvilNode is shown only while gblbRedsEnabled is above 0.5.
    set_node_shown(*_objects3d.GetNode("EvilNode"), _music->GetSyncValue("gblbRedsEnabled") > 0.5f);

    SceneNode& root = *_objects3d.GetRootNode();
    // The root is reset to identity at the start of each frame, so no mirrored scale carries over
    // into the next frame.
    root.transforms.at(0) = glm::mat4(1.0f);
    if (_music->GetSyncValue("gblbUpsideDown") > 0.5f) {
        // The stage mirrored in the floor's plane under the sky, then the right way up with the
        // translucent floor over the mirrored picture. The blobs come back with the reflection, as
        // the floor does, after a frame drawn in one pass.
        set_node_shown(spheres, true);
        // Scaling y by -1 mirrors the stage in the y = 0 plane. The reversed child order is set
        // only for this pass and cleared right after it.
        root.transforms[0] = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f));
        set_node_shown(floor, false);
        _objects3d._skybox_on = true;
        _objects3d._reverse_child_order = true;
        _objects3d.DrawSceneGraph();
        _objects3d._reverse_child_order = false;
        root.transforms[0] = glm::mat4(1.0f);
        // In the second pass the floor is shown and the sky box is off, so the translucent floor
        // is drawn over the mirrored picture from the first pass.
        set_node_shown(floor, true);
        _objects3d._skybox_on = false;
        _objects3d.DrawSceneGraph();
    } else {
        // Without the mirror, a single pass draws the sky box with both the floor and the blobs
        // hidden.
        set_node_shown(spheres, false);
        set_node_shown(floor, false);
        _objects3d._skybox_on = true;
        _objects3d.DrawSceneGraph();
    }
    // The other engine looks are drawn only when Objects3D reports that it draws hidden nodes.
    if (Objects3D::DrawsHiddenNodes()) RehearseOtherEngineLooks();
}
