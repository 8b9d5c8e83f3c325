#pragma once

#include <memory>

#include "system/audio/decoder.h"
#include "system/audio/memory_source.h"

struct mpg123_handle_struct;

namespace audio {

// MPEG audio through libmpg123, read from memory, gapless, always decoded to floats.
class Mp3Decoder final : public Decoder {
public:
    static std::unique_ptr<Decoder> Open(const uint8_t* data, size_t size);
    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    uint32_t Rate() const override { return _rate; }
    uint32_t Channels() const override { return _channels; }
    uint64_t LengthFrames() const override { return _length; }
    bool Seek(uint64_t frame) override;
    int64_t Read(float* out, size_t frames) override;
    bool Damaged() const override { return _damaged; }

private:
    Mp3Decoder(const uint8_t* data, size_t size) : _source(data, size) {}

    MemorySource _source;
    mpg123_handle_struct* _handle = nullptr;
    uint32_t _rate = 0;
    uint32_t _channels = 0;
    uint64_t _length = 0;
    bool _damaged = false;
};

}  // namespace audio
