#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

// A compressed file in memory decoded to interleaved float frames.
class Decoder {
public:
    virtual ~Decoder() = default;

    virtual uint32_t Rate() const = 0;
    virtual uint32_t Channels() const = 0;
    // Exact length in frames, found by scanning the whole file when it was opened.
    virtual uint64_t LengthFrames() const = 0;
    virtual bool Seek(uint64_t frame) = 0;
    // Frames decoded into out (frames x Channels() values); 0 at the end, negative on a decoder error.
    virtual int64_t Read(float* out, size_t frames) = 0;
    // Whether the file holds stretches that are no audio (damage), which decoding steps over as
    // players do, or ends before what its own header states. Found when the file was opened, or by
    // the reads so far.
    virtual bool Damaged() const = 0;
};

// Picks the decoder from the file's content (Ogg pages, else MPEG audio); null when neither opens.
std::unique_ptr<Decoder> OpenDecoder(const uint8_t* data, size_t size);

}  // namespace audio
