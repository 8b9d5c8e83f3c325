// The generated loading logo as the loading screen uses it: decoded by the engine's own image
// loader, 16:9, opaque edges that meet the black screen, and a quiet band where the bar runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "util/texture/image_loader.h"
#include "util/texture/texture.h"

namespace {

class QuelmarkLogo : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = std::string(ZORVANE_GENERATED_ROOT) + "/data/common/images/quelmark_logo_16_9.png";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
        ASSERT_TRUE(load_image_from_memory(_logo, "quelmark_logo_16_9.png", bytes, false));
        _channels = _logo.bpp / 8;
    }

    // Row 0 is the top of the picture.
    const uint8_t* Pixel(int x, int y) const { return &_logo.imageData[(static_cast<size_t>(y) * _logo.width + x) * _channels]; }
    int Brightest(int x, int y) const { return *std::max_element(Pixel(x, y), Pixel(x, y) + 3); }

    Texture _logo;
    int _channels = 0;
};

TEST_F(QuelmarkLogo, IsA16By9PictureWithEightBitsPerChannel) {
    EXPECT_TRUE(_logo.bpp == 24 || _logo.bpp == 32);
    EXPECT_EQ(_logo.width * 9, _logo.height * 16);
    // Drawn over a quarter of the picture it still has a pixel per screen pixel at 1920 x 1080.
    EXPECT_GE(_logo.width, 960);
}

TEST_F(QuelmarkLogo, ItsBorderIsTheBlackOfTheClearedScreen) {
    for (int x = 0; x < _logo.width; ++x) {
        EXPECT_EQ(0, Brightest(x, 0)) << x;
        EXPECT_EQ(0, Brightest(x, _logo.height - 1)) << x;
    }
    for (int y = 0; y < _logo.height; ++y) {
        EXPECT_EQ(0, Brightest(0, y)) << y;
        EXPECT_EQ(0, Brightest(_logo.width - 1, y)) << y;
    }
}

TEST_F(QuelmarkLogo, TheBandUnderTheProgressBarStaysDark) {
    // The bar runs from 0.35 to 0.37 of the screen's height, that is from 20 % to 24 % of the
    // logo's height above its bottom edge.
    const int top = static_cast<int>(_logo.height * 0.74);
    const int bottom = static_cast<int>(_logo.height * 0.82);
    int brightest = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < _logo.width; ++x) brightest = std::max(brightest, Brightest(x, y));
    }
    EXPECT_LT(brightest, 48);
}

TEST_F(QuelmarkLogo, CarriesBrightLetteringAndColour) {
    int white = 0;
    int coloured = 0;
    for (int y = 0; y < _logo.height; ++y) {
        for (int x = 0; x < _logo.width; ++x) {
            const uint8_t* p = Pixel(x, y);
            const int high = *std::max_element(p, p + 3);
            const int low = *std::min_element(p, p + 3);
            if (low > 220) ++white;
            if (high > 160 && high - low > 100) ++coloured;
        }
    }
    const int pixels = _logo.width * _logo.height;
    EXPECT_GT(white, pixels / 200);
    EXPECT_GT(coloured, pixels / 100);
}

}  // namespace
