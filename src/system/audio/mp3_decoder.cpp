#include "system/audio/mp3_decoder.h"

#include <mpg123.h>

#include <sys/types.h>

namespace audio {

namespace {

mpg123_ssize_t ReadSource(void* source, void* out, size_t count) {
    return static_cast<mpg123_ssize_t>(static_cast<MemorySource*>(source)->Read(out, count));
}

off_t SeekSource(void* source, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<MemorySource*>(source)->Seek(offset, whence));
}

// Only float output, at whatever rate and channel count the file has.
bool AllowFloatOutput(mpg123_handle* handle) {
    if (mpg123_format_none(handle) != MPG123_OK) return false;
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) {
        if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<Decoder> Mp3Decoder::Open(const uint8_t* data, size_t size) {
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(data, size));
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) return nullptr;
    decoder->_handle = handle;

    // Decoder chatter must not reach standard error.
    if (mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0) != MPG123_OK ||
        !AllowFloatOutput(handle) ||
        mpg123_replace_reader_handle(handle, ReadSource, SeekSource, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &decoder->_source) != MPG123_OK) {
        return nullptr;
    }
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
    if (length <= 0) return nullptr;
    decoder->_rate = static_cast<uint32_t>(rate);
    decoder->_channels = static_cast<uint32_t>(channels);
    decoder->_length = static_cast<uint64_t>(length);
    if (!decoder->Seek(0)) return nullptr;
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    if (_handle != nullptr) {
        mpg123_close(_handle);
        mpg123_delete(_handle);
    }
}

bool Mp3Decoder::Seek(uint64_t frame) {
    if (frame > _length) return false;
    return mpg123_seek(_handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

int64_t Mp3Decoder::Read(float* out, size_t frames) {
    const size_t frame_bytes = sizeof(float) * _channels;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    size_t filled = 0;
    const size_t wanted = frames * frame_bytes;
    while (filled < wanted) {
        size_t done = 0;
        const int result = mpg123_read(_handle, bytes + filled, wanted - filled, &done);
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
