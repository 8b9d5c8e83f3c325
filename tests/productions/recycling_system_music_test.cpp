// The generated music of "Quelmark Recycling System", read the way production 7 reads it: its
// description through Music, the stream through the audio layer, the note data through the MIDI
// reader. The note data's tempo (140) and the production table's agree, the table's beat offset
// shifts the show's clock, and the keyboard act reads track 14 of at least 15: its keys must all
// be on the keyboard (note n lights key n - 48, 61 keys), or the act ends the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/production_music_fixture.h"
#include "util/music/music.h"

namespace {

constexpr int32_t kRecyclingSystem = 7;
constexpr double kRate = 44100.0;
constexpr double kTempo = 140.0;
constexpr double kBeatOffset = -0.04;
constexpr double kSongBeats = 448.0;
constexpr uint32_t kKeyboardTrack = 14;
constexpr uint32_t kKickTrack = 0;
constexpr uint32_t kFxTrack = 13;
constexpr uint8_t kCrash = 49;
constexpr uint8_t kImpact = 24;

struct Span {
    double from;
    double to;
    const char* name;
};

// The sections of the ride.
constexpr Span kSections[] = {{0, 32, "station"},     {32, 64, "departure"}, {64, 128, "groove"},
                              {128, 192, "circus"},   {192, 256, "solo"},    {256, 288, "break"},
                              {288, 352, "laser"},    {352, 416, "plant"},   {416, 448, "outro"}};
// The full grooves: the spectrum groove, the circus, the solo, the laser drop and the plant.
constexpr Span kGrooves[] = {{64, 128, "groove"}, {128, 192, "circus"}, {192, 256, "solo"},
                             {288, 352, "laser"}, {352, 416, "plant"}};

class RecyclingSystemMusicTest : public ProductionMusicTest {
protected:
    RecyclingSystemMusicTest()
        : ProductionMusicTest(kRecyclingSystem, {"tindrel2020.xml"}, {"tindrel2020.mp3", "tindrel2020.mid"}) {}

