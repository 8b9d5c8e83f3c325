/*
 * Runs the glow-shapes scene. Init builds the shader, registers the tracks and fixes the camera.
 * Each Draw reads the tracks, rebuilds every vertex and colour, and draws them all as one triangle
 * list with additive blending.
 */
#include "scenes/scene_lwglowshapes/scene_lwglowshapes.h"

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>

#include "scenes/scene_lwglowshapes/glow_shape_rings.h"
#include "scenes/scene_lwglowshapes/glow_shape_tracks.h"
#include "util/camera/camera_control.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

const glm::vec3 kEye(15.0f, 7.5f, 0.0f);
constexpr float kYfov = 57.3302f;
constexpr float kNear = 0.00001f;
constexpr float kFar = 500.0f;

}  // namespace

LwGlowShapes::LwGlowShapes() = default;

LwGlowShapes::~LwGlowShapes() = default;

void LwGlowShapes::Init() {
    _shader = std::make_unique<ShaderProgram>(ShaderConstructor::DefaultVertexColor3D("GlowShapesColor3d"));
    register_tracks(*_music, glowshapes::glowshapes_tracks());
    _camera.LookAt(kEye, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    _camera.SetYfov(kYfov);
    _camera.SetNearFar(kNear, kFar);
}

void LwGlowShapes::Draw() {
    // The common camera tracks do not move this view; the update still runs for what else it does,
    // such as reseeding the random generator from the music position.
    Camera dropped = _camera;
    // The updated copy is dropped at the end of Draw, and every matrix below comes from _camera.
    update_camera(dropped, *_music);

    const glm::mat4 projection = _camera.Apply(_width, _height, _aspect);
    _shader->Bind();
    _shader->SetMat4("ProjectionMatrix", projection);
    _shader->SetMat4("ModelViewMatrix", glm::translate(_camera.view, _camera.shake));

    glEnable(GL_BLEND);
    // Source-alpha additive blending with no depth test: overlapping pieces sum, so draw order
    // does not matter. With culling off, both faces of every frame show.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);

    _colours.clear();
    _positions.clear();
    const glowshapes::GlowShapesSettings settings =
        glowshapes::read_glowshapes_settings([this](const std::string& name) { return _music->GetSyncValue(name); });
    glowshapes::append_glowshapes(_positions, _colours, settings);

    // Counts are in floats. Colours carry four components and positions three, so both lists
    // describe the same 3072 vertices (4 rings x 8 elements x 96).
    _geometry.SetAttribute(VertexAttribColor, 4, static_cast<unsigned>(_colours.size()), _colours.data(), 0);
    _geometry.SetAttribute(VertexAttribPosition, 3, static_cast<unsigned>(_positions.size()), _positions.data(), 0);
    _geometry.SetIndices(0, nullptr);
    _geometry.Draw(GL_TRIANGLES);
}
