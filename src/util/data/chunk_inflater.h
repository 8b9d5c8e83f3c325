#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "system/os_linux/file.h"

// Decompresses the packed file's zlib stream piece by piece, from the file in blocks straight into
// the memory of the entries: neither the compressed nor the decompressed sequence is held whole.
class ChunkInflater {
public:
    // Reads compressed_size bytes from the file's current position as they are needed; expected_size
    // is the sequence length the file states, and nothing beyond it is produced.
    ChunkInflater(os::InputFile& file, int64_t compressed_size, uint32_t expected_size);
    ~ChunkInflater();
    ChunkInflater(const ChunkInflater&) = delete;
    ChunkInflater& operator=(const ChunkInflater&) = delete;

    // Fills size bytes at destination; false when the stream ends or fails before. The caller keeps
    // size within the bytes still expected.
    bool Take(char* destination, size_t size);
    // The file delivered fewer bytes than its length promised.
    bool InputFailed() const { return _input_failed; }

    struct Outcome {
        uint64_t produced;
        int status;
    };
    // Runs the stream out as a one-shot uncompress into a buffer of the expected size would, and
    // gives what it would: the length produced and its zlib result (Z_OK only for a stream that ends
    // exactly at the expected size).
    Outcome Finish();

private:
    void Refill();

    os::InputFile& _file;
    int64_t _input_left = 0;
    std::unique_ptr<char[]> _input;
    bool _input_failed = false;
    z_stream _stream{};
    uint64_t _produced = 0;
    uint32_t _expected = 0;
    int _status = Z_OK;
};
