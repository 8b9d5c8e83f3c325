/*
 * Builds and plays the rocket launch. Init loads the model, stands the rocket with PlaceRocket,
 * then adds a floor, flame and smoke cylinders, a camera, a light, a sky box and a small FBO.
 * PlaceRocket stores transforms that serve as bases, and Draw rebuilds the rocket, stage 6 and
 * stage 8 from them each frame, so track changes never accumulate. Draw also steps the fire
 * effects and hands their pictures to the flame and smoke materials before drawing the scene
 * graph.
 */
#include "scenes/scene_ko22launch/scene_ko22launch.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "objects3d/scene_node.h"
#include "scenes/asphalt_textures.h"
#include "scenes/scene_ko22launch/engine_materials.h"
#include "scenes/scene_ko22launch/floor_layout.h"
#include "scenes/scene_ko22launch/rocket_motion.h"
#include "scenes/scene_ko22launch/rocket_placement.h"
#include "util/camera/camera.h"
#include "util/camera/camera_control.h"
#include "util/exit/exit.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/log/log.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

// Registered in this order. The light tracks are the manager's already, so its defaults stand.
// The planet and probe tracks are kept for the editor's timeline; nothing reads them yet.
constexpr std::array<TrackDefault, 12> kTracks{{
    {"lightX", 5.0f},
    {"lightY", 5.0f},
    {"lightZ", 5.0f},
    {"rcktLaunch", 0.0f},
    {"rcktSeparation", 0.0f},
    {"cameraFar", 1000.0f},
    {"plntEnable", 0.0f},
    {"plntX", 0.0f},
    {"plntY", 0.0f},
    {"plntZ", 0.0f},
    {"plntScale", 1.0f},
    {"probeEnable", 0.0f},
}};

// The number of smoke materials CreateSmoke makes; tube j uses material j, and Draw feeds all of
// them.
constexpr int kSmokeMaterialCount = 4;

std::string FormatPoint(const glm::vec3& p) { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }

}  // namespace

std::span<const TrackDefault> Ko22launch::Tracks() { return kTracks; }

// A node with no flame shapes stops the run through ExitMsg instead of silently adding nothing.
std::span<const ko22launch::CylinderShape> Ko22launch::FlameCylinders(int node) {
    const std::span<const ko22launch::CylinderShape> cylinders = ko22launch::flame_cylinders(node);
    if (cylinders.empty()) ExitMsg(__FILE__, __LINE__, "You done fucked up");
    return cylinders;
}

Ko22launch::Ko22launch() = default;

Ko22launch::~Ko22launch() = default;

void Ko22launch::Reshape(int width, int height) {
    // _fbo exists only after Init, hence the check.
    ContainerReshape(width, height, _objects3d);
    _clouds.resize(width, height);
    if (_fbo) _fbo->Resize(width, height);
}

void Ko22launch::Init() {
    register_tracks(*_music, kTracks);
    _objects3d.Load(kModelFile, false);
    _objects3d.PrintNodeTree(false, 0, 0);
    // Placed before any box is measured, so _scene_size and the floor see the rocket where it
    // stands.
    PlaceRocket();

    glm::vec3 min;
    glm::vec3 max;
    _objects3d.GetBoundingBox("", min, max);
    // The diagonal of the whole model's box, which scales the light's range and the sky box.
    _scene_size = glm::length(max - min);
    LogVerbose("BBox size {}, {} -> {}", _scene_size, FormatPoint(min), FormatPoint(max));

    CreateFloor();
    CreateFlames(ko22launch::kMainEngineNode);
    CreateFlames(ko22launch::kBoosterNode);
    CreateSmoke();

    _objects3d.AddCamera();
    // Near and far follow the model's size: a size of 2000 gives 2 to 4000.
    _objects3d.AddLight()->SetNearFar(_scene_size * 0.001f, _scene_size * 2.0f);
    _objects3d.SetShadows(true);
    _objects3d._glow = true;
    _objects3d.SetSkyBox(glm::vec3(0.0f), _scene_size);
    // Starts at 64 by 64; Reshape resizes it to the window.
    _fbo = std::make_unique<FBO>(64, 64, FBOType::DepthTextureRgba8, 0);
}

void Ko22launch::PlaceRocket() {
    SceneNode& rocket = *_objects3d.GetNodeByIndex(kRocketNode);
    // Edited in place through this reference, so each step builds on the previous one.
    glm::mat4& transform = rocket.transforms.at(0);
    transform = ko22launch::shrink_model_side(transform);
    glm::vec3 min;
    glm::vec3 max;
    _objects3d.GetBoundingBox(rocket.name, min, max);
    transform = ko22launch::centre_on_box(transform, min, max);
    // The root's box gives the lowest y that stand_on_floor lifts the rocket by.
    _objects3d.GetBoundingBox(_objects3d.GetRootNode()->name, min, max);
    transform = ko22launch::stand_on_floor(transform, min);
    // The placed transforms are kept as bases, and Draw overwrites these nodes' first transforms
    // from them each frame.
    _rocket_base = transform;
    _stage6_base = _objects3d.GetNodeByIndex(kStage6Node)->transforms.at(0);
    _stage8_base = _objects3d.GetNodeByIndex(kStage8Node)->transforms.at(0);
}

std::shared_ptr<SceneNode> Ko22launch::AddShape(const std::shared_ptr<Primitive>& shape,
                                                const std::shared_ptr<Material>& material,
                                                std::shared_ptr<SceneNode> parent, const std::string& name) {
    // The material is set on the primitive before it joins the content, then a node for it is
    // added under parent.
    _objects3d.SetPrimitiveMaterial(*shape, material);
    std::shared_ptr<SceneNode> node = _objects3d.AddObject(&_objects3d.AddPrimitive(shape), std::move(parent));
    node->name = name;
    return node;
}

