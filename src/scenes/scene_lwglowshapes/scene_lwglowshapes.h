#pragma once

#include <memory>
#include <vector>

#include "scenes/scene.h"
#include "util/camera/camera.h"
#include "util/easydraw/easydrawcustom.h"

class ShaderProgram;

// Four rings of glowing square frames standing round the vertical axis like paddle-wheel blades,
// each frame spinning about its own centre as the rings' tracks swing, with one square tube per
// frame stacked at the centre. Every piece shades from the second colour at its lowest point to the
// first at its highest and all of it is added to the picture. The view stays where Init put it.
class LwGlowShapes : public Scene {
public:
    LwGlowShapes();
    ~LwGlowShapes() override;

    void Init() override;
    void Draw() override;

    Camera _camera;
    EasyDrawCustom _geometry;
    std::unique_ptr<ShaderProgram> _shader;
    // Rebuilt every frame; they keep their storage.
    std::vector<float> _colours;
    std::vector<float> _positions;
};
