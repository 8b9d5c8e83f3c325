/*
 * Builds the floor and, each frame, drives the camera, the main light and the cubes around the
 * light from music tracks. Draw calls UpdateCamera and UpdateLight before any act draws.
 * UpdateLight and DrawLightBox use lights.back(), which is the light Init added. DrawLightBox
 * needs UpdateLight to have run first in the frame, so the cubes follow this frame's light
 * position.
 */
#include <stdexcept>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "objects3d/scene_node.h"
#include "scenes/asphalt_textures.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/stage.h"
#include "util/camera/camera.h"
#include "util/camera/camera_control.h"
#include "util/camera/hsl_to_rgb.h"
#include "util/light/light.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

void QXSTrain::CreateFloor() {
    // Copies DefaultWhite, so fields not overridden here keep its values.
    auto material = std::make_shared<Material>(DefaultWhite);
    material->name = "Floor Material";
    material->base_color = glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
    material->roughness = 1.0f;
    material->metallic = 0.0f;
    material->emissive_color = glm::vec3(0.0f);
    material->base_color_texture = std::make_shared<Texture>(kAsphaltDiffuseFile);
    material->normal_texture = std::make_shared<Texture>(kAsphaltNormalFile);
    material->metallic_roughness_texture = make_asphalt_roughness_texture();
    material->occlusion_texture = make_asphalt_ao_texture();

    // A 3000 by 3000 plane, so the floor reaches past the camera's far plane of 1500 in every
    // direction from the origin.
    const std::shared_ptr<Primitive> plane = create_plane(3000.0f, 3000.0f, 1000.0f);
    _objects3d.SetPrimitiveMaterial(*plane, material);
    _floor_node = _objects3d.AddObject(&_objects3d.AddPrimitive(plane), _objects3d.GetRootNode());
    _floor_node->name = "FloorNode";
}

void QXSTrain::UpdateCamera() {
    // The message a checked subscript of the original run-time library gives.
    if (_objects3d._content.cameras.empty()) throw std::out_of_range("invalid vector subscript");
    Camera& camera = *_objects3d._content.cameras.front();
    // The near and far planes are reset every frame to Init's values, before update_camera applies
    // the tracks.
    camera.znear = 0.15f;
    camera.zfar = 1500.0f;
    update_camera(camera, *_music);
    camera.focusPoint = _music->GetSyncValue("focusPoint");
    camera.focusRange = _music->GetSyncValue("focusRange");
    camera.focusFalloff = _music->GetSyncValue("focusFalloff");
}

void QXSTrain::UpdateLight() {
    // Requires at least one light; the one added in Init is last.
    Light& light = *_objects3d._content.lights.back();
    light.position = _music->GetSyncVec3("light", "X", "Y", "Z");
    // The view matrix is rebuilt right after the move, so shadows are cast from the new position.
    light.UpdateViewMatrix();
    light.intensity = _music->GetSyncValue("lightIntensity");
    light.shadowBias = _music->GetSyncValue("shadowClip");
    light.range = _music->GetSyncValue("lightRange");
    // With the default tracks, hue 0.5, saturation 1 and lightness 1 go into hsl_to_rgb.
    light.color = hsl_to_rgb(glm::vec3(_music->GetSyncValue("lightHue"), _music->GetSyncValue("lightSat"),
                                       _music->GetSyncValue("lightLight")));
}

void QXSTrain::DrawLightBox() {
    Material& material = *_objects3d.GetNodeMaterial(_light_box_node);
    // Rewritten every frame, so the cubes keep these values whatever else sets this material.
    material.roughness = 0.1f;
    material.metallic = 0.9f;
    const std::array<glm::mat4, 6> boxes = qxstrain::light_box_transforms(
        _objects3d._content.lights.back()->position, _music->GetSyncValue("lboxRot"),
        _music->GetSyncValue("lboxScale"), _music->GetSyncValue("lboxDist"));
    // The six matrices replace the node's whole list, so the cube is drawn six times.
    _light_box_node->transforms.assign(boxes.begin(), boxes.end());
}
