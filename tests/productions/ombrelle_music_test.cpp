// The generated music of "ombrelle", read the way production 5 reads it: its description through
// Music, the stream through the audio layer, the note data through the MIDI reader. One show beat
// is a sixteenth note of the 166.5 BPM track, so the show's clock runs at 666 beats per minute.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/production_music_fixture.h"
#include "util/music/modulators/lfo.h"
#include "util/music/music.h"

namespace {

constexpr int32_t kOmbrelle = 5;
constexpr double kRate = 44100.0;
constexpr double kTempo = 666.0;
constexpr double kSongBeats = 1856.0;
constexpr uint32_t kDrums = 0;
constexpr uint32_t kBass = 1;
constexpr uint32_t kPads = 2;
constexpr uint8_t kKick = 36;

// The shipped description and its sweep template beside the generated stream and note data, and
// the music of production 5 loaded from them.
class OmbrelleMusicTest : public ProductionMusicTest {
protected:
    OmbrelleMusicTest()
        : ProductionMusicTest(kOmbrelle, {"ombrelle.xml", "ombrelle_sweep.xml"}, {"ombrelle.mp3", "ombrelle.mid"}) {}

    // The presses of a key, in beats.
    std::vector<double> Presses(uint32_t track, uint8_t key) const {
        const std::vector<uint8_t> keys = _music->GetTrackKeys(track);
        return RecordPresses(track, static_cast<size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin()));
    }
};

TEST_F(OmbrelleMusicTest, NoteDataTempoDrivesTheClockAtSixteenthNotes) {
    EXPECT_EQ(GetRunSettings().music_path, "data/music/ombrelle.xml");
    EXPECT_EQ(_music->_bpm, kTempo);
    EXPECT_EQ(_music->_wave_format.nSamplesPerSec, 44100u);
    EXPECT_EQ(_music->_wave_format.nChannels, 2);
    EXPECT_EQ(_music->_wave_format.wBitsPerSample, 16);

    for (double seconds : {0.5, 30.0, 100.0, 160.0}) {
        _music->SetPositionSeconds(seconds);
        EXPECT_FLOAT_EQ(_music->GetBeat(), static_cast<float>(seconds * kTempo / 60.0)) << seconds << " s";
    }

    // The song is its arrangement's length, and every note lies within it.
    const double length_beats = _music->GetLengthSeconds() / 60.0 * _music->_bpm;
    EXPECT_NEAR(length_beats, kSongBeats, 0.5);
    const double last_event = LastEventBeat();
    EXPECT_GT(last_event, kSongBeats - 16.0);
    EXPECT_LE(last_event, length_beats);
}

TEST_F(OmbrelleMusicTest, FiveNamedTracksWithAHandfulOfKeysEach) {
    const std::vector<std::string> names{"Drums", "Bass", "Pads", "Lead", "FX"};
    ASSERT_EQ(_music->GetNumTracks(), names.size());
    for (uint32_t track = 0; track < names.size(); ++track) {
        EXPECT_EQ(_music->GetTrackName(track), names[track]);
        EXPECT_GE(_music->GetNumTrackNotes(track), 2u) << names[track];
        const std::vector<uint8_t> keys = _music->GetTrackKeys(track);
        EXPECT_GE(keys.size(), 3u) << names[track];
        EXPECT_LE(keys.size(), 8u) << names[track];
    }
    const std::vector<uint8_t> drums = _music->GetTrackKeys(kDrums);
    EXPECT_EQ(std::set<uint8_t>(drums.begin(), drums.end()), (std::set<uint8_t>{36, 38, 42, 46, 49}));
}

