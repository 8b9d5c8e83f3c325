#pragma once

#include <cstddef>
#include <cstdint>

namespace audio {

// A read cursor over a caller-owned byte range, for the decoders' reader callbacks.
class MemorySource {
public:
    MemorySource(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    size_t Read(void* out, size_t count);
    // whence is SEEK_SET, SEEK_CUR or SEEK_END; returns the new offset, or -1 outside the range.
    int64_t Seek(int64_t offset, int whence);
    int64_t Tell() const { return static_cast<int64_t>(_pos); }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
};

}  // namespace audio
