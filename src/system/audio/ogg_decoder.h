/*
 * Declares a Decoder over Ogg Vorbis data held in memory. Open is the only way to build one: it
 * checks the format and scans for damage, and the getters then report what Open recorded.
 */
#pragma once

#include <memory>

#include "system/audio/decoder.h"
#include "system/audio/memory_source.h"

struct OggVorbis_File;

namespace audio {

// Ogg Vorbis through libvorbisfile, read from memory.
class OggDecoder final : public Decoder {
public:
    static std::unique_ptr<Decoder> Open(const uint8_t* data, size_t size);
    ~OggDecoder() override;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    uint32_t Rate() const override { return _rate; }
    uint32_t Channels() const override { return _channels; }
    uint64_t LengthFrames() const override { return _length; }
    bool Seek(uint64_t frame) override;
    int64_t Read(float* out, size_t frames) override;
    bool Damaged() const override { return _damaged; }

private:
    OggDecoder(const uint8_t* data, size_t size);

    MemorySource _source;
    std::unique_ptr<OggVorbis_File> _file;
    // Set once ov_open_callbacks succeeds, so the destructor calls ov_clear only on a file that
    // was opened.
    bool _open = false;
    uint32_t _rate = 0;
    uint32_t _channels = 0;
    uint64_t _length = 0;
    bool _damaged = false;
};

}  // namespace audio
