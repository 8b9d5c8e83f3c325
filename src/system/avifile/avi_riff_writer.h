#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct iovec;

#include "system/avifile/avifile.h"

namespace avifile {

// One AVI 1.0 file on disk. The header area at the front is reserved when the file is created and
// filled in by Finish, once frame counts, stream lengths and buffer sizes are known; chunks go into
// the "movi" list as they come and the "idx1" index follows them.
class AviRiffWriter {
public:
    // Room for the RIFF header and the header list; the "movi" list starts here.
    static constexpr std::int64_t kHeaderArea = 4096;

    static std::unique_ptr<AviRiffWriter> Create(const std::string& path, std::int64_t max_file_bytes,
                                                 HRESULT* result);
    ~AviRiffWriter();
    AviRiffWriter(const AviRiffWriter&) = delete;
    AviRiffWriter& operator=(const AviRiffWriter&) = delete;

    HRESULT AddStream(const AVISTREAMINFO& info, int* index);
    HRESULT SetFormat(int stream, std::int32_t position, const void* format, std::int32_t size);
    void SetHandler(int stream, FOURCC handler);
    HRESULT Write(int stream, std::int32_t start, std::int32_t samples, const void* data, std::int64_t bytes,
                  std::int64_t* written);
    // Writes the index and the headers and closes the file. False when any of it failed.
    bool Finish();

private:
    struct Stream {
        AVISTREAMINFO info;
        std::vector<std::uint8_t> format;
        std::int64_t frame_bytes = -1;  // the exact size of every frame of an uncompressed video stream
        std::int64_t length = 0;        // in samples
        std::uint32_t max_chunk = 0;
        std::uint32_t chunk_id = 0;
    };
    struct IndexEntry {
        std::uint32_t id;
        std::uint32_t flags;
        std::uint32_t offset;
        std::uint32_t size;
    };

    AviRiffWriter(int fd, std::int64_t max_file_bytes);

    HRESULT CheckFormat(const Stream& stream, const void* format, std::int32_t size, std::int64_t* frame_bytes) const;
    std::vector<std::uint8_t> BuildHeaderList() const;
    bool HeadersFit() const;
    // Writes all of parts (advancing them) at offset; false on an error.
    bool WriteAt(std::int64_t offset, iovec* parts, int count) const;
    bool WriteAt(std::int64_t offset, const void* data, std::int64_t bytes) const;
    bool WriteZerosAt(std::int64_t offset, std::int64_t bytes) const;

    int _fd;
    std::int64_t _max_file_bytes;
    std::int64_t _movi_end = kHeaderArea + 12;
    std::vector<Stream> _streams;
    std::vector<IndexEntry> _index;
};

}  // namespace avifile
