#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Music;

// A point light with an omnidirectional shadow. Every light renders its shadow into one shared
// depth cube map through one shared framebuffer, right before its own lighting pass.
class Light {
public:
    Light();

    // Stored in lower case.
    void SetName(const std::string& new_name);
    void SetPosition(const glm::vec3& new_position);
    void SetColor(float r, float g, float b);
    void UpdateViewMatrix();
    void SetNearFar(float near_plane, float far_plane);
    // The depth bias of the shadow test: scaled by shadowBias when that is above 0.
    float GetShadowBias() const;

    // Makes the shared cube and framebuffer when they do not exist; the first caller's shadowSize
    // fixes the cube's size.
    void CreateShadowTextures();
    // Follows the render width: the smallest power of two from 4 up not below the width, capped by
    // the driver's cube-map limit and 4096; the shared cube is made again at that size.
    void Reshape(int width, int height);
    // Prepares GL to draw depth into one cube face and returns the model-view matrix for it. With
    // shadows off or a face outside 0..5 it returns the identity and touches nothing.
    glm::mat4 BeginShadowFace(int face);
    // Undoes BeginShadowFace after the depth has been drawn.
    void EndShadowFace();

    // Position, colour, intensity, range and the shadow planes from the common sync tracks; range
    // scales the planes.
    static void UpdateFromSync(Light& light, float range, Music& music);

    // The shared depth cube (0 while not made), which the lighting pass binds.
    static GLuint GetShadowTexture();
    static GLuint GetShadowFramebuffer();
    // Deletes the shared cube and framebuffer while the context is still there; they are made
    // again on demand.
    static void ReleaseShadowTextures();

    std::string name;
    bool enabled = true;
    glm::vec3 position{0.0f};
    glm::mat4 view{1.0f};
    // Looking from the origin along each cube face, in GL_TEXTURE_CUBE_MAP_POSITIVE_X + i order.
    std::array<glm::mat4, 6> faceViews{};
    glm::mat4 shadowProjection{1.0f};
    glm::vec3 direction{0.0f};
    glm::vec3 color{1.0f};
    float intensity = 25.0f;
    float range = -1.0f;
    // At or below 0 the fixed bias factor applies.
    float shadowBias = -1.0f;
    float innerConeCos = 0.0f;
    float outerConeCos = 0.785398185f;
    int32_t type = 1;
    bool shadows = false;
    float znear = 0.01f;
    float zfar = 20.0f;
    int32_t shadowSize = 2048;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
    int32_t savedFramebuffer = 0;
    int32_t savedDrawBuffer = 0;
    int32_t savedReadBuffer = 0;
    std::array<int32_t, 4> savedViewport{};
};

// The shadow side for a render width, as Light::Reshape chooses it under the driver's limit.
int32_t shadow_size_for_width(int width, int32_t max_cube_map_size);
