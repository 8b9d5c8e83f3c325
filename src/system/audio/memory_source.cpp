/*
 * Reads and seeks over the caller's byte range, clamping reads at its end.
 */
#include "system/audio/memory_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace audio {

size_t MemorySource::Read(void* out, size_t count) {
    // Never past the end: with 10 bytes and the cursor at 8, a request for 5 copies 2; at the end
    // it returns 0.
    const size_t n = std::min(count, _size - _pos);
    if (n > 0) {
        std::memcpy(out, _data + _pos, n);
        _pos += n;
    }
    return n;
}

int64_t MemorySource::Seek(int64_t offset, int whence) {
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<int64_t>(_pos); break;
        case SEEK_END: base = static_cast<int64_t>(_size); break;
        default: return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(_size)) return -1;
    _pos = static_cast<size_t>(target);
    return target;
}

}  // namespace audio
