#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

// What walking an MPEG stream's frame headers (nothing is decoded) finds.
struct Mp3FrameCheck {
    // Bytes between two frames, which the decoder steps over, or frames of another MPEG version,
    // layer or sample rate than the stream's: damage either way.
    bool damaged = false;
    // Empty, or the file with the sync byte of each frame of another format cleared, so that the
    // decoder steps over these as over any junk instead of decoding them.
    std::vector<uint8_t> cleaned;
};

Mp3FrameCheck CheckMp3Frames(const uint8_t* data, size_t size);

}  // namespace audio
