#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace audio {

// Fills frames of interleaved stereo floats at the output's rate.
using MixCallback = std::function<void(float* stereo, size_t frames)>;

// Where mixed sound goes. It pulls from the callback on its own schedule until it is destroyed.
class Output {
public:
    virtual ~Output() = default;
};

// The sound device through SDL, or SDL's silent real-time driver when no device opens; null when
// neither opens.
std::unique_ptr<Output> OpenSdlOutput(uint32_t rate, MixCallback mix);

}  // namespace audio
