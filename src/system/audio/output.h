#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace audio {

// Fills frames of interleaved stereo floats at the output's rate.
using MixCallback = std::function<void(float* stereo, size_t frames)>;

// Where mixed sound goes. It pulls from the callback on its own schedule until it is destroyed.
class Output {
public:
    virtual ~Output() = default;
};

// A sound driver that the user named (SDL_AUDIODRIVER) and that could not open, with SDL's reason.
struct DriverRefusal {
    std::string driver;
    std::string reason;
};

// The sound device through SDL, or SDL's silent real-time driver when no device opens (even on
// the driver the user named, which refusal then tells of); null when neither opens.
std::unique_ptr<Output> OpenSdlOutput(uint32_t rate, MixCallback mix, std::optional<DriverRefusal>* refusal);

}  // namespace audio
