// The generated music of "GLIMT 2019", read the way production 6 reads it: its description through
// Music, the stream through the audio layer, the note data through the MIDI reader. The note data's
// tempo (130) replaces the production table's 75, and the cube scene reads note track 1 every
// frame: it ends the run when that track gives fewer than two values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/production_music_fixture.h"
#include "util/music/music.h"

namespace {

constexpr int32_t kGlimt2019 = 6;
constexpr double kRate = 44100.0;
constexpr double kTempo = 130.0;
constexpr double kSongBeats = 368.0;
constexpr uint32_t kCubeTrack = 1;
constexpr size_t kPulse = 0;
constexpr size_t kFlash = 1;

struct Span {
    double from;
    double to;
};

// The first main part, the second, and the second's peak with the doubled lead.
constexpr Span kMainParts[] = {{64, 128}, {192, 256}, {256, 320}};
constexpr Span kDrops[] = {{64, 128}, {192, 256}};
constexpr Span kPeak{256, 320};

class Glimt2019MusicTest : public ProductionMusicTest {
protected:
    Glimt2019MusicTest() : ProductionMusicTest(kGlimt2019, {"glimt2019.xml"}, {"glimt2019.mp3", "glimt2019.mid"}) {}
};

TEST_F(Glimt2019MusicTest, NoteDataTempoDrivesTheClockOnQuarterNotes) {
    EXPECT_EQ(GetRunSettings().music_path, "data/music/glimt2019.xml");
    EXPECT_EQ(GetRunSettings().bpm, 75.0f) << "the table's tempo is only the fallback";
    EXPECT_EQ(_music->_bpm, kTempo);
    EXPECT_EQ(_music->_wave_format.nSamplesPerSec, 44100u);
    EXPECT_EQ(_music->_wave_format.nChannels, 2);
    EXPECT_EQ(_music->_wave_format.wBitsPerSample, 16);

    for (double seconds : {0.5, 29.5, 88.6, 160.0}) {
        _music->SetPositionSeconds(seconds);
        EXPECT_FLOAT_EQ(_music->GetBeat(), static_cast<float>(seconds * kTempo / 60.0)) << seconds << " s";
    }

    // The song is its arrangement's length, and every note lies within it.
    const double length_beats = _music->GetLengthSeconds() / 60.0 * _music->_bpm;
    EXPECT_NEAR(length_beats, kSongBeats, 0.5);
    EXPECT_GT(LastEventBeat(), kSongBeats - 24.0);
    EXPECT_LE(LastEventBeat(), length_beats);
}

TEST_F(Glimt2019MusicTest, FiveNamedTracksAndTheCubeTrackStartsWithKickAndOpenHat) {
    const std::vector<std::string> names{"Bass", "Drums", "Lead", "Pads", "FX"};
    ASSERT_EQ(_music->GetNumTracks(), names.size());
    for (uint32_t track = 0; track < names.size(); ++track) {
        EXPECT_EQ(_music->GetTrackName(track), names[track]);
        EXPECT_GE(_music->GetTrackKeys(track).size(), 3u) << names[track];
    }
    const std::vector<uint8_t> keys = _music->GetTrackKeys(kCubeTrack);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(keys.begin(), keys.begin() + 2), (std::vector<uint8_t>{36, 46}));
}

TEST_F(Glimt2019MusicTest, CubeTrackGivesTwoSmoothValuesAtEveryBeat) {
    // Before the first note, through the whole song at every sixteenth, and after the last note.
    std::vector<double> beats{-1.0, 0.0};
    for (double beat = 0.03; beat < kSongBeats + 16.0; beat += 0.25) beats.push_back(beat);
    for (double beat : beats) {
        const std::vector<float> values = _music->GetNoteValues(kCubeTrack, beat);
        ASSERT_GE(values.size(), 2u) << "beat " << beat;
        for (float value : values) {
            ASSERT_GE(value, 0.0f) << "beat " << beat;
            ASSERT_LE(value, 1.0f) << "beat " << beat;
        }
    }
}

