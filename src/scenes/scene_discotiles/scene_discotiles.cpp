#include "scenes/scene_discotiles/scene_discotiles.h"

#include <array>
#include <cstddef>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_discotiles/light_schedule.h"
#include "util/camera/camera.h"
#include "util/camera/camera_control.h"
#include "util/music/music.h"

namespace {

constexpr std::array<TrackDefault, 3> kTracks{{{"discScroll", 1.0f}, {"discDrops", 1.0f}, {"discSpots", 1.0f}}};

const glm::vec3 kEye(1.0f, 15.0f, -5.0f);
constexpr float kFarPlane = 1500.0f;
// The sky shows through every dark tile and gap: at full strength it would drown the floor's light.
const glm::vec3 kSkyDimming(0.3f);

}  // namespace

std::span<const TrackDefault> DiscoTiles::Tracks() { return kTracks; }

DiscoTiles::DiscoTiles() = default;

DiscoTiles::~DiscoTiles() = default;

void DiscoTiles::Reshape(int width, int height) { ContainerReshape(width, height, _container); }

void DiscoTiles::Init() {
    _sky_box.initFromFiles(glm::vec3(0.0f), kSkyBase, "png");
    _sky_box._color = kSkyDimming;

    const std::shared_ptr<Camera> camera = _container.AddCamera();
    camera->LookAt(kEye, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera->zfar = kFarPlane;

    _material = std::make_shared<Material>(DefaultWhite);
    // The brightness lives in the alpha of each tile's colour: an opaque material would draw every
    // tile plain white. Blended, a tile lays its light over what is behind it by its alpha.
    _material->alpha_mode = AlphaMode::BLEND;
    _plane = create_plane(1.0f, 1.0f, 1.0f);
    _container.SetPrimitiveMaterial(*_plane, _material);
    _node = _container.AddObject(&_container.AddPrimitive(_plane), nullptr);

    const size_t tiles = static_cast<size_t>(_side) * _side;
    _node->transforms.resize(tiles, glm::mat4(1.0f));
    _material->instance_base_colors.resize(tiles);
    const float pitch = _tile_size + _gap;
    const float half = static_cast<float>(_side) * 0.5f;
    for (uint32_t j = 0; j < _side; ++j) {
        for (uint32_t i = 0; i < _side; ++i) {
            const size_t k = static_cast<size_t>(_side) * j + i;
            const glm::vec3 offset((static_cast<float>(i) - half) * pitch, 0.0f, (static_cast<float>(j) - half) * pitch);
            _node->transforms[k] = glm::translate(_node->transforms[k], offset);
            _material->instance_base_colors[k] = glm::vec4(1.0f);
        }
    }

    const double length = discotiles::schedule_length_beats(_music->GetLengthSeconds(), _music->_bpm);
    _drops = discotiles::make_drops(length, _side);
    _spots = discotiles::make_spots(length, _side);

    register_tracks(*_music, kTracks);
}

void DiscoTiles::Draw() {
    glEnable(GL_BLEND);
    const std::shared_ptr<Camera>& camera = _container._content.cameras.back();
    update_shared_camera(camera, *_music);

    std::vector<glm::vec4>& tiles = _material->instance_base_colors;
    discotiles::clear_tile_alphas(tiles);
    if (_music->GetSyncValue("discScroll") > 0.5f) discotiles::add_scroll(_music->GetBeat(), tiles);
    const float drops = _music->GetSyncValue("discDrops");
    if (drops > 1.5f) {
        UpdateDrops(true);
    } else if (drops > 0.5f) {
        UpdateDrops(false);
    }
    if (_music->GetSyncValue("discSpots") > 0.5f) UpdateSpots();

    // The nebula behind the floor, seen the way the camera looks; the dark tiles and the gaps let
    // it through.
    _sky_box.setCamera(camera, _width, _height, _aspect);
    _sky_box.render(_music->GetBeat());
    _container.DrawSceneGraph();
}

void DiscoTiles::UpdateDrops(bool outside) {
    discotiles::update_drops(_drops, _music->GetBeat(), outside, _side, _material->instance_base_colors);
}

void DiscoTiles::UpdateSpots() { discotiles::update_spots(_spots, _music->GetBeat(), _side, _material->instance_base_colors); }
