#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "util/music/sync/sync_track.h"

// Track files: per track, "<base>_<track name>.track", little-endian without header or padding:
// a signed 32-bit key count N, then per key a signed 32-bit row, a 32-bit float value and a type
// byte, in ascending row order; 4 + 9 N bytes. The type byte is read as a signed byte and kept
// whatever it holds, as is the value.

inline constexpr size_t kTrackFileKeyBytes = 9;
// Longest track file path, terminator excluded.
inline constexpr size_t kMaxTrackFilePath = 259;

// The file calls a device reads track files through. read returns the bytes delivered.
struct SyncIo {
    void* (*open)(const char* path, const char* mode);
    size_t (*read)(void* destination, size_t size, size_t count, void* handle);
    int (*close)(void* handle);
};

// The bytes a read of count items of size asks for; the largest size_t where that product would
// not fit, so a reader delivers what it has instead of wrapping round.
size_t SyncIoReadBytes(size_t size, size_t count);

// Files read straight from disk; only a regular file opens.
SyncIo StdioSyncIo();

std::string TrackFilePath(const std::string& base, const std::string& track_name);

// Reads the keys of the file at path through io. False when it cannot be opened or does not hold
// what it states: then *error says why and *keys is unchanged.
bool ReadTrackFile(const SyncIo& io, const std::string& path, std::vector<SyncTrackKey>* keys, std::string* error);

// The bytes of a track file holding keys.
std::vector<char> EncodeTrackFile(const std::vector<SyncTrackKey>& keys);

// Writes keys to path through the C library's files; false when it cannot be opened or written.
bool WriteTrackFile(const std::string& path, const std::vector<SyncTrackKey>& keys);
