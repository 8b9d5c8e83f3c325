#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// An independent reading of an AVI 1.0 file for tests. ReadAviFile throws std::runtime_error when
// the file breaks the RIFF structure: sizes that do not add up, an index entry that does not point
// at a chunk of its id and size, a "movi" chunk missing from the index.
struct AviStreamContents {
    std::string type;
    std::string handler;  // empty when the handler is 0
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t length = 0;
    std::uint32_t suggested_buffer = 0;
    std::uint32_t sample_size = 0;
    std::int16_t frame[4] = {};
    std::vector<std::uint8_t> format;
    std::string name;
};

struct AviChunkContents {
    std::string id;
    std::uint32_t flags = 0;  // from the index
    std::vector<std::uint8_t> data;
};

struct AviFileContents {
    std::uint32_t micro_sec_per_frame = 0;
    std::uint32_t flags = 0;
    std::uint32_t total_frames = 0;
    std::uint32_t stream_count = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<AviStreamContents> streams;
    std::vector<AviChunkContents> chunks;  // the "movi" list in file order

    std::vector<const AviChunkContents*> ChunksOf(const std::string& id) const;
};

AviFileContents ReadAviFile(const std::filesystem::path& path);
