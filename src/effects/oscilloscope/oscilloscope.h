#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "effects/effect.h"

class Music;

namespace Effects {

// The music's waveform at the play position, one line per channel across the bound framebuffer.
class Oscilloscope : public Effect {
public:
    static constexpr size_t kBufferFloats = 4096;
    static constexpr int kSamplesPerFrame = 1024;

    // The music is not owned and must outlive the effect.
    explicit Oscilloscope(Music& music);
    ~Oscilloscope() override;

    void AddChannel(const glm::vec4& color);
    // Clears the framebuffer to transparent black and draws every channel (a yellow one is added
    // when there is none). time is not used.
    void render(double time) override;

    // Parallel lists: entry i of each describes channel i.
    std::vector<std::vector<float>> _buffers;
    std::vector<int> _counts;
    std::vector<glm::vec4> _colors;
    std::vector<float> _offsets;

private:
    Music& _music;
};

}  // namespace Effects
