/*
 * Tests glb_binary_chunk_fits, which decides whether a binary glTF file's binary chunk ends within
 * the bytes it is given. Glb builds a minimal file: a 12-byte header (magic, version 2, total
 * length), a JSON chunk padded with spaces to a multiple of four, and optionally a binary chunk.
 * That binary chunk's declared length and the bytes that actually follow it can be set apart.
 */
#include "objects3d/glb_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void AppendLittleEndian32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A binary model whose binary chunk declares `declared` bytes while `present` bytes follow it; no
// binary chunk when `declared` is negative.
std::vector<char> Glb(int64_t declared, int present) {
    std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4}]})";
    while (json.size() % 4 != 0) json.push_back(' ');
    std::string chunks;
    AppendLittleEndian32(chunks, static_cast<uint32_t>(json.size()));
    chunks += "JSON" + json;
    if (declared >= 0) {
        AppendLittleEndian32(chunks, static_cast<uint32_t>(declared));
        chunks += std::string("BIN\0", 4) + std::string(static_cast<size_t>(present), '\x7F');
    }
    std::string file = "glTF";
    AppendLittleEndian32(file, 2);
    AppendLittleEndian32(file, static_cast<uint32_t>(12 + chunks.size()));
    file += chunks;
    return {file.begin(), file.end()};
}

TEST(GlbChunksTest, TheBinaryChunkMustEndWithinTheFile) {
    struct Case {
        int64_t declared;
        int present;
        bool fits;
    };
    // Surplus bytes are allowed, so {8, 12} fits. Declaring even one byte more than follows is
    // refused, as {5, 4} shows.
    for (const Case& c : {Case{-1, 0, true}, Case{4, 4, true}, Case{8, 12, true}, Case{8, 4, false},
                          Case{12, 4, false}, Case{5, 4, false}, Case{0xFFFFFFFC, 4, false}}) {
        EXPECT_EQ(glb_binary_chunk_fits(Glb(c.declared, c.present)), c.fits) << c.declared << " " << c.present;
    }
}

TEST(GlbChunksTest, AHeaderShorterThanTheFileBoundsTheChunk) {
    std::vector<char> glb = Glb(4, 4);
    // Byte 8 is the low byte of the header's total length. Lowering it by one makes the header say
    // the file ends one byte before the binary chunk does.
    glb[8] = static_cast<char>(glb[8] - 1);
    EXPECT_FALSE(glb_binary_chunk_fits(glb));
    // Ten bytes do not hold a whole header, and the check still reports that the chunk fits.
    EXPECT_TRUE(glb_binary_chunk_fits(std::vector<char>(glb.begin(), glb.begin() + 10)));
}

}  // namespace
