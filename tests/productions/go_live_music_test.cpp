// The generated music of "Go Live", read the way the production reads it: its description through
// Music, the stream through the audio layer, the note data through the MIDI reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/production_music_fixture.h"
#include "util/music/modulators/lfo.h"
#include "util/music/music.h"

namespace {

constexpr int32_t kGoLive = 9;
constexpr double kRate = 44100.0;
constexpr uint32_t kDrums = 0;
constexpr uint32_t kAcid = 1;
constexpr uint32_t kPads = 2;
// The last shot of the saucers' schedule and the shortest outro worth the name.
constexpr double kLastShotBeat = 348.0;
constexpr double kOutroBeats = 16.0;

constexpr double kSongBeats = 388.0;

struct Span {
    double from;
    double to;
    const char* name;
};
// Where every part plays: the groove, the first drop, the second build and the second drop.
constexpr Span kFullSections[] = {
    {32, 64, "groove"}, {96, 164, "drop 1"}, {228, 291, "second build"}, {292, 348, "drop 2"}};
constexpr Span kDrops[] = {{96, 164, "drop 1"}, {292, 348, "drop 2"}};

// The shipped description and its cutoff template beside the generated stream and note data, and
// the music of production 9 loaded from them.
class GoLiveMusicTest : public ProductionMusicTest {
protected:
    GoLiveMusicTest()
        : ProductionMusicTest(kGoLive, {"glimt_2022_acid.xml", "glimt_2022_acid_cutoff.xml"},
                              {"glimt_2022_acid.mp3", "glimt_2022_acid.mid"}) {}

