/*
 * Tests load_image_from_memory and load_image_file, which decode PNG, BMP and HDR bytes into a
 * Texture's pixels, size, bits per pixel and GL formats. Rows are optionally flipped so the bottom
 * row comes first. DistinctPixels gives each row different bytes, so Row and RowOf can tell row
 * order apart, and get_image_data_flipped_vertically is checked to restore file order. Undecodable
 * files, one- or two-channel images and 16-bit files end the process with code 1, with the message
 * matched against kLoader. A missing file throws instead.
 */
#include "util/texture/image_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/scoped_work_dir.h"
#include "util/texture/texture.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAreArray;

// Source path that the loader's fatal messages name, fed to FatalMessageRegex.
constexpr const char* kLoader = "src/util/texture/image_loader.cpp";

std::span<const unsigned char> Bytes(const std::string& encoded) {
    // A view over the string's bytes without copying; it is valid only while encoded lives, which
    // inline temporaries do until the full expression ends.
    return {reinterpret_cast<const unsigned char*>(encoded.data()), encoded.size()};
}

// Row y of a top-first picture.
std::vector<uint8_t> Row(const std::vector<uint8_t>& pixels, int width, int channels, int y) {
    // Bytes per row. For example, width 2 with 3 channels gives 6, so row 1 spans bytes 6 to 11.
    const auto row = static_cast<size_t>(width * channels);
    return {pixels.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(y)),
            pixels.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(y + 1))};
}

std::vector<uint8_t> RowOf(const Texture& texture, int y) {
    // bpp / 8 gives the channel count, e.g. 24 bits gives 3.
    return Row(texture.imageData, texture.width, texture.bpp / 8, y);
}

// What the decoder itself says about the bytes.
std::string DecoderReason(const std::string& bytes) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(Bytes(bytes).data(), static_cast<int>(bytes.size()), &width, &height, &channels, 0);
    stbi_image_free(pixels);
    // stb's failure reason is read only when decoding failed; success returns an empty string.
    return pixels == nullptr ? stbi_failure_reason() : "";
}

// Run first in each death-test child, so the fatal message reaches stderr for ContainsRegex.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

TEST(ImageLoaderTest, FlipPutsTheBottomRowFirstAndTheFlippedCopyGivesTheFileOrderBack) {
    const std::vector<uint8_t> pixels = DistinctPixels(2, 3, 3);
    Texture texture;
    ASSERT_TRUE(load_image_from_memory(texture, "rgb.png", Bytes(EncodePng(2, 3, 3, pixels)), true));
    EXPECT_EQ(texture.bpp, 24);
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 3);
    EXPECT_EQ(texture.format, static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(texture.internalFormat, static_cast<GLenum>(GL_RGB8));
    ASSERT_EQ(texture.imageData.size(), pixels.size());
    // With 3 rows, flipped row y is file row 2 - y: rows 0 and 2 swap and row 1 stays.
    for (int y = 0; y < 3; ++y) EXPECT_EQ(RowOf(texture, y), Row(pixels, 2, 3, 2 - y)) << "row " << y;
    EXPECT_THAT(texture.get_image_data_flipped_vertically(), ElementsAreArray(pixels));
    // Loading sets the picture only.
    EXPECT_EQ(texture.name, "Uninitialized");
    EXPECT_EQ(texture.GetId(), 0u);
}