TEST_F(OmbrelleMusicTest, ModulatorsFollowTheKnobTheHitsAndTheChords) {
    // The bass sweep's pace follows the filter knob: a bar while it opens in the build-up, half a
    // bar in the first main part's dip, a quarter note in the second main part.
    const auto& sweep = dynamic_cast<const LFO&>(*_music->_note_data->_tracks[kBass]._modulators.at(1));
    for (auto [beat, period] : {std::pair{296.0, 16.0}, {330.0, 8.0}, {700.0, 8.0}, {1300.0, 4.0}, {300.0, 16.0}}) {
        _music->GetNoteValues(kBass, beat);
        EXPECT_EQ(sweep._period, period) << "beat " << beat;
    }

    // A kick lights its key just after it lands and has faded before the next one.
    const std::vector<uint8_t> keys = _music->GetTrackKeys(kDrums);
    const size_t kick = static_cast<size_t>(std::find(keys.begin(), keys.end(), kKick) - keys.begin());
    EXPECT_GT(_music->GetNoteValues(kDrums, 512.2).at(kick), 0.5f);
    EXPECT_LT(_music->GetNoteValues(kDrums, 521.9).at(kick), 0.05f);

    // A held chord shows one key at a time, moving on every two beats.
    size_t previous = keys.size();
    for (double beat = 1024.5; beat < 1040.0; beat += 2.0) {
        const std::vector<float> values = _music->GetNoteValues(kPads, beat);
        ASSERT_EQ(std::count_if(values.begin(), values.end(), [](float v) { return v > 0.0f; }), 1) << beat;
        const size_t lit = static_cast<size_t>(
            std::find_if(values.begin(), values.end(), [](float v) { return v > 0.0f; }) - values.begin());
        EXPECT_NE(lit, previous) << "beat " << beat;
        previous = lit;
    }
}

TEST_F(OmbrelleMusicTest, SectionsKeepTheirLevelsUnderTheCeiling) {
    ASSERT_NO_FATAL_FAILURE(ExpectWholeSongNearFullScale(kSongBeats));

    const double main1 = RmsDb(512, 1008);
    const double main2 = RmsDb(1280, 1648);
    EXPECT_LT(main1, -9.0);
    EXPECT_NEAR(main2, main1, 2.0);
    EXPECT_LT(RmsDb(0, 128), main1 - 6.0) << "the intro starts quietly";
    EXPECT_LT(RmsDb(1024, 1152), main1 - 2.0) << "the break drops back";
    EXPECT_GT(RmsDb(1024, 1152), main1 - 12.0) << "the break still plays";
    for (double gap : {504.0, 1272.0}) EXPECT_LT(RmsDb(gap + 0.5, gap + 8.0), -50.0) << "silence at " << gap;
    EXPECT_LT(RmsDb(kSongBeats - 4.0, kSongBeats), -40.0) << "the end rings out";
}

TEST_F(OmbrelleMusicTest, DropsLiftOverTheBodyOfTheirBuildUps) {
    // (body of the build-up, its riser and silence left out; the drop's first phrase)
    const struct {
        double body_from, body_to, drop_from, drop_to;
    } drops[] = {{384, 440, 512, 640}, {1152, 1208, 1280, 1408}};
    for (const auto& d : drops) {
        EXPECT_GE(LoudnessLufs(d.drop_from, d.drop_to) - LoudnessLufs(d.body_from, d.body_to), 2.0)
            << "the drop at " << d.drop_from;
    }
}

TEST_F(OmbrelleMusicTest, KicksSoundWhereTheirNotesStart) {
    // Both main parts come out of silence: the audio's onset there must be the kick of the note data.
    const std::vector<double> kicks = Presses(kDrums, kKick);
    for (double beat : {512.0, 1280.0}) {
        ASSERT_TRUE(std::find(kicks.begin(), kicks.end(), beat) != kicks.end()) << beat;
        const auto expected = static_cast<long>(FrameAt(beat));
        const float loudest = LoudestAfter(expected);
        ASSERT_GT(loudest, 0.3f) << "beat " << beat;
        const long onset = FirstFrameAbove(expected, 0.1f * loudest);
        EXPECT_LE(std::labs(onset - expected), static_cast<long>(0.005 * kRate)) << "beat " << beat;
    }
}

}  // namespace
