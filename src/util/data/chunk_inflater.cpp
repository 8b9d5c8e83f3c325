/*
 * Streams a zlib stream from a file into the caller's buffers. Refill reads the compressed bytes
 * in blocks, Take inflates into the destination until it is full or the stream stops, and Finish
 * drains what remains into scratch space to check the total length. _status holds the first
 * failure or the stream's end across calls; once it leaves Z_OK, no further inflate runs.
 */
#include "util/data/chunk_inflater.h"

#include <algorithm>

namespace {

// Example: 3.5 MiB of compressed input is read as three 1 MiB blocks and one of 0.5 MiB. The input
// buffer is the smaller of this size and the compressed size.
constexpr int64_t kInputBlock = 1 << 20;

}  // namespace

ChunkInflater::ChunkInflater(os::InputFile& file, int64_t compressed_size, uint32_t expected_size)
    : _file(file),
      _input_left(compressed_size),
      _input(std::make_unique_for_overwrite<char[]>(static_cast<size_t>(std::min(compressed_size, kInputBlock)))),
      _expected(expected_size) {
    // If initialisation fails, _status is not Z_OK, so Take produces nothing and Finish passes
    // that status on.
    _status = inflateInit(&_stream);
}

ChunkInflater::~ChunkInflater() { inflateEnd(&_stream); }

void ChunkInflater::Refill() {
    const int64_t block = std::min(_input_left, kInputBlock);
    // A short read marks the input as failed, so the caller can tell a cut-off file apart from a
    // broken stream.
    if (_file.Read(_input.get(), block) != block) {
        _input_failed = true;
        _status = Z_DATA_ERROR;
        return;
    }
    _input_left -= block;
    _stream.next_in = reinterpret_cast<Bytef*>(_input.get());
    _stream.avail_in = static_cast<uInt>(block);
}

bool ChunkInflater::Take(char* destination, size_t size) {
    _stream.next_out = reinterpret_cast<Bytef*>(destination);
    _stream.avail_out = static_cast<uInt>(size);
    while (_stream.avail_out > 0 && _status == Z_OK) {
        if (_stream.avail_in == 0 && _input_left > 0) {
            Refill();
            if (_status != Z_OK) break;
        }
        const uInt before = _stream.avail_out;
        const int result = inflate(&_stream, Z_NO_FLUSH);
        // Counts only what this call wrote, including partial output before an error.
        _produced += before - _stream.avail_out;
        if (result == Z_STREAM_END) {
            _status = Z_STREAM_END;
        } else if (result == Z_NEED_DICT) {
            _status = Z_DATA_ERROR;
        } else if (result == Z_BUF_ERROR) {
            // No progress with room left and no input to come: the stream is cut short.
            _status = Z_DATA_ERROR;
        } else if (result != Z_OK) {
            _status = result;
        }
    }
    return _stream.avail_out == 0;
}

ChunkInflater::Outcome ChunkInflater::Finish() {
    char scratch[65536];
    while (_status == Z_OK && _produced < _expected) {
        // Each pass asks for no more than is still expected, so draining stops at the stated size.
        Take(scratch, static_cast<size_t>(std::min<uint64_t>(sizeof scratch, _expected - _produced)));
    }
    if (_status == Z_OK) {
        // The room is full: the stream must end here without a further byte.
        const uint64_t full = _produced;
        const bool overflowed = Take(scratch, 1);
        // The probe byte is not counted, so the produced length never exceeds the expected size.
        _produced = full;
        return {full, (_status == Z_STREAM_END && !overflowed) ? Z_OK : Z_BUF_ERROR};
    }
    return {_produced, _status == Z_STREAM_END ? Z_OK : _status};
}
