#include "scenes/scene_box_grid/scene_box_grid.h"

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>

#include "util/camera/camera_control.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

const glm::vec3 kEye(15.0f, 7.5f, 0.0f);
const glm::vec3 kTarget(0.0f, 0.0f, 0.0f);
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kYfov = 57.3302f;
// The camera tracks never set the planes: these hold for the whole run.
constexpr float kNear = 0.00001f;
constexpr float kFar = 500.0f;
constexpr float kOutlineWidth = 2.0f;

}  // namespace

BoxGridScene::BoxGridScene(const BoxGridLook& look) : _look(look) {
    for (size_t i = 0; i < kBoxGridTrackCount; ++i) {
        _track_names[i] = std::string(look.track_prefix) + box_grid_tracks()[i].suffix;
    }
}

BoxGridScene::~BoxGridScene() = default;

void BoxGridScene::Init() {
    _shader = std::make_unique<ShaderProgram>(ShaderConstructor::DefaultVertexColor3D(_look.shader_name));
    for (size_t i = 0; i < kBoxGridTrackCount; ++i) {
        _music->AddSyncTrack(_track_names[i], box_grid_tracks()[i].default_value, true);
    }
    _camera.LookAt(kEye, kTarget, kUp);
    _camera.SetYfov(kYfov);
    _camera.SetNearFar(kNear, kFar);
}

BoxGridSettings BoxGridScene::ReadSettings() {
    std::array<float, kBoxGridTrackCount> values{};
    for (size_t i = 0; i < kBoxGridTrackCount; ++i) values[i] = _music->GetSyncValue(_track_names[i]);
    return box_grid_settings(values);
}

void BoxGridScene::Draw() {
    update_camera(_camera, *_music);
    const glm::mat4 projection = _camera.Apply(_width, _height, _aspect);
    _shader->Bind();
    _shader->SetMat4("ProjectionMatrix", projection);
    _shader->SetMat4("ModelViewMatrix", glm::translate(_camera.view, _camera.shake));

    // Left as they are for whatever draws next, but for the depth mask: the next state reset does
    // not touch it, and left off it would turn every later depth clear of the frame, and of the
    // frames after it, into nothing.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);

    _colours.clear();
    _positions.clear();
    append_box_grid(ReadSettings(), _colours, _positions);
    _geometry.SetAttribute(VertexAttribColor, 4, static_cast<unsigned>(_colours.size()), _colours.data(), 0);
    _geometry.SetAttribute(VertexAttribPosition, 3, static_cast<unsigned>(_positions.size()), _positions.data(), 0);
    _geometry.SetIndices(0, nullptr);

    if (_look.outline) {
        glLineWidth(kOutlineWidth);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        _geometry.Draw(GL_QUADS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        _geometry.Draw(GL_QUADS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    } else {
        _geometry.Draw(GL_QUADS);
    }
    glDepthMask(GL_TRUE);
}
