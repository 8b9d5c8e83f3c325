#include "util/texture/rgba_image_decoder.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(
    Claims, ImageTooShortForItsSizeTest,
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
            ASSERT_TRUE(decode_image_rgba(Bytes(file), kMaxPixels, &image, &reason)) << width << "x" << height << ": " << reason;
            EXPECT_EQ(image.width, width);
            EXPECT_EQ(image.height, height);
            EXPECT_EQ(image.pixels.size(), static_cast<size_t>(width * height * 4));
        }
    }
}

}  // namespace
