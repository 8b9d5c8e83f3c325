/*
 * Builds and animates two saucer fleets: blue, named with the "Dazozur" prefix, and red, named
 * with the "Evil" prefix. Each fleet loads the saucer model under its own renamed root and
 * repaints that load's materials in the fleet colour. Each fleet also gets light spheres and an
 * engine plane under its root, plus a projectile shape at the top level. On each frame,
 * UpdateShips places the saucers from the sync tracks and switches the engine flame textures.
 * UpdateProjectiles reads the saucer transforms that UpdateShips last wrote, and writes the shot
 * instances from the schedule that BuildProjectileSchedule fills. RehearseOtherEngineLooks draws
 * the scene once with each engine's textured state flipped, then restores it.
 */
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/ext/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "scenes/scene_glowblobs/projectile_flight.h"
#include "scenes/scene_glowblobs/saucer_fleet.h"
#include "scenes/scene_glowblobs/scene_glowblobs.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

// A glowing, translucent material of the fleet's colour.
std::shared_ptr<Material> FleetMaterial(const std::string& name, const glm::vec4& color) {
    // The emissive colour is the fleet colour's RGB, and the alpha only reaches base_color, where
    // the BLEND mode uses it.
    auto material = std::make_shared<Material>();
    material->name = name;
    material->base_color = color;
    material->emissive_color = glm::vec3(color);
    material->double_sided = true;
    material->alpha_mode = AlphaMode::BLEND;
    return material;
}

// Names the shape, gives it the material, adds the primitive and a node for it under parent, and
// returns the node so that callers can set its transforms.
std::shared_ptr<SceneNode> AddNamedShape(Objects3D& content, const std::shared_ptr<Primitive>& shape,
                                         const std::string& shape_name, const std::shared_ptr<Material>& material,
                                         std::shared_ptr<SceneNode> parent, const std::string& node_name) {
    shape->name = shape_name;
    content.SetPrimitiveMaterial(*shape, material);
    std::shared_ptr<SceneNode> node = content.AddObject(&content.AddPrimitive(shape), std::move(parent));
    node->name = node_name;
    return node;
}

// The live flame picture on an engine plane while its track is above 0; otherwise the plane goes
// dark and transparent and the fire stands still. The loading's rehearsal steps it without moving
// it on: the show's flames start where they would without it.
void UpdateEngine(Material& material, Effects::Fire& fire, float engine, const glm::vec4& fleet_color, double time) {
    // GetEngineLook decides whether the fire shows, and the colours, from the engine track, the
    // fleet colour and the material's current base colour.
    const glowblobs::EngineLook look = glowblobs::GetEngineLook(engine, fleet_color, material.base_color);
    if (look.fire_on) {
        if (Objects3D::DrawsHiddenNodes()) {
            fire.rehearse(time);
        } else {
            fire.update(time);
        }
        // The same flame picture serves as both base and emissive texture.
        const std::shared_ptr<Texture>& picture = fire.Picture();
        material.base_color_texture = picture;
        material.emissive_texture = picture;
    } else {
        // With both textures cleared, the plane draws only with the colours set below.
        material.base_color_texture.reset();
        material.emissive_texture.reset();
    }
    // The colours are written in both branches, so a silent engine still takes its look from
    // GetEngineLook.
    material.base_color = look.base_color;
    material.emissive_color = look.emissive_color;
}

// One load of the craft under its wrapping node, renamed at once, with the materials this load
// brought painted in the fleet's colour (the content's shared default material is not the craft's).
void LoadFleetCraft(Objects3D& content, const std::string& fleet_node, const glm::vec4& fleet_color) {
    // Materials are appended by Load, so every index from first onward belongs to this load. For
    // example, with 5 materials already present and 3 added, indices 5 to 7 are repainted.
    std::vector<std::shared_ptr<Material>>& materials = content._content.materials;
    const size_t first = materials.size();
    content.Load(GlowBlobs::kSaucerFile, true);
    // The wrapper that Load creates is found as "scene" and renamed before the second fleet's
    // load, which creates another "scene".
    content.GetNode("scene")->name = fleet_node;
    for (size_t i = first; i < materials.size(); ++i) {
        // The default material can fall inside the new range, and it is left unpainted.
        if (static_cast<int32_t>(i) == content._content.default_material_index) continue;
        // FleetPaintedColor combines each material's own colour with the fleet colour.
        materials[i]->base_color = glowblobs::FleetPaintedColor(materials[i]->base_color, fleet_color);
    }
}

}  // namespace

