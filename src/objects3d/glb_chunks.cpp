/*
 * Checks, from a binary glTF file's raw bytes, that its second chunk ends, header included, within
 * both the file's declared total length and its real size.
 */
#include "objects3d/glb_chunks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kHeaderSize = 12;
constexpr uint64_t kChunkHeaderSize = 8;

uint32_t ReadLittleEndian32(std::span<const char> bytes, uint64_t offset) {
    uint8_t b[4];
    std::memcpy(b, bytes.data() + offset, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace

bool glb_binary_chunk_fits(std::span<const char> bytes) {
    // Files too short to hold a header and the text chunk's header are the parser's to refuse.
    if (bytes.size() < kHeaderSize + kChunkHeaderSize) return true;
    const uint64_t end = std::min<uint64_t>(ReadLittleEndian32(bytes, 8), bytes.size());
    // The second chunk starts after the 12-byte header and the first chunk's 8-byte header plus
    // its length, read at offset 12; for example, a 100-byte text chunk puts it at 120.
    const uint64_t binary_chunk = kHeaderSize + kChunkHeaderSize + ReadLittleEndian32(bytes, kHeaderSize);
    // No room for a second chunk header means there is no binary chunk to check.
    if (binary_chunk + kChunkHeaderSize > end) return true;
    return binary_chunk + kChunkHeaderSize + ReadLittleEndian32(bytes, binary_chunk) <= end;
}
