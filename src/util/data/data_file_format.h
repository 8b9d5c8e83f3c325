#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/data/data_file_entry.h"

// The packed data file: an 18-byte header text, version 2.0, the uncompressed size of the chunk
// sequence as a little-endian uint32, then one zlib stream of chunks "QMKDFC", name length,
// data length (both little-endian uint32), name, data.
namespace DataFileFormat {

inline constexpr std::string_view kHeaderText = "Quelmark Data File";
inline constexpr uint8_t kMajorVersion = 2;
inline constexpr uint8_t kMinorVersion = 0;
inline constexpr size_t kFileHeaderSize = 24;
inline constexpr std::string_view kChunkMagic = "QMKDFC";
inline constexpr size_t kChunkHeaderSize = 14;
// Deflate turns at most 2 bits into a 258-byte match: no zlib stream inflates by more than this.
inline constexpr uint64_t kMaxInflateRatio = 1032;

void PutUint32(char* destination, uint32_t value);
uint32_t GetUint32(const char* source);

// Length of the chunk sequence for these entries, in 64 bits so that it cannot wrap.
uint64_t ChunkSequenceSize(const std::vector<DataFileEntry>& entries);
// Stores one chunk at destination and returns its length.
size_t PutChunk(char* destination, const DataFileEntry& entry);

enum class ChunkStatus { ok, truncated, bad_magic };

struct ChunkLengths {
    uint32_t name;
    uint32_t data;
};

// Checks the 14 header bytes of a chunk followed by room bytes of the sequence: the magic, and that
// the name and the data both lie within the room.
ChunkStatus ParseChunkHeader(const char* header, uint64_t room, ChunkLengths* lengths);

// Bytes from a file as text for a message: control characters and NUL as \xNN, the rest as it is.
std::string PrintableBytes(std::string_view bytes);

}  // namespace DataFileFormat
