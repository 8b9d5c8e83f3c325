#include "scenes/avi_dump.h"

#include <gtest/gtest.h>

namespace {

TEST(AviDumpTest, EachFrameCarriesAThirtiethOfASecondAndNothingPastTheSongsEnd) {
    // Ten seconds at 44100 Hz stereo: 2940 values (1470 sample frames) per video frame.
    constexpr uint64_t kTotal = 10 * 44100 * 2;
    constexpr uint32_t kPerFrame = 2 * 44100 / 30;
    ASSERT_EQ(kPerFrame, 2940u);
    const struct {
        uint32_t frame;
        uint64_t total;
        uint64_t first;
        uint32_t count;
    } cases[] = {
        {0, kTotal, 0, 2940},
        {1, kTotal, 2940, 2940},
        {299, kTotal, 879060, 2940},  // the last full block
        {300, kTotal, 882000, 0},     // nothing left: empty, not a wrapped count
        {301, kTotal, 884940, 0},
        {300, kTotal + 7, 882000, 7},  // the rest of a song that ends within the frame
        {0, 0, 0, 0},                  // no song at all
    };
    for (const auto& c : cases) {
        const AviAudioBlock block = avi_audio_block(kPerFrame, c.frame, c.total);
        EXPECT_EQ(block.first, c.first) << c.frame;
        EXPECT_EQ(block.count, c.count) << c.frame;
    }
}

}  // namespace