// Both fleets are loaded before either is scaled, and the parts are added last.
void GlowBlobs::CreateShips() {
    LoadFleetCraft(_objects3d, "DazozurNode", _blue_color);
    LoadFleetCraft(_objects3d, "EvilNode", _red_color);
    for (const char* fleet : {"DazozurNode", "EvilNode"}) {
        const SceneNode& node = *_objects3d.GetNode(fleet);
        // The craft is the fleet root's first child, and children holds node indices; at throws if
        // the root has no child.
        SceneNode& craft = *_objects3d.GetNodeByIndex(node.children.at(0));
        // Multiplying on the right applies the scale inside the craft's existing transform.
        craft.transforms.at(0) = craft.transforms.at(0) *
                                 glm::scale(glm::mat4(1.0f), glm::vec3(glowblobs::kSaucerModelScale));
    }
    // The parts hang under the fleet root as siblings of the craft, so kSaucerModelScale does not
    // scale them.
    CreateShipParts(_objects3d, "DazozurNode", "Dazozur", _blue_color);
    CreateShipParts(_objects3d, "EvilNode", "Evil", _red_color);
}

void GlowBlobs::CreateShipParts(Objects3D& content, const std::string& fleet_node, const std::string& prefix,
                                const glm::vec4& color) {
    const std::shared_ptr<SceneNode> fleet = content.GetNode(fleet_node);

    std::shared_ptr<SceneNode> lights =
        AddNamedShape(content, create_icosahedron(1.0f, 3), fmt::format("{}Sphere", prefix),
                      FleetMaterial(fmt::format("{}SphereMaterial", prefix), color), fleet,
                      fmt::format("{}SphereNode", prefix));
    // The node's transform list becomes these eight matrices, so one shape is drawn as eight light
    // spheres.
    const std::array<glm::mat4, 8> light_transforms = glowblobs::LightSphereTransforms();
    lights->transforms.assign(light_transforms.begin(), light_transforms.end());

    // Shots hang under the root so that they fly on while their fleet is hidden.
    AddNamedShape(content, create_icosahedron(0.2f, 3), fmt::format("{}Projectile", prefix),
                  FleetMaterial(fmt::format("{}ProjectileMaterial", prefix), color), nullptr,
                  fmt::format("{}ProjectileNode", prefix));

    // These colours are only a start; UpdateEngine overwrites base_color and emissive_color on
    // every frame.
    auto engine_material = std::make_shared<Material>();
    engine_material->name = fmt::format("{}EngineMaterial", prefix);
    engine_material->base_color = glm::vec4(1.0f, 1.0f, 1.0f, 0.2f);
    engine_material->emissive_color = glm::vec3(1.0f);
    engine_material->double_sided = true;
    engine_material->alpha_mode = AlphaMode::BLEND;
    std::shared_ptr<SceneNode> engine = AddNamedShape(content, create_plane(6.0f, 4.0f, 1.0f),
                                                      fmt::format("{}Engine", prefix), engine_material, fleet,
                                                      fmt::format("{}EngineNode", prefix));
    // Places the plane relative to the fleet root.
    engine->transforms.at(0) = glowblobs::EngineTransform();
}

