#pragma once

#include <array>

#include <glm/vec3.hpp>

// The view from the centre of a cube map towards face GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, with the
// up vector that keeps the face's texture upright.
struct CubeFaceView {
    glm::vec3 direction;
    glm::vec3 up;
};

inline constexpr std::array<CubeFaceView, 6> kCubeFaceViews{{
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
}};
