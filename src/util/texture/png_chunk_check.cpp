#include "util/texture/png_chunk_check.h"

#include <cstdint>

namespace {

constexpr size_t kSignatureSize = 8;
// Length and type before a chunk's data, its checksum after it.
constexpr size_t kChunkFrame = 12;

uint32_t BigEndian32(std::span<const unsigned char> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | static_cast<uint32_t>(bytes[at + 3]);
}

}  // namespace

std::string png_chunk_fault(std::span<const unsigned char> bytes) {
    // The decoder stops at the end chunk; a header cut short fails its own reads.
    for (size_t at = kSignatureSize; at + 8 <= bytes.size();) {
        const uint32_t length = BigEndian32(bytes, at);
        const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        if (length > bytes.size() - at - 8) {
            return "PNG chunk '" + type + "' of " + std::to_string(length) + " bytes runs past the end of the file";
        }
        if (type == "IEND") break;
        at += kChunkFrame + length;
    }
    return {};
}
