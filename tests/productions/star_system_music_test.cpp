// The generated music of "Quelmark Star System", read the way production 8 reads it: its
// description through Music, the stream through the audio layer, the note data through the MIDI
// reader. The note data's tempo (160) and the production table's agree; the Modulators scene plots
// every note track as a band, so each track carries notes through the song as smooth curves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/production_music_fixture.h"
#include "util/music/music.h"

namespace {

constexpr int32_t kStarSystem = 8;
constexpr double kRate = 44100.0;
constexpr double kTempo = 160.0;
constexpr double kSongBeats = 512.0;
constexpr double kPhrase = 64.0;
constexpr uint32_t kKickTrack = 0;
constexpr uint32_t kHatsTrack = 2;
constexpr uint8_t kKick = 36;
constexpr uint8_t kBoom = 24;
constexpr uint8_t kCrash = 49;

struct Span {
    double from;
    double to;
};

// Cruising, greetings, the machinery, the disco floor and the tunnel's peak.
constexpr Span kGrooves[] = {{128, 192}, {192, 256}, {320, 384}, {384, 448}, {448, 480}};

class StarSystemMusicTest : public ProductionMusicTest {
protected:
    StarSystemMusicTest()
        : ProductionMusicTest(kStarSystem, {"quelmark-star-system.xml"},
                              {"quelmark-star-system.mp3", "quelmark-star-system.mid"}) {}
};

TEST_F(StarSystemMusicTest, NoteDataTempoAgreesWithTheTableOnQuarterNotes) {
    EXPECT_EQ(GetRunSettings().music_path, "data/music/quelmark-star-system.xml");
    EXPECT_EQ(GetRunSettings().bpm, 160.0f);
    EXPECT_EQ(_music->_bpm, kTempo);
    EXPECT_EQ(_music->_wave_format.nSamplesPerSec, 44100u);
    EXPECT_EQ(_music->_wave_format.nChannels, 2);
    EXPECT_EQ(_music->_wave_format.wBitsPerSample, 16);

    for (double seconds : {0.5, 48.0, 120.3, 189.0}) {
        _music->SetPositionSeconds(seconds);
        EXPECT_FLOAT_EQ(_music->GetBeat(), static_cast<float>(seconds * kTempo / 60.0)) << seconds << " s";
    }

    // 512 beats, 3 min 12 s: the final hit's chord is held to 510 and the song ends at 512.
    const double length_beats = _music->GetLengthSeconds() / 60.0 * _music->_bpm;
    EXPECT_NEAR(length_beats, kSongBeats, 0.05);
    EXPECT_EQ(LastEventBeat(), 510.0);
}

TEST_F(StarSystemMusicTest, SevenNamedTracksPlayThroughThePhrases) {
    const std::vector<std::string> names{"Kick", "Snare", "Hats", "Bass", "Lead", "Arp", "Chords"};
    ASSERT_EQ(_music->GetNumTracks(), names.size());
    for (uint32_t track = 0; track < names.size(); ++track) {
        EXPECT_EQ(_music->GetTrackName(track), names[track]);
        // Every track has presses in every 64-beat phrase, but the kick waits on the launch pad.
        std::vector<int> presses(static_cast<size_t>(kSongBeats / kPhrase), 0);
        for (size_t record = 0; record < _music->GetNumTrackNotes(track); ++record) {
            for (double beat : RecordPresses(track, record)) ++presses.at(static_cast<size_t>(beat / kPhrase));
        }
        for (size_t phrase = 0; phrase < presses.size(); ++phrase) {
            if (track == kKickTrack && phrase == 0) {
                EXPECT_EQ(presses[phrase], 0) << "no kick before the lift-off";
            } else {
                EXPECT_GT(presses[phrase], 0) << names[track] << " in the phrase from beat " << phrase * kPhrase;
            }
        }
    }
}

TEST_F(StarSystemMusicTest, EveryTrackGivesSmoothValuesFromZeroToOne) {
    for (uint32_t track = 0; track < _music->GetNumTracks(); ++track) {
        const size_t keys = _music->GetNumTrackNotes(track);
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
        EXPECT_GT(between, samples / 200) << _music->GetTrackName(track);
    }
}

TEST_F(StarSystemMusicTest, BigHitsLandOnThePhrasesTheShowFollows) {
    EXPECT_EQ(KeyPresses(kKickTrack, kBoom), (std::vector<double>{128, 384, 448, 504}));
    const std::vector<double> crashes = KeyPresses(kHatsTrack, kCrash);
    for (double hit : {64.0, 128.0, 192.0, 208.0, 224.0, 240.0, 320.0, 384.0, 448.0, 504.0}) {
        EXPECT_TRUE(std::find(crashes.begin(), crashes.end(), hit) != crashes.end()) << "crash at " << hit;
    }
    // Each big hit is louder in its first beat than the bar before it.
    for (double hit : {128.0, 384.0, 448.0, 504.0}) {
        EXPECT_GT(RmsDb(hit, hit + 1.0), RmsDb(hit - 4.0, hit) + 1.5) << "big hit at " << hit;
    }
}

TEST_F(StarSystemMusicTest, SectionsKeepTheirLevelsAndTheMixItsBalance) {
    ASSERT_NO_FATAL_FAILURE(ExpectWholeSongNearFullScale(kSongBeats));

    const double groove = RmsDb(192, 256);
    EXPECT_LT(groove, -9.0);
    for (Span span : kGrooves) {
        SCOPED_TRACE(span.from);
        ExpectBalancedSection(span.from, span.to, groove, 2.0, 0.5, 0.01);
    }
    EXPECT_LT(RmsDb(0, 64), groove - 6.0) << "the launch pad starts quietly";
    EXPECT_LT(RmsDb(256, 304), groove - 2.0) << "the UFOs' break drops back";
    EXPECT_GT(RmsDb(256, 304), groove - 12.0) << "the break still plays";
    EXPECT_LT(RmsDb(496, 504), groove - 6.0) << "the outro thins out before the final hit";
    for (double gap : {127.5, 319.5}) EXPECT_LT(RmsDb(gap + 0.05, gap + 0.45), -50.0) << "silence at " << gap;
    EXPECT_LT(RmsDb(kSongBeats - 0.5, kSongBeats), -45.0) << "the end rings out";
}

TEST_F(StarSystemMusicTest, DrumHitsSoundWhereTheirNotesStart) {
    // The cruise and the machinery come out of silence on a kick and a crash: the audio's onset
    // there must be where the note data puts them.
    const std::vector<double> kicks = KeyPresses(kKickTrack, kKick);
    const std::vector<double> crashes = KeyPresses(kHatsTrack, kCrash);
    for (double beat : {128.0, 320.0}) {
        ASSERT_TRUE(std::find(kicks.begin(), kicks.end(), beat) != kicks.end()) << beat;
        ASSERT_TRUE(std::find(crashes.begin(), crashes.end(), beat) != crashes.end()) << beat;
        const auto expected = static_cast<long>(FrameAt(beat));
        const float loudest = LoudestAfter(expected);
        ASSERT_GT(loudest, 0.2f) << "beat " << beat;
        const long onset = FirstFrameAbove(expected, 0.1f * loudest);
        EXPECT_LE(std::labs(onset - expected), static_cast<long>(0.005 * kRate)) << "beat " << beat;
    }
}

}  // namespace
