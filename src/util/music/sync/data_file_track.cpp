/*
 * Serves track files to a player from the asset store. Open copies the whole asset into a reader,
 * read hands out consecutive slices from the reader's position, and close frees the reader. The
 * three go together as one SyncIo table.
 */
#include "util/music/sync/data_file_track.h"

#include <algorithm>
#include <cstring>

#include "util/data/data.h"

void* DataFileTrackOpen(const char* path, const char* mode) {
    std::vector<char> bytes = DataFile::GetFile(path, mode, false);
    if (bytes.empty()) return nullptr;
    return new TrackFileReader{std::move(bytes), 0};
}

size_t DataFileTrackRead(void* destination, size_t size, size_t count, void* reader) {
    auto* file = static_cast<TrackFileReader*>(reader);
    // Once the position reaches the end of the data, a read copies nothing and returns 0.
    const size_t n = std::min(file->data.size() - file->position, SyncIoReadBytes(size, count));
    if (n > 0) std::memcpy(destination, file->data.data() + file->position, n);
    file->position += n;
    return n;
}

int DataFileTrackClose(void* reader) {
    delete static_cast<TrackFileReader*>(reader);
    return 0;
}

SyncIo DataFileSyncIo() { return SyncIo{&DataFileTrackOpen, &DataFileTrackRead, &DataFileTrackClose}; }
