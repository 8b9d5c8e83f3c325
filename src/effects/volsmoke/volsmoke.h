#pragma once

#include <cstdint>
#include <memory>

#include <GL/glew.h>
#include <glm/vec3.hpp>

#include "effects/effect.h"
#include "util/shaderprogram/image_textures.h"

class Camera;
class FBO;
class ShaderProgram;

namespace Effects {

// Work groups of a compute dispatch.
struct DispatchSize {
    uint32_t x;
    uint32_t y;
    uint32_t z;

    bool operator==(const DispatchSize&) const = default;
};

// Volumetric clouds ("Clouds" in its messages): its constructor computes three noise textures on
// the GPU (a 128^3 Perlin-Worley volume, a 32^3 Worley volume and a 1024^2 weather map); render
// ray-marches the cloud layer with a compute shader into four images of the render size and lays
// the first over the bound framebuffer.
class VolSmoke : public Effect {
public:
    static constexpr int32_t kPerlinWorleySide = 128;
    static constexpr int32_t kWorleySide = 32;
    static constexpr int32_t kWeatherSide = 1024;
    static constexpr int32_t kImageCount = 4;

    VolSmoke();
    ~VolSmoke() override;

    // The images and the framebuffer take the new size; a side below 1 is ignored, so the effect
    // keeps the last size it can draw at.
    void resize(int width, int height);
    // Required before render.
    void setCamera(std::shared_ptr<Camera> camera);
    // The cloud pass at time (as "iTime"), then the composite. Without a camera the run ends.
    void render(double time) override;

    // The cloud pass's work groups for a picture: 16 x 16 pixels each.
    static DispatchSize CloudDispatchSize(int32_t width, int32_t height);

    std::unique_ptr<ShaderProgram> _clouds_shader;
    std::unique_ptr<ShaderProgram> _post_shader;
    std::unique_ptr<ShaderProgram> _weather_shader;
    std::shared_ptr<Camera> _camera;
    std::unique_ptr<FBO> _fbo;
    ImageTextureSet _image_textures;
    float _cloud_speed = 450.0f;
    float _coverage = 0.45f;
    float _crispiness = 40.0f;
    float _curliness = 0.1f;
    float _density = 0.02f;
    // Sent multiplied by 0.01.
    float _absorption = 0.35f;
    float _earth_radius = 600000.0f;
    float _sphere_inner_radius = 5000.0f;
    float _sphere_outer_radius = 17000.0f;
    float _perlin_frequency = 0.8f;
    glm::vec3 _seed{0.0f, 0.0f, 0.0f};
    glm::vec3 _cloud_color_bottom = glm::vec3(97.5f, 105.0f, 120.0f) / 255.0f;
    // 0 until computed.
    GLuint _weather_map = 0;
    GLuint _perlin_worley = 0;
    GLuint _worley32 = 0;
    int32_t _width = 64;
    int32_t _height = 64;
    glm::vec3 _light_color = glm::vec3(255.0f, 255.0f, 230.0f) / 255.0f;
    // Normalised in place by every cloud pass.
    glm::vec3 _light_direction{-0.5f, 0.5f, 1.0f};
    glm::vec3 _sun_position{0.0f, 0.0f, 0.0f};

private:
    void GeneratePerlinWorley();
    void GenerateWorley();
    void GenerateWeatherMap();
    void CreateImageTextures();
    void DeleteImageTextures();
    void CloudPass(float time);
};

}  // namespace Effects
