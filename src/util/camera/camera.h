#pragma once

#include <cstdint>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// The right-handed view matrix looking from eye at target.
glm::mat4 look_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);

// The viewpoint of a 3D scene. Angles are in degrees. Copies are independent cameras.
class Camera {
public:
    void LookAt(const glm::vec3& new_eye, const glm::vec3& new_target, const glm::vec3& new_up);
    void SetYfov(float degrees);
    void SetNearFar(float near_plane, float far_plane);
    // Turns up about the viewing direction (right-hand rule) and rebuilds view; calls add up.
    void Roll(float degrees);
    // Sets the viewport (full width, height from the aspect, centred vertically) and the GL
    // projection and model-view matrices; the matrix mode is GL_MODELVIEW afterwards.
    glm::mat4 Apply(int32_t width, int32_t height, float aspect);

    std::string name;
    glm::vec3 eye{1.0f, 10.0f, -15.0f};
    glm::vec3 target{0.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    // Identity until the first LookAt.
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    float yfov = 45.0f;
    float znear = 0.1f;
    float zfar = 1000.0f;
    bool focusEnable = false;
    float focusPoint = 0.2f;
    float focusRange = 0.1f;
    float focusFalloff = 0.3f;
    float focusDebug = 0.0f;
    int32_t focusSamples = 35;
    float focusScale = 1.0f;
    // Added to the model-view matrix by Apply only; view stays as the tracks set it.
    glm::vec3 shake{0.0f, 0.0f, 0.0f};
};