TEST_F(Glimt2019MusicTest, KickPulsesAndOpenHatFlashesWithinTheBeat) {
    struct Case {
        const char* name;
        size_t record;
    };
    for (const Case& c : {Case{"kick", kPulse}, Case{"open hat", kFlash}}) {
        const std::vector<double> presses = RecordPresses(kCubeTrack, c.record);
        int pulses = 0;
        for (size_t i = 0; i + 1 < presses.size(); ++i) {
            if (presses[i + 1] - presses[i] < 1.0) continue;
            const double hit = presses[i];
            // Full just after the hit, part way down a fifth of a beat on, dark by the half beat.
            ASSERT_GT(_music->GetNoteValues(kCubeTrack, hit + 0.02).at(c.record), 0.8f) << c.name << " at " << hit;
            const float falling = _music->GetNoteValues(kCubeTrack, hit + 0.2).at(c.record);
            ASSERT_GT(falling, 0.02f) << c.name << " at " << hit;
            ASSERT_LT(falling, 0.7f) << c.name << " at " << hit;
            ASSERT_EQ(_music->GetNoteValues(kCubeTrack, hit + 0.5).at(c.record), 0.0f) << c.name << " at " << hit;
            ++pulses;
        }
        EXPECT_GT(pulses, 200) << c.name;
        for (Span main : kMainParts) {
            const auto inside = std::count_if(presses.begin(), presses.end(),
                                              [main](double b) { return b >= main.from && b < main.to; });
            EXPECT_EQ(inside, static_cast<long>(main.to - main.from)) << c.name << " once a beat from " << main.from;
        }
    }
}

TEST_F(Glimt2019MusicTest, SectionsKeepTheirLevelsAndTheMixItsBalance) {
    ASSERT_NO_FATAL_FAILURE(ExpectWholeSongNearFullScale(kSongBeats));

    const double main1 = RmsDb(64, 128);
    EXPECT_LT(main1, -9.0);
    for (Span main : kDrops) {
        SCOPED_TRACE(main.from);
        ExpectBalancedSection(main.from, main.to, main1, 1.5, 0.52, 0.006);
    }
    // The peak stands above the drops; how far is checked with the loudness below.
    ExpectBalancedSection(kPeak.from, kPeak.to, main1 + 2.5, 1.5, 0.52, 0.006);
    EXPECT_LT(RmsDb(0, 32), main1 - 3.0) << "the intro starts quietly";
    EXPECT_LT(RmsDb(128, 160), main1 - 3.0) << "the break drops back";
    EXPECT_GT(RmsDb(128, 160), main1 - 15.0) << "the break still plays";
    for (double gap : {63.5, 191.5}) EXPECT_LT(RmsDb(gap + 0.05, gap + 0.5), -50.0) << "silence at " << gap;
    EXPECT_LT(RmsDb(kSongBeats - 2.0, kSongBeats), -40.0) << "the end rings out";
}

TEST_F(Glimt2019MusicTest, PeakLiftsOverBothDropsAndShinesBrighter) {
    const double peak = LoudnessLufs(kPeak.from, kPeak.to);
    const double presence = BandShare(kPeak.from, kPeak.to, 2000.0, 6000.0);
    for (Span drop : kDrops) {
        SCOPED_TRACE(drop.from);
        EXPECT_GE(peak, LoudnessLufs(drop.from, drop.to) + 2.0);
        EXPECT_GT(presence, 1.5 * BandShare(drop.from, drop.to, 2000.0, 6000.0));
    }
}

TEST_F(Glimt2019MusicTest, QuietPartsAreNotAllBoom) {
    // Without the drops' full groove the kick and the sub would take over the thinner parts; the
    // pads, the arpeggio and the hats must carry them.
    struct Part {
        const char* name;
        Span span;
    };
    for (const Part& part : {Part{"intro", {0, 32}}, Part{"build-up", {32, 63.5}}, Part{"second build", {160, 191.5}},
                             Part{"outro", {320, 352}}}) {
        EXPECT_LT(EnergyShare(part.span.from, part.span.to, 120.0, true), 0.56) << part.name;
    }
    EXPECT_GT(BandShare(0, kSongBeats, 2000.0, 6000.0), 0.04) << "the whole song's presence";
}

TEST_F(Glimt2019MusicTest, KicksSoundWhereTheirNotesStart) {
    // The song's start and both main parts come out of silence: the audio's onset there must be
    // the kick of the note data.
    const std::vector<double> kicks = RecordPresses(kCubeTrack, kPulse);
    for (double beat : {0.0, 64.0, 192.0}) {
        ASSERT_TRUE(std::find(kicks.begin(), kicks.end(), beat) != kicks.end()) << beat;
        const auto expected = static_cast<long>(FrameAt(beat));
        const float loudest = LoudestAfter(expected);
        ASSERT_GT(loudest, 0.2f) << "beat " << beat;
        const long onset = FirstFrameAbove(expected, 0.1f * loudest);
        EXPECT_LE(std::labs(onset - expected), static_cast<long>(0.005 * kRate)) << "beat " << beat;
    }
}

}  // namespace
