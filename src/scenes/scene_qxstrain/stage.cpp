/*
 * Helpers for the stage that belong to no single act: the stage's track defaults, toggling and
 * rehearsal-instancing of nodes, the matrices of the cubes around the light, and the letterboxed
 * rectangle for the ASCII picture.
 */
#include "scenes/scene_qxstrain/stage.h"

#include <glm/ext/matrix_transform.hpp>

#include "objects3d/scene_node.h"

namespace qxstrain {

namespace {

constexpr std::array<TrackDefault, 19> kStageTracks{{
    {"lightX", 3.0f},
    {"lightY", 1.5f},
    {"lightZ", 1.0f},
    {"lightRange", 50.0f},
    {"lightIntensity", 150.0f},
    {"lightHue", 0.5f},
    {"lightSat", 1.0f},
    {"lightLight", 1.0f},
    {"rndrExposure", 1.0f},
    {"rndrGlow", 1.0f},
    {"shadowClip", 1.0f},
    {"shadowEnabled", 1.0f},
    {"lboxScale", 3.0f},
    {"lboxDist", 4.0f},
    {"lboxRot", 45.0f},
    {"focusEnable", 0.0f},
    {"focusPoint", 5.0f},
    {"focusRange", 50.0f},
    {"focusFalloff", 15.0f},
}};

}  // namespace

void show_node(SceneNode& node, bool on) {
    node.visible = on;
    node.meshes_enabled = on;
}

void rehearse_as_instances(SceneNode& node) {
    // An empty list takes the identity; otherwise the first matrix is doubled, and any further
    // entries are discarded.
    node.transforms.assign(2, node.transforms.empty() ? glm::mat4(1.0f) : node.transforms.front());
}

std::span<const TrackDefault> stage_tracks() { return kStageTracks; }

std::array<glm::mat4, 6> light_box_transforms(const glm::vec3& p, float degrees, float scale, float d) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    // The factor converts degrees to radians; glm::rotate normalises the (0.1, 0.3, 0.8) axis.
    m = glm::rotate(m, degrees * 0.017453292f, glm::vec3(0.1f, 0.3f, 0.8f));
    // Only the three basis columns are scaled, so lboxScale 3 gives cubes 0.03 of their size while
    // the translation stays at p.
    for (int c = 0; c < 3; ++c) m[c] *= scale * 0.01f;
    std::array<glm::mat4, 6> boxes;
    for (int i = 0; i < 6; ++i) {
        const float side = (i % 2 == 0) ? -d : d;
        boxes[static_cast<size_t>(i)] = m;
        // i / 2 picks the rotated, scaled x, y or z column, and even i takes the minus side.
        // Because the column is already scaled, d = 4 with scale 3 moves a cube 0.12 along that
        // axis.
        boxes[static_cast<size_t>(i)][3] += m[i / 2] * side;
    }
    return boxes;
}

std::array<int32_t, 4> ascii_viewport(int32_t width, int32_t height, float aspect) {
    int32_t w = width;
    int32_t h = height;
    // A window wider than the aspect keeps its height and narrows the width: 1920×1080 with aspect
    // 4/3 gives w = 1440 and x = 240.
    if (static_cast<float>(width) / static_cast<float>(height) > aspect) {
        w = static_cast<int32_t>(static_cast<float>(height) * aspect);
    } else {
        h = static_cast<int32_t>(static_cast<float>(width) / aspect);
    }
    // Integer halving centres the rectangle; an odd leftover pixel goes to the right or top.
    return {(width - w) / 2, (height - h) / 2, w, h};
}

}  // namespace qxstrain
