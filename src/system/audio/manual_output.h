#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "system/audio/output.h"

namespace audio {

// For tests: while switched on, Init opens an output that plays only when told to, so that play
// positions move by exact frame counts.
void UseManualOutput(bool on);
bool ManualOutputInUse();
std::unique_ptr<Output> OpenManualOutput(MixCallback mix);

// Mixes the next frames of the open manual output and returns them (interleaved stereo); empty
// when no manual output is open.
std::vector<float> RenderManualOutput(size_t frames);

}  // namespace audio