    // Where the audio's onset lies against the frame of a beat whose note starts out of quiet and
    // reaches at least a level.
    long OnsetOffset(double beat, float level) const {
        const auto expected = static_cast<long>(FrameAt(beat));
        const float loudest = LoudestAfter(expected);
        EXPECT_GT(loudest, level) << "beat " << beat;
        return FirstFrameAbove(expected, 0.1f * loudest) - expected;
    }
};

TEST_F(RecyclingSystemMusicTest, NoteDataTempoAgreesWithTheTableAndTheOffsetShiftsTheShow) {
    EXPECT_EQ(GetRunSettings().music_path, "data/music/tindrel2020.xml");
    EXPECT_EQ(GetRunSettings().bpm, 140.0f);
    EXPECT_EQ(_music->_bpm, kTempo);
    EXPECT_DOUBLE_EQ(_music->_beat_offset, static_cast<double>(-0.04f));
    EXPECT_EQ(_music->_wave_format.nSamplesPerSec, 44100u);
    EXPECT_EQ(_music->_wave_format.nChannels, 2);
    EXPECT_EQ(_music->_wave_format.wBitsPerSample, 16);

    // The song starts on its first downbeat: the show's beat 0 comes 17 ms into the stream.
    for (double seconds : {0.0, -kBeatOffset * 60.0 / kTempo, 0.5, 48.0, 120.3, 189.0}) {
        _music->SetPositionSeconds(seconds);
        EXPECT_NEAR(_music->GetBeat(), seconds * kTempo / 60.0 + kBeatOffset, 1e-4) << seconds << " s";
    }

    // 448 beats, 3 min 12 s: the last bells ring to 446 and the song fades out by 448.
    const double length_beats = _music->GetLengthSeconds() / 60.0 * _music->_bpm;
    EXPECT_NEAR(length_beats, kSongBeats, 0.05);
    EXPECT_EQ(LastEventBeat(), 446.0);
}

TEST_F(RecyclingSystemMusicTest, SixteenNamedTracksWithTheKeyboardOnTrackFourteen) {
    const std::vector<std::string> names{"Kick", "Snare", "Hats",   "Bass", "Chords", "Arp",  "Whistle", "Clanks",
                                         "Ticks", "Laser", "Tuba", "Glock", "Perc",  "FX",  "Keys",    "Brass"};
    ASSERT_EQ(_music->GetNumTracks(), names.size());
    for (uint32_t track = 0; track < names.size(); ++track) EXPECT_EQ(_music->GetTrackName(track), names[track]);

    // Every key of track 14 lights one of the keyboard's 61 keys; the lead lives in the middle two
    // octaves.
    const std::vector<uint8_t> keys = _music->GetTrackKeys(kKeyboardTrack);
    ASSERT_EQ(keys, TrackKeys(kKeyboardTrack));
    ASSERT_FALSE(keys.empty());
    size_t presses = 0, middle = 0;
    for (size_t record = 0; record < keys.size(); ++record) {
        EXPECT_GE(keys[record], 48) << "below the keyboard";
        EXPECT_LE(keys[record], 108) << "above the keyboard";
        const size_t count = RecordPresses(kKeyboardTrack, record).size();
        presses += count;
        if (keys[record] >= 60 && keys[record] <= 84) middle += count;
    }
    EXPECT_GE(middle, presses * 9 / 10);

    // What the act does every frame: one value per key, each written to key n - 48.
    for (double beat = kBeatOffset; beat < kSongBeats + 4.0; beat += 1.0 / 32.0) {
        const std::vector<float> values = _music->GetNoteValues(kKeyboardTrack, beat);
        ASSERT_EQ(values.size(), _music->GetTrackKeys(kKeyboardTrack).size()) << "at beat " << beat;
    }

    // The keyboard plays in every section, so the act has a lead to show wherever it is switched on.
    std::vector<int> per_section(std::size(kSections), 0);
    for (size_t record = 0; record < keys.size(); ++record) {
        for (double beat : RecordPresses(kKeyboardTrack, record)) {
            for (size_t s = 0; s < std::size(kSections); ++s) {
                per_section[s] += beat >= kSections[s].from && beat < kSections[s].to;
            }
        }
    }
    for (size_t s = 0; s < std::size(kSections); ++s) {
        EXPECT_GT(per_section[s], 0) << kSections[s].name;
    }
    EXPECT_GT(per_section[4], 100) << "the solo is the keyboard's busiest part";
}

TEST_F(RecyclingSystemMusicTest, EveryTrackGivesOneSmoothValueFromZeroToOnePerKey) {
    for (uint32_t track = 0; track < _music->GetNumTracks(); ++track) {
        const size_t keys = _music->GetNumTrackNotes(track);
        ASSERT_GT(keys, 0u) << _music->GetTrackName(track);
        int between = 0, samples = 0;
        for (double beat = -1.0; beat < kSongBeats + 8.0; beat += 1.0 / 16.0) {
            const std::vector<float> values = _music->GetNoteValues(track, beat);
            ASSERT_EQ(values.size(), keys) << _music->GetTrackName(track) << " at " << beat;
            for (float value : values) {
                ASSERT_GE(value, 0.0f) << _music->GetTrackName(track) << " at " << beat;
                ASSERT_LE(value, 1.0f) << _music->GetTrackName(track) << " at " << beat;
                between += value > 0.05f && value < 0.95f;
                ++samples;
            }
        }
        // Envelopes, not on and off: a good part of the non-zero values lies on the way up or down.
        EXPECT_GT(between, samples / 400) << _music->GetTrackName(track);
    }
}

TEST_F(RecyclingSystemMusicTest, HitsLandWhereTheShowFollowsThem) {
    EXPECT_EQ(KeyPresses(kFxTrack, kImpact), (std::vector<double>{288, 320, 416}));
    EXPECT_EQ(KeyPresses(kFxTrack, kCrash),
              (std::vector<double>{64, 96, 128, 160, 192, 224, 288, 320, 352, 384, 416}));
    // The laser drop comes out of half a beat of silence and is louder than the charge before it.
    EXPECT_LT(RmsDb(287.55, 287.95), -50.0) << "silence before the drop";
    EXPECT_GT(RmsDb(288, 289), RmsDb(284, 287.5) + 1.5) << "the laser drop";
    // The drop, the groove's first kick and the song's first downbeat (the station chime) sound
    // where their notes start.
    const std::vector<double> kicks = KeyPresses(kKickTrack, 36);
    for (double beat : {64.0, 288.0}) {
        ASSERT_TRUE(std::find(kicks.begin(), kicks.end(), beat) != kicks.end()) << beat;
    }
    EXPECT_LE(std::labs(OnsetOffset(288.0, 0.2f)), static_cast<long>(0.005 * kRate));
    EXPECT_LE(std::labs(OnsetOffset(0.0, 0.08f)), static_cast<long>(0.005 * kRate));
}

TEST_F(RecyclingSystemMusicTest, SectionsKeepTheirLevelsAndTheMixItsBalance) {
    ASSERT_NO_FATAL_FAILURE(ExpectWholeSongNearFullScale(kSongBeats));

    const double groove = RmsDb(64, 128);
    EXPECT_LT(groove, -9.0);
    for (Span span : kGrooves) {
        SCOPED_TRACE(span.name);
        ExpectBalancedSection(span.from, span.to, groove, 2.5, 0.5, 0.01);
    }
    EXPECT_LT(RmsDb(0, 32), groove - 6.0) << "the station is quiet";
    EXPECT_LT(RmsDb(256, 280), groove - 4.0) << "the typewriter break drops back";
    EXPECT_GT(RmsDb(256, 280), groove - 20.0) << "the break still plays";
    EXPECT_LT(RmsDb(440, 444), groove - 6.0) << "the train has left";
    EXPECT_LT(RmsDb(kSongBeats - 0.5, kSongBeats), -45.0) << "the end fades out";
}

}  // namespace
