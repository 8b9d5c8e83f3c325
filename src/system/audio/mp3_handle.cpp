/*
 * Builds libmpg123 handles that read from a MemorySource through replaced reader callbacks,
 * restricted to 32-bit float output, and releases them with a deleter that closes before deleting.
 */
#include "system/audio/mp3_handle.h"

#include <mpg123.h>

#include <sys/types.h>

namespace audio {

namespace {

// The callbacks receive the MemorySource passed to mpg123_open_handle as their first argument.
mpg123_ssize_t ReadSource(void* source, void* out, size_t count) {
    return static_cast<mpg123_ssize_t>(static_cast<MemorySource*>(source)->Read(out, count));
}

// A seek outside the range passes -1 through as the failure result.
off_t SeekSource(void* source, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<MemorySource*>(source)->Seek(offset, whence));
}

// Only float output, at whatever rate and channel count the file has.
bool AllowFloatOutput(mpg123_handle* handle) {
    // Clears every allowed format first, then allows float mono and stereo at each rate the
    // library lists, so no other encoding can be chosen.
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

void Mp3HandleDelete::operator()(mpg123_handle_struct* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
}

Mp3Handle OpenMp3Handle(MemorySource* source) {
    int error = MPG123_OK;
    Mp3Handle handle(mpg123_new(nullptr, &error));
    if (!handle) return nullptr;
    // Decoder chatter must not reach standard error.
    if (mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0) != MPG123_OK ||
        !AllowFloatOutput(handle.get()) ||
        mpg123_replace_reader_handle(handle.get(), ReadSource, SeekSource, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle.get(), source) != MPG123_OK) {
        return nullptr;
    }
    return handle;
}

}  // namespace audio
