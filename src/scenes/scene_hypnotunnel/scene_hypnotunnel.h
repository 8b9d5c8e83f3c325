#pragma once

#include <memory>

#include "scenes/scene.h"

class ShaderProgram;

// A hypnotic tunnel of rings, spirals and glow over the whole frame, drawn by one fragment program
// from the scene's tracks. The scene keeps no clock: the time is a track like the others.
class HypnoTunnel : public Scene {
public:
    static constexpr const char* kVertexFile = "data/scenes/shadertoy/simple.vert";
    static constexpr const char* kFragmentFile = "data/scenes/hypnotunnel/hypnotunnel.frag";

    HypnoTunnel();
    ~HypnoTunnel() override;

    void Init() override;
    void Draw() override;

    std::unique_ptr<ShaderProgram> _shader;
};