    double SecondsAt(double beat) const { return beat * 60.0 / _music->_bpm; }
};

TEST_F(GoLiveMusicTest, TempoGridAndLengthFitTheShow) {
    EXPECT_EQ(GetRunSettings().music_path, "data/music/glimt_2022_acid.xml");
    EXPECT_EQ(_music->_bpm, 75.0);
    EXPECT_EQ(_music->_wave_format.nSamplesPerSec, 44100u);
    EXPECT_EQ(_music->_wave_format.nChannels, 2);
    EXPECT_EQ(_music->_wave_format.wBitsPerSample, 16);

    // The clock of the stream lands on the beats of the note data: a kick at a drop is a kick at
    // that beat of GetBeat.
    for (double beat : {96.0, 292.0, 348.0}) {
        const std::vector<double> kicks = RecordPresses(kDrums, 0);
        ASSERT_TRUE(std::find(kicks.begin(), kicks.end(), beat) != kicks.end()) << beat;
        _music->SetPositionSeconds(SecondsAt(beat));
        EXPECT_FLOAT_EQ(_music->GetBeat(), static_cast<float>(beat));
    }

    const double length_beats = _music->GetLengthSeconds() / 60.0 * _music->_bpm;
    EXPECT_GT(length_beats, kLastShotBeat + kOutroBeats);
    EXPECT_LE(LastEventBeat(), length_beats);
}

TEST_F(GoLiveMusicTest, FirstNoteTrackPulsesOnThreeKeysAndTheCubeKey) {
    ASSERT_GE(_music->GetNumTracks(), 3u);
    EXPECT_EQ(_music->GetTrackName(kDrums), "Drums");
    ASSERT_GE(_music->GetNumTrackNotes(kDrums), 3u);
    // Kick, clap (also the cube formation's key) and open hat, in the order they first sound.
    const std::vector<uint8_t> keys = _music->GetTrackKeys(kDrums);
    EXPECT_EQ(std::vector<uint8_t>(keys.begin(), keys.begin() + 3), (std::vector<uint8_t>{36, 39, 46}));

    // Each of the three lights up just after its hits and has gone dark before the next one, in
    // both drops and in the groove between them.
    for (size_t record = 0; record < 3; ++record) {
        const std::vector<double> presses = RecordPresses(kDrums, record);
        int pulses = 0;
        for (size_t i = 0; i + 1 < presses.size(); ++i) {
            const double gap = presses[i + 1] - presses[i];
            if (gap < 0.5) continue;
            const std::vector<float> lit = _music->GetNoteValues(kDrums, presses[i] + 0.02);
            const std::vector<float> dark = _music->GetNoteValues(kDrums, presses[i + 1] - 0.01);
            ASSERT_GT(lit.at(record), 0.5f) << "record " << record << " at beat " << presses[i];
            ASSERT_EQ(dark.at(record), 0.0f) << "record " << record << " before beat " << presses[i + 1];
            ++pulses;
        }
        EXPECT_GT(pulses, 100) << "record " << record;
        EXPECT_TRUE(std::any_of(presses.begin(), presses.end(), [](double b) { return b >= 96 && b < 164; }));
        EXPECT_TRUE(std::any_of(presses.begin(), presses.end(), [](double b) { return b >= 292 && b < 348; }));
    }
    EXPECT_EQ(_music->GetNoteValues(kDrums, 170.0), std::vector<float>(keys.size(), 0.0f)) << "the break is dark";
}

TEST_F(GoLiveMusicTest, ModulatorsMoveTheBassAndThePadValues) {
    EXPECT_EQ(_music->GetTrackName(kAcid), "Acid");
    EXPECT_EQ(_music->GetTrackName(kPads), "Pads");

    // The cutoff knob sets the bass wobble: slow while the filter is closed in the intro, fast at
    // the top of the first build-up.
    const auto& wobble = dynamic_cast<const LFO&>(*_music->_note_data->_tracks[kAcid]._modulators.at(0));
    _music->GetNoteValues(kAcid, 94.0);
    EXPECT_EQ(wobble._period, 0.125);
    _music->GetNoteValues(kAcid, 20.0);
    EXPECT_EQ(wobble._period, 0.5);
    _music->GetNoteValues(kAcid, 60.0);
    EXPECT_EQ(wobble._period, 0.25);

    // A held pad chord shows one key at a time, and the key moves on every half beat.
    std::vector<size_t> lit_keys;
    for (double beat = 168.1; beat < 172.0; beat += 0.5) {
        const std::vector<float> values = _music->GetNoteValues(kPads, beat);
        const auto lit = std::count_if(values.begin(), values.end(), [](float v) { return v > 0.0f; });
        ASSERT_EQ(lit, 1) << "beat " << beat;
        lit_keys.push_back(static_cast<size_t>(
            std::find_if(values.begin(), values.end(), [](float v) { return v > 0.0f; }) - values.begin()));
    }
    for (size_t i = 1; i < lit_keys.size(); ++i) EXPECT_NE(lit_keys[i], lit_keys[i - 1]) << "step " << i;
}

TEST_F(GoLiveMusicTest, AudioPeaksBelowMinusOneDecibelWithoutOffset) {
    const std::vector<float>& song = _music->_song_float;
    ASSERT_EQ(song.size(), _music->_sample_count);
    ExpectMasterNearFullScaleWithoutOffset();
}

TEST_F(GoLiveMusicTest, FullSectionsKeepTheirLevelsAndTheMixItsBalance) {
    ASSERT_NO_FATAL_FAILURE(ExpectWholeSongNearFullScale(kSongBeats));
    const double drop = RmsDb(96, 164);
    EXPECT_LT(drop, -9.0);
    for (Span span : kFullSections) {
        SCOPED_TRACE(span.name);
        ExpectBalancedSection(span.from, span.to, drop, 3.0, 0.58, 0.01);
    }
    EXPECT_LT(RmsDb(164, 196), drop - 1.0) << "the break drops back";
    EXPECT_LT(RmsDb(kSongBeats - 2.0, kSongBeats), -40.0) << "the last chord rings out";
}

TEST_F(GoLiveMusicTest, DropsAreBrightAndLoudWithoutPushingThePeaks) {
    for (Span span : kDrops) {
        SCOPED_TRACE(span.name);
        // The acid line's resonant sweeps and the claps carry the presence, the hats the air.
        EXPECT_GT(BandShare(span.from, span.to, 1500.0, 6000.0), 0.1);
        EXPECT_GT(EnergyShare(span.from, span.to, 5000.0, false), 0.04);
        EXPECT_LT(EnergyShare(span.from, span.to, 120.0, true), 0.45) << "the kick and the sub in proportion";
        // As loud as a dance track is mastered, and the loudest peaks still under -1 dBFS.
        EXPECT_NEAR(LoudnessLufs(span.from, span.to), -10.5, 2.0);
        EXPECT_LE(PeakDb(span.from, span.to), -1.0);
    }
}

TEST_F(GoLiveMusicTest, KicksSoundWhereTheirNotesStart) {
    // The song's start and the two drops come out of silence: the audio's onset must be the kick.
    const std::vector<double> kicks = RecordPresses(kDrums, 0);
    for (double beat : {0.0, 96.0, 292.0}) {
        ASSERT_TRUE(std::find(kicks.begin(), kicks.end(), beat) != kicks.end()) << beat;
        const auto expected = static_cast<long>(std::lround(SecondsAt(beat) * kRate));
        const float loudest = LoudestAfter(expected);
        // The kick sits under the bass line and the hats, not over them: a fifth of full scale.
        ASSERT_GT(loudest, 0.2f) << "beat " << beat;
        const long onset = FirstFrameAbove(expected, 0.1f * loudest);
        EXPECT_LE(std::labs(onset - expected), static_cast<long>(0.005 * kRate)) << "beat " << beat;
    }
}

}  // namespace
