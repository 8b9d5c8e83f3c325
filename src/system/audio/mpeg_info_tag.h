#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace audio {

// What the Xing or Info tag in an MPEG layer III file's first frame says of the whole stream.
struct MpegInfoTag {
    std::optional<uint32_t> frames;  // audio frames, the tag's own frame not counted
    std::optional<uint32_t> bytes;   // the stream's size
};

// Reads the tag of the frame that follows any ID3v2 tags at the start; both counts are empty when
// there is no such frame, no tag in it, or the tag does not state them.
MpegInfoTag ReadMpegInfoTag(const uint8_t* data, size_t size);

}  // namespace audio
