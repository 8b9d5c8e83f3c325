#pragma once

#include <cstddef>
#include <vector>

#include "util/music/sync/track_file.h"

// A player's open track file: a copy of the asset's bytes and a read position.
struct TrackFileReader {
    std::vector<char> data;
    size_t position = 0;
};

// Track files from the asset store (loose files or the packed data file). A missing asset throws
// from DataFile::GetFile; an empty one gives nullptr.
void* DataFileTrackOpen(const char* path, const char* mode);
// Copies up to size x count bytes from the reader's position; returns the bytes copied.
size_t DataFileTrackRead(void* destination, size_t size, size_t count, void* reader);
int DataFileTrackClose(void* reader);

SyncIo DataFileSyncIo();
