#include "util/texture/rgba_image_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/encoded_image.h"

namespace {

constexpr uint64_t kMaxPixels = 8192ull * 8192ull;

std::span<const unsigned char> Bytes(const std::string& file) {
    return {reinterpret_cast<const unsigned char*>(file.data()), file.size()};
}

// A small real image whose header is changed to claim width x height.
std::string PngClaiming(int width, int height) {
    std::string png = EncodePng(8, 8, 3, DistinctPixels(8, 8, 3));
    const size_t size = png.find("IHDR") + 4;
    for (int i = 0; i < 4; ++i) {
        png[size + i] = static_cast<char>(width >> (24 - 8 * i));
        png[size + 4 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

std::string JpegClaiming(int width, int height) {
    std::string jpeg = EncodeJpg(8, 8, 3, DistinctPixels(8, 8, 3));
    const size_t frame = jpeg.find("\xFF\xC0") + 5;
    jpeg[frame] = static_cast<char>(height >> 8);
    jpeg[frame + 1] = static_cast<char>(height);
    jpeg[frame + 2] = static_cast<char>(width >> 8);
    jpeg[frame + 3] = static_cast<char>(width);
    return jpeg;
}

struct ShortFileCase {
    const char* name;
    std::string file;
    std::string reason_start;
};

class ImageTooShortForItsSizeTest : public ::testing::TestWithParam<ShortFileCase> {};

// The decoder would allocate or zero-fill the whole claimed picture before finding out.
TEST_P(ImageTooShortForItsSizeTest, IsRefusedBeforeDecoding) {
    RgbaImage image;
    std::string reason;
    EXPECT_FALSE(decode_image_rgba(Bytes(GetParam().file), kMaxPixels, &image, &reason));
    EXPECT_EQ(reason.rfind(GetParam().reason_start, 0), 0u) << reason;
    EXPECT_TRUE(image.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Claims, ImageTooShortForItsSizeTest,
                         ::testing::Values(ShortFileCase{"Png8000Square", PngClaiming(8000, 8000), "PNG of "},
                                           ShortFileCase{"PngOneRowWide", PngClaiming(8000000, 1), "PNG of "},
                                           ShortFileCase{"Jpeg4096Square", JpegClaiming(4096, 4096), "JPEG of "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RgbaImageDecoderTest, RealImagesOfEveryShapeStillDecode) {
    // Sizes near the limits' edges: one pixel, a long thin strip, a flat colour that packs tightly.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{300, 1}, std::pair{1, 300}, std::pair{64, 64}}) {
        const std::vector<uint8_t> flat(static_cast<size_t>(width * height * 3), 128);
        for (const std::string& file : {EncodePng(width, height, 3, flat), EncodeJpg(width, height, 3, flat)}) {
            RgbaImage image;
            std::string reason;
            ASSERT_TRUE(decode_image_rgba(Bytes(file), kMaxPixels, &image, &reason))
                << width << "x" << height << ": " << reason;
            EXPECT_EQ(image.width, width);
            EXPECT_EQ(image.height, height);
            EXPECT_EQ(image.pixels.size(), static_cast<size_t>(width * height * 4));
        }
    }
}

// The decoder would grow its data buffer to the claimed length before reading a byte of it.
TEST(RgbaImageDecoderTest, APngChunkLongerThanTheRestOfTheFileIsRefused) {
    const std::string png = EncodePng(8, 8, 3, DistinctPixels(8, 8, 3));
    const size_t idat = png.find("IDAT") - 4;
    const size_t left = png.size() - idat - 8;
    for (const uint32_t length : {0x7FFFFFF0u, static_cast<uint32_t>(left) + 1}) {
        std::string claiming = png;
        for (int i = 0; i < 4; ++i) claiming[idat + i] = static_cast<char>(length >> (24 - 8 * i));
        RgbaImage image;
        std::string reason;
        EXPECT_FALSE(decode_image_rgba(Bytes(claiming), kMaxPixels, &image, &reason));
        EXPECT_EQ(reason, "PNG chunk 'IDAT' of " + std::to_string(length) + " bytes runs past the end of the file");
        EXPECT_TRUE(image.pixels.empty());
    }
}

// A progressive JPEG as cameras and editors write them, with DHT segments between its scans.
std::string ProgressiveJpeg() {
    const auto model =
        std::filesystem::path(ZORVANE_SOURCE_DIR) / "tests/data/gltf_validator/test/base/data/glb/two_images.glb";
    std::ifstream in(model, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = bytes.find("\xFF\xD8\xFF");
    const size_t end = bytes.find("\xFF\xD9", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    return bytes.substr(start, end + 2 - start);
}

// Gives the Huffman table whose class and id byte is `from` in the JPEG's DHT segments `to` instead.
std::string RedefineHuffmanTable(std::string jpeg, unsigned char from, unsigned char to) {
    for (size_t segment = jpeg.find("\xFF\xC4"); segment != std::string::npos;
         segment = jpeg.find("\xFF\xC4", segment + 2)) {
        const size_t end =
            segment + 2 +
            (static_cast<unsigned char>(jpeg[segment + 2]) << 8 | static_cast<unsigned char>(jpeg[segment + 3]));
        for (size_t table = segment + 4; table < end;) {
            if (static_cast<unsigned char>(jpeg[table]) == from) jpeg[table] = static_cast<char>(to);
            size_t symbols = 0;
            for (size_t i = 1; i <= 16; ++i) symbols += static_cast<unsigned char>(jpeg[table + i]);
            table += 17 + symbols;
        }
    }
    return jpeg;
}

struct HuffmanCase {
    const char* name;
    std::string file;
    std::string reason;  // empty: decodes
};

void PrintTo(const HuffmanCase& huffman, std::ostream* out) { *out << huffman.name; }

class JpegHuffmanTableTest : public ::testing::TestWithParam<HuffmanCase> {};

// A table the decoder would read past, or one it would use without any DHT having filled it, never
// reaches it; JPEGs whose tables are all defined, in front of the scans that use them, decode.
TEST_P(JpegHuffmanTableTest, OnlyDefinedTablesReachTheDecoder) {
    const HuffmanCase& huffman = GetParam();
    ASSERT_FALSE(huffman.file.empty());
    RgbaImage image;
    std::string reason;
    const bool decoded = decode_image_rgba(Bytes(huffman.file), kMaxPixels, &image, &reason);
    EXPECT_EQ(reason, huffman.reason);
    EXPECT_EQ(decoded, huffman.reason.empty());
    EXPECT_EQ(image.pixels.empty(), !decoded);
}

const std::string kSequential = EncodeJpg(16, 16, 3, DistinctPixels(16, 16, 3));

INSTANTIATE_TEST_SUITE_P(
    Tables, JpegHuffmanTableTest,
    ::testing::Values(HuffmanCase{"Sequential", kSequential, ""}, HuffmanCase{"Progressive", ProgressiveJpeg(), ""},
                      // Its AC tables defined as DC tables 2 and 3: the scan's AC table 0 was never filled.
                      HuffmanCase{"SequentialWithoutAcTables",
                                  RedefineHuffmanTable(RedefineHuffmanTable(kSequential, 0x10, 0x02), 0x11, 0x03),
                                  "JPEG scan uses Huffman table AC 0 that no DHT segment defines"},
                      // The DHT before its first AC scan defines DC table 2 instead of AC table 0.
                      HuffmanCase{"ProgressiveWithoutTheTableOfAnAcScan",
                                  RedefineHuffmanTable(ProgressiveJpeg(), 0x10, 0x02),
                                  "JPEG scan uses Huffman table AC 0 that no DHT segment defines"},
                      HuffmanCase{"SequentialWithAnOversizedTable",
                                  kSequential.substr(0, 2) + std::string("\xFF\xC4\x00\x13\x00", 5) +
                                      std::string(16, '\xFF') + kSequential.substr(2),
                                  "JPEG Huffman table with more than 256 symbols"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
