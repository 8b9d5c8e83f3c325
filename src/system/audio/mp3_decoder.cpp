#include "system/audio/mp3_decoder.h"

#include <mpg123.h>

#include <utility>

#include "system/audio/mp3_frame_check.h"
#include "system/audio/mpeg_info_tag.h"

namespace audio {

namespace {

// A file that ends before what its tag states was cut short. Some encoders count the tag's own
// frame as well, so one frame less is no proof; the byte count may include tags before the audio,
// so it is held against the whole file.
bool ShorterThanItsTag(const MpegInfoTag& tag, uint64_t frames, size_t size) {
    return (tag.frames && frames + 1 < *tag.frames) || (tag.bytes && size < *tag.bytes);
}

}  // namespace

Mp3Decoder::Mp3Decoder(const uint8_t* data, size_t size, std::vector<uint8_t> cleaned)
    : _cleaned(std::move(cleaned)), _source(_cleaned.empty() ? data : _cleaned.data(), size) {}

std::unique_ptr<Decoder> Mp3Decoder::Open(const uint8_t* data, size_t size) {
    Mp3FrameCheck frames = CheckMp3Frames(data, size);
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(data, size, std::move(frames.cleaned)));
    decoder->_damaged = frames.damaged;
    decoder->_handle = OpenMp3Handle(&decoder->_source);
    mpg123_handle* handle = decoder->_handle.get();
    if (handle == nullptr) return nullptr;

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        (channels != 1 && channels != 2) || encoding != MPG123_ENC_FLOAT_32) {
        return nullptr;
    }
    // The rate and channel count stay fixed from here on, whatever later frames say.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels, MPG123_ENC_FLOAT_32);

    // The scan stops at the first stretch of more than the resync limit that is no MPEG audio, and the
    // length would end there. Such a file is damaged: it is scanned again without a limit, so that
    // the length and the reads step over every damaged stretch to the audio after it.
    if (mpg123_scan(handle) != MPG123_OK) return nullptr;
    if (mpg123_errcode(handle) == MPG123_RESYNC_FAIL) {
        decoder->_damaged = true;
        if (mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0) != MPG123_OK || mpg123_scan(handle) != MPG123_OK) {
            return nullptr;
        }
    }
    const off_t length = mpg123_length(handle);
    const off_t frame_count = mpg123_framelength(handle);
    if (length <= 0 || frame_count <= 0) return nullptr;
    if (ShorterThanItsTag(ReadMpegInfoTag(data, size), static_cast<uint64_t>(frame_count), size)) {
        decoder->_damaged = true;
    }
    decoder->_rate = static_cast<uint32_t>(rate);
    decoder->_channels = static_cast<uint32_t>(channels);
    decoder->_length = static_cast<uint64_t>(length);
    if (!decoder->Seek(0)) return nullptr;
    return decoder;
}

bool Mp3Decoder::Seek(uint64_t frame) {
    if (frame > _length) return false;
    return mpg123_seek(_handle.get(), static_cast<off_t>(frame), SEEK_SET) >= 0;
}

int64_t Mp3Decoder::Read(float* out, size_t frames) {
    const size_t frame_bytes = sizeof(float) * _channels;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    size_t filled = 0;
    const size_t wanted = frames * frame_bytes;
    while (filled < wanted) {
        size_t done = 0;
        const int result = mpg123_read(_handle.get(), bytes + filled, wanted - filled, &done);
        filled += done;
        if (result == MPG123_DONE) break;
        if (result == MPG123_NEW_FORMAT) continue;
        if (result != MPG123_OK) {
            if (filled == 0) return -1;
            break;
        }
        if (done == 0) break;
    }
    return static_cast<int64_t>(filled / frame_bytes);
}

}  // namespace audio
