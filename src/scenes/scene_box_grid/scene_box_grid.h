#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "scenes/scene.h"
#include "scenes/scene_box_grid/box_grid_layout.h"
#include "util/camera/camera.h"
#include "util/easydraw/easydrawcustom.h"

class ShaderProgram;

// What tells the two box grid scenes apart.
struct BoxGridLook {
    const char* track_prefix;
    const char* shader_name;
    // Draws every box a second time as outlines, 2 pixels wide, over its faces.
    bool outline;
};

// A flat grid of translucent boxes, rebuilt every frame from the scene's sync tracks and added to
// the picture with additive blending and no depth, so boxes glow where they overlap.
class BoxGridScene : public Scene {
public:
    explicit BoxGridScene(const BoxGridLook& look);
    ~BoxGridScene() override;

    void Init() override;
    void Draw() override;

    const BoxGridLook& GetLook() const { return _look; }

    Camera _camera;
    EasyDrawCustom _geometry;
    std::unique_ptr<ShaderProgram> _shader;
    std::vector<float> _colours;
    std::vector<float> _positions;

private:
    BoxGridSettings ReadSettings();

    BoxGridLook _look;
    std::array<std::string, kBoxGridTrackCount> _track_names;
};

// The grid drawn filled and outlined (production 5).
class Murrel22 final : public BoxGridScene {
public:
    static constexpr BoxGridLook kLook{"pfx1", "Murrel22Color3d", true};
    Murrel22() : BoxGridScene(kLook) {}
};

// The grid drawn filled only (productions 3, 4 and 5).
class LwBoxes final : public BoxGridScene {
public:
    static constexpr BoxGridLook kLook{"lwbx", "LwBoxesColor3d", false};
    LwBoxes() : BoxGridScene(kLook) {}
};
