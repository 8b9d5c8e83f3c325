#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "effects/effect.h"
#include "util/camera/camera.h"

class ShaderProgram;
class TextureCube;

namespace Effects {

// A cube-mapped sky drawn before the rest of a 3D scene: a large cube around a settable centre,
// seen through a camera of its own that moves with a tenth of the scene camera's movement, so the
// sky shows a slight parallax. It neither tests nor writes depth: whatever comes after covers it.
class SkyBox : public Effect {
public:
    // Loads nothing: safe before the GL context exists.
    SkyBox();
    ~SkyBox() override;

    // Builds the shader and takes the cube; the cube's half edge is ten times size. Throws
    // std::runtime_error on a second call, before anything changes.
    void init(const glm::vec3& position, float size, std::shared_ptr<TextureCube> cube);
    // A cube from base_path + face name + "." + extension (rows flipped), half edge 500.
    void initFromFiles(const glm::vec3& position, const std::string& base_path, const std::string& extension);
    // The sky camera for this frame, from a fresh copy of the scene camera; owners call it every
    // frame before render. A null camera leaves the sky box without one.
    void setCamera(const std::shared_ptr<Camera>& camera, int width, int height, float aspect);
    // time is not used. Throws std::runtime_error before init or setCamera.
    void render(double time) override;

    bool _initialized = false;
    bool _camera_set = false;
    Camera _camera;
    int _width = 0;
    int _height = 0;
    float _aspect = 1.0f;
    glm::vec3 _position{0.0f, 0.0f, 0.0f};
    float _size = 0.0f;
    // Degrees about the vertical axis.
    float _rotation = 0.0f;
    std::shared_ptr<TextureCube> _cube;
    glm::vec3 _color{1.0f, 1.0f, 1.0f};
    std::unique_ptr<ShaderProgram> _shader;
};

}  // namespace Effects
