#include "scenes/scene_qxstrain/fft_snapshots.h"

#include <gtest/gtest.h>

#include "quellsystem/quellsystem.h"
#include "util/music/music.h"

namespace {

using qxstrain::fft_snapshot_count;

TEST(QXSTrainFftSnapshotsTest, OneEntryPerSixteenthOfABeatOverTheSongPlusOne) {
    struct Case {
        double seconds;
        double bpm;
        size_t count;
    };
    const Case cases[] = {
        {0.0, 140.0, 1},
        // 37.33 sixteenths: the fraction is cut.
        {1.0, 140.0, 38},
        {2.0, 140.0, 75},
        // Three and four minutes: the second is the 35 MiB a long song costs.
        {180.0, 140.0, 6721},
        {240.0, 140.0, 8961},
        // Exactly a whole number of sixteenths: 60 s at 60 BPM is 960 of them.
        {60.0, 60.0, 961},
    };
    for (const Case& c : cases) EXPECT_EQ(fft_snapshot_count(c.seconds, c.bpm), c.count) << c.seconds << " s";
}

TEST(QXSTrainFftSnapshotsTest, TheSilentClockGetsAnEmptyTableNotGigabytes) {
    CreateRunSettings(0, 0);
    Music music;
    music._bpm = 140.0;
    ASSERT_TRUE(music.IsSilentClock());
    // What the formula would ask for: 3.7 million entries of 4 KiB, about 14 GiB.
    ASSERT_GT(fft_snapshot_count(music.GetLengthSeconds(), music._bpm), size_t{3'700'000});
    EXPECT_TRUE(qxstrain::take_fft_snapshots(music).empty());
}

}  // namespace
