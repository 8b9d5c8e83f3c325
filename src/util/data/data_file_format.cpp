/*
 * Writes and reads the chunks of the packed data file. PutChunk stores a chunk header, name and
 * data in a buffer the caller sized with ChunkSequenceSize. ParseChunkHeader checks a header read
 * back before the name and data after it are read. Lengths travel as four little-endian bytes.
 */
#include "util/data/data_file_format.h"

#include <cstring>

#include <fmt/format.h>

namespace DataFileFormat {

// Least significant byte first: 0x01020304 is stored as 04 03 02 01.
void PutUint32(char* destination, uint32_t value) {
    for (int i = 0; i < 4; ++i) destination[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetUint32(const char* source) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(source[i])) << (8 * i);
    return value;
}

uint64_t ChunkSequenceSize(const std::vector<DataFileEntry>& entries) {
    uint64_t size = 0;
    for (const DataFileEntry& entry : entries) size += kChunkHeaderSize + entry.name.size() + entry.data.size();
    return size;
}

size_t PutChunk(char* destination, const DataFileEntry& entry) {
    std::memcpy(destination, kChunkMagic.data(), kChunkMagic.size());
    // The lengths follow the six magic bytes: the name length at offset 6 and the data length at
    // 10, which ends the 14-byte header.
    PutUint32(destination + 6, static_cast<uint32_t>(entry.name.size()));
    PutUint32(destination + 10, static_cast<uint32_t>(entry.data.size()));
    std::memcpy(destination + kChunkHeaderSize, entry.name.data(), entry.name.size());
    if (!entry.data.empty()) {
        std::memcpy(destination + kChunkHeaderSize + entry.name.size(), entry.data.data(), entry.data.size());
    }
    return kChunkHeaderSize + entry.name.size() + entry.data.size();
}

ChunkStatus ParseChunkHeader(const char* header, uint64_t room, ChunkLengths* lengths) {
    if (std::memcmp(header, kChunkMagic.data(), kChunkMagic.size()) != 0) return ChunkStatus::bad_magic;
    const uint32_t name_length = GetUint32(header + 6);
    const uint32_t data_length = GetUint32(header + 10);
    // name_length is checked first so that room - name_length cannot wrap; with room 100 and a
    // 30-byte name, 80 data bytes are reported truncated because 80 > 70.
    if (name_length > room || data_length > room - name_length) return ChunkStatus::truncated;
    *lengths = {name_length, data_length};
    return ChunkStatus::ok;
}

std::string PrintableBytes(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 and above pass unchanged, so multibyte UTF-8 stays readable, while a newline
        // becomes \x0A.
        if (byte >= 0x20 && byte != 0x7F) {
            text += c;
        } else {
            text += fmt::format("\\x{:02X}", byte);
        }
    }
    return text;
}

}  // namespace DataFileFormat
