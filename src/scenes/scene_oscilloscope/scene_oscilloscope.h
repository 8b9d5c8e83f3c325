#pragma once

#include <memory>

#include "scenes/scene.h"

namespace Effects {
class Oscilloscope;
}

// The music's waveform, drawn into the common framebuffer and added over whatever the scenes
// before it drew: black parts of the waveform picture leave that picture as it is.
class Oscilloscope : public Scene {
public:
    Oscilloscope();
    ~Oscilloscope() override;

    // Each call builds a new effect on the scene's music, replacing the one before.
    void Init() override;
    // Leaves additive blending on.
    void Draw() override;

    std::unique_ptr<Effects::Oscilloscope> _effect;
};