TEST(ImageLoaderTest, WithoutFlipTheTopRowComesFirst) {
    const std::vector<uint8_t> pixels = DistinctPixels(5, 2, 4);
    Texture texture;
    ASSERT_TRUE(load_image_from_memory(texture, "rgba.png", Bytes(EncodePng(5, 2, 4, pixels)), false));
    EXPECT_EQ(texture.bpp, 32);
    EXPECT_EQ(texture.format, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(texture.internalFormat, static_cast<GLenum>(GL_RGBA8));
    EXPECT_THAT(texture.imageData, ElementsAreArray(pixels));
}

TEST(ImageLoaderTest, BmpAndHdrDecodeToo) {
    const std::vector<uint8_t> pixels = DistinctPixels(3, 2, 3);
    Texture bmp;
    load_image_from_memory(bmp, "image.bmp", Bytes(EncodeBmp(3, 2, 3, pixels)), false);
    EXPECT_THAT(bmp.imageData, ElementsAreArray(pixels));

    // 0 and 1 survive the conversion of HDR to 8 bits exactly.
    const std::vector<float> radiance = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    Texture hdr;
    load_image_from_memory(hdr, "sky.hdr", Bytes(EncodeHdr(2, 2, 3, radiance)), false);
    EXPECT_EQ(hdr.bpp, 24);
    // Radiance 1 maps to 255 and 0 to 0, so the expected bytes are exact.
    EXPECT_THAT(hdr.imageData, ElementsAreArray<uint8_t>({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
}

TEST(ImageLoaderTest, FlippedCopyKeepsTheMiddleRowAndASingleRow) {
    Texture odd;
    odd.width = 1;
    odd.height = 3;
    odd.bpp = 32;
    // One pixel of 4 bytes per row; reversing 3 rows swaps the first and last and keeps the
    // middle.
    odd.imageData = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    EXPECT_THAT(odd.get_image_data_flipped_vertically(),
                ElementsAreArray<uint8_t>({3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
    Texture single;
    single.width = 2;
    single.height = 1;
    single.bpp = 24;
    single.imageData = {1, 2, 3, 4, 5, 6};
    // With one row, the flipped copy equals the original.
    EXPECT_EQ(single.get_image_data_flipped_vertically(), single.imageData);
}

TEST(ImageLoaderTest, FilesComeThroughTheAssetReads) {
    ScopedLooseAssets assets;
    ScopedWorkDir dir;
    const std::vector<uint8_t> pixels = DistinctPixels(4, 4, 4);
    dir.Write("images/tile.png", EncodePng(4, 4, 4, pixels));
    Texture texture;
    ASSERT_TRUE(load_image_file(texture, "images/tile.png", false));
    EXPECT_THAT(texture.imageData, ElementsAreArray(pixels));
    // A missing file throws std::runtime_error rather than ending the run.
    EXPECT_THROW(load_image_file(texture, "images/missing.png", false), std::runtime_error);
}

struct UndecodableCase {
    const char* label;
    std::string bytes;
    std::string message;
};

TEST(ImageLoaderDeathTest, UndecodableImagesEndTheRunWithTheirReason) {
    // Every case loads under the name grey.png, so each expected message names that file.
    std::vector<UndecodableCase> cases = {
        {"grey", EncodePng(2, 2, 1, {1, 2, 3, 4}), "Unexpected number of channels (1) in file grey.png"},
        {"grey and alpha", EncodePng(1, 2, 2, {1, 2, 3, 4}), "Unexpected number of channels (2) in file grey.png"},
        {"not an image", "certainly not a picture",
         "Failed to load image grey.png\nFailure reason: unknown image type"},
    };
    // The first 40 bytes of a valid PNG; the reason comes from stb itself, so its wording is not
    // written into the test.
    const std::string truncated = EncodePng(4, 4, 3, DistinctPixels(4, 4, 3)).substr(0, 40);
    const std::string reason = DecoderReason(truncated);
    ASSERT_FALSE(reason.empty());
    cases.push_back({"truncated", truncated, "Failed to load image grey.png\nFailure reason: " + reason});
    for (const UndecodableCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EXIT(
            {
                PrepareWitness();
                Texture texture;
                load_image_from_memory(texture, "grey.png", Bytes(c.bytes), true);
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kLoader, c.message)));
    }
}

TEST(ImageLoaderDeathTest, SixteenBitsPerChannelAreRefused) {
    ScopedLooseAssets assets;
    ScopedWorkDir dir;
    // A fixture with 16 bits per channel, copied in because the support encoders are only used
    // here for 8-bit output.
    dir.CopyFixture("texture/rgb16.png", "rgb16.png");
    EXPECT_EXIT(
        {
            PrepareWitness();
            Texture texture;
            load_image_file(texture, "rgb16.png", true);
        },
        ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kLoader, "HDR 16 bit image not supported yet")));
}

}  // namespace
