/*
 * Builds the recycling bin and the sprite field and moves them each frame from music tracks. The
 * bin is three boxes under one parent node. The sprite field is four textured planes in the
 * overlay container, one per picture. The Init methods create the nodes and register each act's
 * tracks. The Draw methods read the tracks, show or hide the nodes with show_node and, only while
 * an act is on, replace node transforms with the matrices from sprite_field.cpp. Draw dereferences
 * _recycling_node and indexes _sprite_nodes, so it needs Init to have run first.
 */
#include <memory>
#include <string>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/sprite_field.h"
#include "scenes/scene_qxstrain/stage.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

constexpr const char* kLabelFile = "data/scenes/qxs20/recycling/white_on_green.jpg";
constexpr const char* kLabelMetallicRoughnessFile = "data/scenes/qxs20/recycling/white_on_green_metallic-roughness.jpg";
constexpr glm::vec4 kBinGreen(0.2039216f, 0.5960785f, 0.0f, 1.0f);

// Sets only metallic, roughness and base colour; every other field keeps Material's defaults, and
// callers add textures or an alpha mode to the shared result afterwards.
std::shared_ptr<Material> make_material(float metallic, float roughness, const glm::vec4& colour) {
    auto material = std::make_shared<Material>();
    material->metallic = metallic;
    material->roughness = roughness;
    material->base_color = colour;
    return material;
}

}  // namespace

void QXSTrain::InitRecycling() {
    // The three boxes hang under this node, and DrawRecycling rewrites this node's transforms list
    // to one matrix per bin.
    _recycling_node = _objects3d.AddChildNode(_objects3d.GetRootNode());

    const std::shared_ptr<Material> label = make_material(0.9f, 0.1f, glm::vec4(1.0f));
    label->base_color_texture = std::make_shared<Texture>(kLabelFile);
    label->metallic_roughness_texture = std::make_shared<Texture>(kLabelMetallicRoughnessFile);
    const std::shared_ptr<Material> green = make_material(0.9f, 0.1f, kBinGreen);
    // Fully metallic with roughness 0, in the same green as the rim; it goes on the inner box.
    const std::shared_ptr<Material> polished = make_material(1.0f, 0.0f, kBinGreen);

    // Each box stands on the floor; the label wraps the outside, the green shows inside and on
    // the rim.
    const auto add_box = [this](const glm::vec3& size, const glm::vec3& repeat, const std::shared_ptr<Material>& material) {
        // The repeat vector goes to create_box as given: the outer and inner boxes use 2 along x,
        // their x size being twice their y and z sizes.
        const std::shared_ptr<Primitive> box = create_box(glm::vec3(0.0f), size, repeat);
        _objects3d.SetPrimitiveMaterial(*box, material);
        // AddPrimitive hands back a reference whose address becomes the object's primitive; the
        // returned node sits under _recycling_node.
        return _objects3d.AddObject(&_objects3d.AddPrimitive(box), _recycling_node);
    };
    const std::shared_ptr<SceneNode> outer = add_box({4.4f, 2.2f, 2.2f}, {2.0f, 1.0f, 1.0f}, label);
    // 1.1 is half of the 2.2 height.
    outer->transforms.front() = glm::translate(outer->transforms.front(), glm::vec3(0.0f, 1.1f, 0.0f));
    // x and y are 0.93 of the outer box (4.092 = 0.93 × 4.4), but z is 2.508, deeper than the
    // outer 2.2.
    const std::shared_ptr<SceneNode> inner = add_box({4.092f, 2.046f, 2.508f}, {2.0f, 1.0f, 1.0f}, polished);
    // 1.023 is half of the inner box's 2.046 height.
    inner->transforms.front() = glm::translate(inner->transforms.front(), glm::vec3(0.0f, 1.023f, 0.0f));
    // The rim box gets no lift of its own, because its single placement is replaced by the slab
    // matrices below.
    const std::shared_ptr<SceneNode> rim = add_box({3.784f, 1.892f, 6.6f}, {1.0f, 1.0f, 1.0f}, green);
    const auto slabs = qxstrain::recycling_rim_instances();
    // assign drops the node's own transform, so one box primitive is drawn three times, once per
    // slab.
    rim->transforms.assign(slabs.begin(), slabs.end());

    register_tracks(*_music, qxstrain::recycling_tracks());
}

void QXSTrain::DrawRecycling() {
    // Tracks act as switches above 0.5, so the default of 1.0 turns the act on.
    const bool on = _music->GetSyncValue("recyEnable") > 0.5f;
    qxstrain::show_node(*_recycling_node, on);
    // When off, the last instance list stays on the hidden node.
    if (!on) return;
    // The count goes through as a float, so with the defaults there is one bin at (recyX, 0,
    // recyZ).
    _recycling_node->transforms =
        qxstrain::recycling_instances(_music->GetSyncValue("recyX"), _music->GetSyncValue("recyZ"),
                                      _music->GetSyncValue("recyInstances"), _music->GetSyncValue("recyDist"));
}

void QXSTrain::InitSpriteField() {
    // All four planes share this one standing-up transform, baked into their vertices by
    // Transform.
    const glm::mat4 m = qxstrain::sprite_plane_transform();
    // The order of kSpriteImages becomes the order of _sprite_nodes, which must match the list
    // index i mod 4 that sprite_instances uses.
    for (const char* file : qxstrain::kSpriteImages) AddSpriteImage(m, file);
    register_tracks(*_music, qxstrain::sprite_field_tracks());
}

void QXSTrain::AddSpriteImage(const glm::mat4& m, const std::string& file) {
    const std::shared_ptr<Primitive> plane = create_plane(1.0f, 1.0f, 1.0f);
    plane->Transform(m);
    // Cut out along the picture's outline; lit, but never glossy.
    const std::shared_ptr<Material> material = make_material(0.0f, 1.0f, glm::vec4(1.0f));
    material->alpha_mode = AlphaMode::MASK;
    material->base_color_texture = std::make_shared<Texture>(file);
    _objects3d_overlay.SetPrimitiveMaterial(*plane, material);
    // Overlay root: DrawContainers draws these planes with shadows and glow off.
    _sprite_nodes.push_back(
        _objects3d_overlay.AddObject(&_objects3d_overlay.AddPrimitive(plane), _objects3d_overlay.GetRootNode()));
}

void QXSTrain::DrawSpriteField() {
    // The beat is read once, so every sprite turns by the same time.
    const double beat = _music->GetBeat();
    // Its track is kept for the editor; the field has no billboard.
    _music->GetSyncValue("billEnable");
    const bool on = _music->GetSyncValue("rastaEnable") > 0.5f;
    for (const std::shared_ptr<SceneNode>& node : _sprite_nodes) qxstrain::show_node(*node, on);
    if (!on) return;
    // Only the base, count, y range and rotation speed tracks reach the field; the x and z ranges,
    // scale and move speed are not read.
    const qxstrain::SpriteField field{_music->GetSyncVec3("rasta", "X", "Y", "Z"), _music->GetSyncValue("rastaNumStars"),
                                      _music->GetSyncValue("rastaYRange"), _music->GetSyncValue("rastaRotSpeed")};
    auto lists = qxstrain::sprite_instances(field, beat);
    // sprite_instances always returns four lists, so this relies on there being exactly four
    // nodes; each list is moved into its node, not copied.
    for (size_t i = 0; i < _sprite_nodes.size(); ++i) _sprite_nodes[i]->transforms = std::move(lists[i]);
}