void GlowBlobs::UpdateShips() {
    // The blue saucer's bob uses the music's beat, while the red saucers use Beat(), cast to
    // float.
    const float beat = _music->GetBeat();
    SceneNode& blue = *_objects3d.GetNode("DazozurNode");
    blue.transforms.at(0) = glowblobs::BlueSaucerTransform(_music->GetSyncVec3("blue", "x", "y", "z"),
                                                           _music->GetSyncVec3("blueangle", "X", "Y", "Z"),
                                                           _music->GetSyncValue("gblbBlueBob"), beat);

    SceneNode& red = *_objects3d.GetNode("EvilNode");
    // The red root holds one transform per red saucer, so the single loaded craft is drawn
    // kRedSaucerCount times; new entries start as identity.
    red.transforms.resize(glowblobs::kRedSaucerCount, glm::mat4(1.0f));
    const float bob = _music->GetSyncValue("gblbRedBob");
    const double precise_beat = Beat();
    for (size_t i = 0; i < glowblobs::kRedSaucerCount; ++i) {
        // Saucer i reads the track groups "red" followed by i, and the same followed by "angle";
        // for i = 2 these are red2 and red2angle.
        const std::string prefix = fmt::format("red{}", i);
        const glm::vec3 position = _music->GetSyncVec3(prefix, "x", "y", "z");
        const glm::vec3 angles = _music->GetSyncVec3(prefix + "angle", "X", "Y", "Z");
        red.transforms[i] = glowblobs::RedSaucerTransform(i, position, angles, bob, static_cast<float>(precise_beat));
    }

    // Only the blue lights follow a track; the red light spheres keep the emissive colour
    // FleetMaterial gave them.
    _objects3d.GetMaterial("DazozurSphereMaterial")->emissive_color =
        glowblobs::BlueLightEmission(_music->GetSyncValue("gblbBlueLights"));

    UpdateEngine(*_objects3d.GetMaterial("EvilEngineMaterial"), _red_engine_fire,
                 _music->GetSyncValue("gblbRedEngines"), _red_color, precise_beat);
    // The blue fire is stepped at a beat shifted by kBlueEngineBeatOffset from the red fire's.
    UpdateEngine(*_objects3d.GetMaterial("DazozurEngineMaterial"), _blue_engine_fire,
                 _music->GetSyncValue("gblbBlueEngine"), _blue_color, precise_beat + glowblobs::kBlueEngineBeatOffset);
}

// An engine plane with its flame picture and one without are drawn by different programs, and the
// tracks light and put out the engines through the show: the rehearsal meets both looks, so that
// the first frame of a lit (or silent) engine builds nothing.
void GlowBlobs::RehearseOtherEngineLooks() {
    const std::array<std::pair<Material*, const Effects::Fire*>, 2> engines{
        {{_objects3d.GetMaterial("EvilEngineMaterial").get(), &_red_engine_fire},
         {_objects3d.GetMaterial("DazozurEngineMaterial").get(), &_blue_engine_fire}}};
    // Holds each material's current textures, so that the show's look can be put back after the
    // draw.
    std::array<std::pair<std::shared_ptr<Texture>, std::shared_ptr<Texture>>, 2> kept;
    for (size_t i = 0; i < engines.size(); ++i) {
        Material& material = *engines[i].first;
        kept[i] = {material.base_color_texture, material.emissive_texture};
        // A textured engine is drawn without textures, and a bare one with its fire picture, so
        // each draw meets the look that the show is not in now.
        const std::shared_ptr<Texture> other = material.base_color_texture ? nullptr : engines[i].second->Picture();
        material.base_color_texture = other;
        material.emissive_texture = other;
    }
    // A single draw of the whole graph with both engines flipped.
    _objects3d.DrawSceneGraph();
    // Restores both textures of each material from kept.
    for (size_t i = 0; i < engines.size(); ++i) {
        engines[i].first->base_color_texture = kept[i].first;
        engines[i].first->emissive_texture = kept[i].second;
    }
}

// Fills _projectiles, which UpdateProjectiles reads on every frame.
void GlowBlobs::BuildProjectileSchedule() { glowblobs::BuildProjectileSchedule(_projectiles); }

void GlowBlobs::UpdateProjectiles() {
    const double beat = Beat();
    SceneNode& blue_shots = *_objects3d.GetNode("DazozurProjectileNode");
    SceneNode& red_shots = *_objects3d.GetNode("EvilProjectileNode");
    glowblobs::ProjectileFlight flight;
    flight.speed = _music->GetSyncValue("gblbProjSpeed");
    flight.cutoff = _music->GetSyncValue("gblbProjCutoff");
    flight.offset = _music->GetSyncValue("gblbProjOffset");
    flight.twins = _music->GetSyncValue("gblbProjTwins");
    flight.twin_scale = _music->GetSyncValue("gblbProjTwinScale");
    glowblobs::SaucerPoses saucers;
    // The saucer poses are copied from the transforms that UpdateShips wrote; at throws if
    // EvilNode holds fewer transforms than saucers.red has slots.
    saucers.blue = _objects3d.GetNode("DazozurNode")->transforms.at(0);
    const std::vector<glm::mat4>& red = _objects3d.GetNode("EvilNode")->transforms;
    for (size_t i = 0; i < saucers.red.size(); ++i) saucers.red[i] = red.at(i);
    // Writes the transforms of both fleets' shots in place.
    glowblobs::UpdateProjectiles(_projectiles, beat, flight, saucers, blue_shots.transforms, red_shots.transforms);
}
