/*
 * Reads and writes track files. ReadTrackFile opens a file through a SyncIo table, and ReadKeys
 * checks the key count and that rows strictly rise. The caller's keys are replaced only when the
 * whole file reads. StdioSyncIo supplies the disk reader, EncodeTrackFile builds the byte image,
 * and WriteTrackFile writes it through the C library. SyncIoReadBytes guards the size-times-count
 * product that every reader uses.
 */
#include "util/music/sync/track_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "system/os_linux/file.h"

namespace {

// Track files straight from disk go through the platform's file, which opens only a regular file
// and never waits on a FIFO in its place.
void* DiskOpen(const char* path, const char* /*mode*/) {
    auto file = std::make_unique<os::InputFile>(path);
    return file->IsOpen() ? file.release() : nullptr;
}

size_t DiskRead(void* destination, size_t size, size_t count, void* handle) {
    // The request is capped at the int64_t maximum because it is cast to int64_t for the platform
    // read. A negative result is reported as 0 bytes delivered.
    const size_t wanted = std::min<size_t>(SyncIoReadBytes(size, count), std::numeric_limits<int64_t>::max());
    const int64_t got =
        static_cast<os::InputFile*>(handle)->Read(static_cast<char*>(destination), static_cast<int64_t>(wanted));
    return got < 0 ? 0 : static_cast<size_t>(got);
}

int DiskClose(void* handle) {
    delete static_cast<os::InputFile*>(handle);
    return 0;
}

// Byte 0 is the lowest, so bytes 01 00 00 00 give 1.
uint32_t LoadLe32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void StoreLe32(uint32_t value, char* bytes) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
}

// Reads exactly size bytes; a short file delivers fewer.
bool ReadExactly(const SyncIo& io, void* handle, void* destination, size_t size) {
    // Asking for size items of 1 byte makes the return value a byte count, so a short read
    // compares unequal.
    return io.read(destination, 1, size, handle) == size;
}

bool ReadKeys(const SyncIo& io, void* handle, std::vector<SyncTrackKey>* keys, std::string* error) {
    unsigned char count_bytes[4];
    if (!ReadExactly(io, handle, count_bytes, sizeof(count_bytes))) {
        *error = "shorter than its key count";
        return false;
    }
    // The count is reinterpreted as signed: bytes FF FF FF FF give -1, which is rejected below.
    const auto count = static_cast<int32_t>(LoadLe32(count_bytes));
    if (count < 0) {
        *error = fmt::format("negative key count {}", count);
        return false;
    }
    // Keys are taken as they arrive: a count larger than the file ends at the file's end instead
    // of allocating what the count says.
    std::vector<SyncTrackKey> read;
    for (int32_t k = 0; k < count; ++k) {
        unsigned char bytes[kTrackFileKeyBytes];
        if (!ReadExactly(io, handle, bytes, sizeof(bytes))) {
            *error = fmt::format("states {} keys but ends in key {}", count, k);
            return false;
        }
        SyncTrackKey key;
        key.row = static_cast<int32_t>(LoadLe32(bytes));
        const uint32_t value_bits = LoadLe32(bytes + 4);
        std::memcpy(&key.value, &value_bits, sizeof(key.value));
        // The byte is cast to signed and then widened, so a stored 0x80 becomes -128.
        key.type = static_cast<signed char>(bytes[8]);
        // Strictly rising rows keep SyncTrack's rule of one sorted key per row, which SetKeys
        // relies on without checking.
        if (!read.empty() && key.row <= read.back().row) {
            *error = fmt::format("key {} on row {} is not after row {}", k, key.row, read.back().row);
            return false;
        }
        read.push_back(key);
    }
    *keys = std::move(read);
    return true;
}

}  // namespace

size_t SyncIoReadBytes(size_t size, size_t count) {
    // Overflow is detected by division rather than by multiplying. A count of 0 gives 0; otherwise
    // a size above max/count would wrap, so max is returned.
    return count != 0 && size > std::numeric_limits<size_t>::max() / count ? std::numeric_limits<size_t>::max()
                                                                          : size * count;
}

SyncIo StdioSyncIo() { return SyncIo{&DiskOpen, &DiskRead, &DiskClose}; }

std::string TrackFilePath(const std::string& base, const std::string& track_name) {
    // For example, base "sync/show" and track "cam.x" give "sync/show_cam.x.track".
    return base + "_" + track_name + ".track";
}

bool ReadTrackFile(const SyncIo& io, const std::string& path, std::vector<SyncTrackKey>* keys, std::string* error) {
    if (path.size() > kMaxTrackFilePath) {
        *error = fmt::format("Track file path '{}' is longer than {} characters", path, kMaxTrackFilePath);
        return false;
    }
    void* handle = io.open(path.c_str(), "rb");
    if (handle == nullptr) {
        *error = fmt::format("Track file '{}' cannot be opened or is empty", path);
        return false;
    }
    std::string reason;
    const bool ok = ReadKeys(io, handle, keys, &reason);
    // The handle is closed whatever the read's outcome.
    io.close(handle);
    if (!ok) *error = fmt::format("Track file '{}' is damaged: {}", path, reason);
    return ok;
}

std::vector<char> EncodeTrackFile(const std::vector<SyncTrackKey>& keys) {
    // For example, two keys make 4 + 9 × 2 = 22 bytes, zero-filled before the keys are written in.
    std::vector<char> bytes(4 + kTrackFileKeyBytes * keys.size());
    StoreLe32(static_cast<uint32_t>(keys.size()), bytes.data());
    char* out = bytes.data() + 4;
    for (const SyncTrackKey& key : keys) {
        uint32_t value_bits = 0;
        std::memcpy(&value_bits, &key.value, sizeof(value_bits));
        StoreLe32(static_cast<uint32_t>(key.row), out);
        StoreLe32(value_bits, out + 4);
        // Only the low byte of the type is stored, which ReadKeys reads back as a signed byte.
        out[8] = static_cast<char>(key.type);
        out += kTrackFileKeyBytes;
    }
    return bytes;
}

bool WriteTrackFile(const std::string& path, const std::vector<SyncTrackKey>& keys) {
    if (path.size() > kMaxTrackFilePath) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const std::vector<char> bytes = EncodeTrackFile(keys);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk shows only when the buffer is flushed.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
