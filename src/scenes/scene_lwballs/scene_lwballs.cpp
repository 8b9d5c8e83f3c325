#include "scenes/scene_lwballs/scene_lwballs.h"

#include <string>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "scenes/scene_lwballs/ball_grid.h"
#include "util/camera/camera.h"
#include "util/camera/camera_control.h"
#include "util/music/music.h"

namespace {

constexpr float kSphereRadius = 1.0f;
constexpr int kSphereSubdivisions = 2;
const glm::vec4 kBaseColor(0.5f, 0.75f, 1.0f, 0.5f);
const glm::vec3 kEye(5.0f, 5.0f, 5.0f);

}  // namespace

LwBalls::LwBalls() = default;

LwBalls::~LwBalls() = default;

void LwBalls::Reshape(int width, int height) { ContainerReshape(width, height, _container); }

void LwBalls::Init() {
    _sphere = create_icosahedron(kSphereRadius, kSphereSubdivisions);
    _material = std::make_shared<Material>();
    _material->roughness = 1.0f;
    _material->metallic = 0.0f;
    _material->base_color = kBaseColor;
    // The renderer sets blending and depth writes per material: an opaque one would draw the balls
    // solid, whatever state Draw sets up around it.
    _material->alpha_mode = AlphaMode::BLEND;
    _material->blend_src = GL_SRC_ALPHA;
    _material->blend_dst = GL_ONE;
    _container.SetPrimitiveMaterial(*_sphere, _material);
    _node = _container.AddObject(&_container.AddPrimitive(_sphere), nullptr);
    _camera = _container.AddCamera();
    _camera->LookAt(kEye, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    register_tracks(*_music, lwballs::ball_grid_tracks());
}

void LwBalls::Draw() {
    update_shared_camera(_camera, *_music);

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);

    const lwballs::BallGridSettings settings =
        lwballs::read_ball_grid_settings([this](const std::string& name) { return _music->GetSyncValue(name); });
    _node->transforms.clear();
    _material->instance_base_colors.clear();
    lwballs::append_ball_grid(settings, kMaxDrawInstances, _node->transforms, _material->instance_base_colors);

    _container.SetShadows(false);
    _container._glow = true;
    _container.DrawSceneGraph();
    // The next state reset leaves the depth mask alone: left off, it would keep every later depth
    // clear of the frame, and of the frames after it, from clearing.
    glDepthMask(GL_TRUE);
}
