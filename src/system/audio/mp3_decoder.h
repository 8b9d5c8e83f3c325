#pragma once

#include <memory>
#include <vector>

#include "system/audio/decoder.h"
#include "system/audio/memory_source.h"
#include "system/audio/mp3_handle.h"

namespace audio {

// MPEG audio through libmpg123, read from memory, gapless, always decoded to floats.
class Mp3Decoder final : public Decoder {
public:
    static std::unique_ptr<Decoder> Open(const uint8_t* data, size_t size);
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    uint32_t Rate() const override { return _rate; }
    uint32_t Channels() const override { return _channels; }
    uint64_t LengthFrames() const override { return _length; }
    bool Seek(uint64_t frame) override;
    int64_t Read(float* out, size_t frames) override;
    bool Damaged() const override { return _damaged; }

private:
    // Reads cleaned when it holds the file with its stray frames cleared, else the caller's bytes.
    Mp3Decoder(const uint8_t* data, size_t size, std::vector<uint8_t> cleaned);

    std::vector<uint8_t> _cleaned;
    MemorySource _source;
    // Declared after the source it reads, so that it closes first.
    Mp3Handle _handle;
    uint32_t _rate = 0;
    uint32_t _channels = 0;
    uint64_t _length = 0;
    bool _damaged = false;
};

}  // namespace audio