void Ko22launch::CreateFloor() {
    glm::vec3 rmin;
    glm::vec3 rmax;
    glm::vec3 bmin;
    glm::vec3 bmax;
    _objects3d.GetBoundingBox(_objects3d.GetRootNode()->name, rmin, rmax);
    _objects3d.GetBoundingBox("", bmin, bmax);
    // The root's box sets the floor's height and size, and the whole tree's box sets its centre.
    const ko22launch::FloorLayout layout = ko22launch::floor_layout(rmin, rmax, bmin, bmax);

    auto material = std::make_shared<Material>(DefaultWhite);
    material->name = "Floor Material";
    material->base_color = glm::vec4(1.0f);
    material->emissive_color = glm::vec3(0.0f);
    material->occlusion_texture = make_asphalt_ao_texture();
    material->base_color_texture = std::make_shared<Texture>(kAsphaltDiffuseFile);
    material->normal_texture = std::make_shared<Texture>(kAsphaltNormalFile);
    material->metallic_roughness_texture = make_asphalt_roughness_texture();

    std::shared_ptr<SceneNode> node = AddShape(create_plane(layout.side, layout.side, ko22launch::kFloorTextureRepeat),
                                               material, _objects3d.GetRootNode(), "FloorNode");
    node->transforms.at(0) = glm::translate(node->transforms.at(0), layout.position);
    // The ground is drawn first: flames and smoke blend without writing depth, so ground drawn after
    // them would paint over them.
    std::vector<uint32_t>& order = _objects3d.GetRootNode()->children;
    // Moves the last child, the floor just added, to the front: [a, b, c, F] becomes [F, a, b, c].
    std::rotate(order.begin(), order.end() - 1, order.end());
    _floor_node = node;
}

void Ko22launch::CreateFlames(int index) {
    std::shared_ptr<SceneNode> parent = _objects3d.GetNodeByIndex(static_cast<uint32_t>(index));
    const std::shared_ptr<Material>& material =
        _flame_materials.try_emplace(index, std::make_shared<Material>(DefaultWhite)).first->second;
    ko22launch::style_flame_material(*material, index);
    for (const ko22launch::CylinderShape& c : FlameCylinders(index)) {
        AddShape(create_cylinder(c.start, c.end, c.radii, c.segments, c.angle), material, parent, "FlameNode");
    }
}

void Ko22launch::CreateSmoke() {
    std::shared_ptr<SceneNode> parent = _objects3d.GetNodeByIndex(ko22launch::kMainEngineNode);
    for (int i = 0; i < kSmokeMaterialCount; ++i) {
        ko22launch::style_smoke_material(*_smoke_materials.emplace_back(std::make_shared<Material>(DefaultWhite)), i);
    }
    for (int j = 0; j < ko22launch::kSmokeCount; ++j) {
        const ko22launch::CylinderShape c = ko22launch::smoke_cylinder(j);
        // Tube j takes smoke material j.
        AddShape(create_cylinder(c.start, c.end, c.radii, c.segments, c.angle),
                 _smoke_materials[static_cast<size_t>(j)], parent, fmt::format("SmokeNode {}", j));
    }
}

void Ko22launch::Draw() {
    const float beat = _music->GetBeat();
    const float launch = _music->GetSyncValue("rcktLaunch");
    const bool lit = ko22launch::flames_lit(launch);
    // The loading's rehearsal steps the flames and the smoke without moving them on: the show
    // starts them where they would stand without it.
    const bool rehearsal = Objects3D::DrawsHiddenNodes();
    const auto step = [beat, rehearsal](Effects::Fire& fire) {
        if (rehearsal) {
            fire.rehearse(beat);
        } else {
            fire.update(beat);
        }
    };
    std::shared_ptr<Texture> picture;
    std::shared_ptr<Texture> glow;
    // The flame fires advance only while lit; when unlit, picture and glow stay null and
    // show_flame ignores them.
    if (lit) {
        step(_flame_fire);
        picture = _flame_fire.Picture();
        step(_flame_glow_fire);
        glow = _flame_glow_fire.Picture();
    }
    for (const auto& [node, material] : _flame_materials) ko22launch::show_flame(*material, lit, picture, glow);
    // Smoke advances every frame, lit or not.
    step(_smoke_fire);
    for (const auto& material : _smoke_materials) ko22launch::feed_smoke(*material, _smoke_fire.Picture());

    // at() throws std::out_of_range if the content has no camera.
    Camera& camera = *_objects3d._content.cameras.at(0);
    update_camera(camera, *_music);
    // The far plane comes from cameraFar, which defaults to 1000.
    camera.zfar = _music->GetSyncValue("cameraFar");
    Light& light = *_objects3d._content.lights.back();
    light.position = _music->GetSyncVec3("light", "X", "Y", "Z");
    light.UpdateViewMatrix();

    // Each moving node is reset from its base, so launch 2 puts the rocket about 5.66 up its own z
    // whatever earlier frames did.
    _objects3d.GetNodeByIndex(kRocketNode)->transforms.at(0) = ko22launch::launched_rocket(_rocket_base, launch);
    const float separation = _music->GetSyncValue("rcktSeparation");
    _objects3d.GetNodeByIndex(kStage6Node)->transforms.at(0) = ko22launch::separated_stage6(_stage6_base, separation);
    _objects3d.GetNodeByIndex(kStage8Node)->transforms.at(0) = ko22launch::separated_stage8(_stage8_base, separation);
    _objects3d.DrawSceneGraph();
}
