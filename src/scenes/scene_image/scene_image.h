#pragma once

#include "scenes/scene.h"
#include "util/texture/texture.h"

// One still picture, whole and undistorted at the scene's aspect, centred between transparent bars.
class ImageDisplay : public Scene {
public:
    static constexpr const char* kImageFile = "data/scenes/qxs20/kyr_maane.png";

    ImageDisplay();
    ~ImageDisplay() override;

    void Init() override;
    // Ends the run when the picture was never loaded.
    void Draw() override;

    Texture _texture;
};
