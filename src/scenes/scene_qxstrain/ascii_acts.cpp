#include <memory>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/fire.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/stage.h"
#include "util/ascii/rawloader.h"
#include "util/ascii/rotozoom.h"
#include "util/music/music.h"

namespace {

constexpr const char* kTileFile = "data/scenes/qxs20/textbigsprite/quells.raw";
constexpr const char* kSpriteFile = "data/scenes/qxs20/textbigsprite/quelmark.raw";
constexpr int32_t kSpriteWidth = 300;
constexpr int32_t kSpriteHeight = 80;

void clear_cells(AsciiEngine& ascii) {
    for (AsciiEngine::Plane& plane : ascii._cells) {
        for (auto& row : plane) row.fill(0);
    }
}

}  // namespace

void QXSTrain::InitSpriteText() {
    _roto_zoom = std::make_unique<RotoZoom>(&_ascii, kTileFile);
    _raw_sprite = std::make_unique<RawLoader>(&_ascii, kSpriteFile, kSpriteWidth, kSpriteHeight);
}

void QXSTrain::InitFire() {
    _objects3d.Load(kCubeFile, false);
    _fire_node = _objects3d._content.nodes.back();
    register_tracks(*_music, qxstrain::fire_tracks());
}

// The fire and the roto-zoom step with the millisecond counter, and the fire reseeds the run-time
// generator: the loading's rehearsal steps neither, so that the show starts them as it would
// without it. Their cells stay empty then; the picture is drawn all the same.
void QXSTrain::FillAsciiCells() {
    if (_music->GetSyncValue("asciiScene") < 0.5f) {
        UpdateAsciiFire();
        return;
    }
    clear_cells(_ascii);
    if (!Objects3D::DrawsHiddenNodes()) _roto_zoom->Advance();
    const std::array<int32_t, 2> window = qxstrain::sprite_window(_music->GetBeat());
    _raw_sprite->Draw(window[0], window[1]);
}

void QXSTrain::UpdateAsciiFire() {
    clear_cells(_ascii);
    _ascii_fire->_decay_speed = _music->GetSyncValue("fireDecaySpeed") * 0.001;
    _ascii_fire->_decay_target = _music->GetSyncValue("fireDecayTarget");
    _ascii_fire->_decay_value = _music->GetSyncValue("fireDecay");
    // Not burning, the picture stays black and the heat field keeps its shape.
    if (_music->GetSyncValue("fireBurn") > 0.5f && !Objects3D::DrawsHiddenNodes()) _ascii_fire->Update();
}

void QXSTrain::DrawFire() {
    SceneNode& node = *_fire_node;
    const bool on = _music->GetSyncValue("fireEnable") > 0.5f;
    qxstrain::show_node(node, on);
    if (!on) return;

    Material& material = *_objects3d.GetNodeMaterial(_fire_node);
    material.roughness = 0.5f;
    material.metallic = 0.0f;
    material.base_color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    node.transforms.clear();
    material.instance_base_colors.clear();
    material.instance_emission_colors.clear();

    const float v = _music->GetSyncValue("fireScale") * 0.01f;
    const glm::mat4 box = glm::scale(glm::mat4(1.0f), glm::vec3(v));
    const float spread = _music->GetSyncValue("fireSpread");
    // Offsets are in the object's space, the cube's positions in cube units.
    const qxstrain::FireLayout layout{
        _music->GetSyncValue("fireSpacing"), spread, _music->GetSyncValue("fireSpreadXMul") * spread * 0.01f,
        _music->GetSyncValue("fireLean"), _music->GetSyncVec3("fire", "X", "Y", "Z") * (1.0f / v)};

    const auto& heat = _ascii_fire->_average_heat;
    for (int32_t c = 0; c < AsciiEngine::kColumns; ++c) {
        for (int32_t r = 0; r < AsciiEngine::kRows; ++r) {
            const uint8_t cell = heat[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (cell == 0) continue;
            const float k = static_cast<float>(cell) * 0.003921569f;
            const qxstrain::FireColour colour = qxstrain::fire_palette(k);
            material.instance_base_colors.push_back(colour.colour);
            material.instance_emission_colors.push_back(colour.emission);
            node.transforms.push_back(
                glm::translate(box, qxstrain::fire_cell_position(c, AsciiEngine::kRows - 1 - r, k, layout)));
        }
    }
}
