// The generated music of the productions that play a plain stream (no note data), read the way
// they read it: the stream through Music and the audio layer, the clock at the production table's
// tempo. One row per production: its arrangement's length, sections and the kicks its score puts on
// a beat right after silence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/production_music_fixture.h"
#include "util/music/music.h"

namespace {

constexpr double kTableTempo = 128.0;

struct Span {
    double from;
    double to;
};

struct PlainStreamSong {
    const char* name;
    int32_t production;
    const char* stream;
    double beats;
    Span intro;
    Span main_part;
    Span break_part;
    Span second_main_part;
    // The beats where the whole mix holds still before a main part.
    std::vector<Span> silences;
    // Kicks that land out of silence: the audio's onset there is the kick's.
    std::vector<double> kicks;
    // The end, where the song has rung out.
    Span end;
    // Each drop and the body of the build-up before it (riser and silence left out).
    std::vector<std::pair<Span, Span>> drops;
};

void PrintTo(const PlainStreamSong& song, std::ostream* out) { *out << song.name; }

const PlainStreamSong kSongs[] = {
    {"loopward", 3, "Zandrik_-_Loopward.mp3", 320.0, {0, 32}, {128, 188}, {192, 208}, {224, 284},
     {{127, 128}, {223, 224}}, {0.0, 128.0, 224.0}, {319, 320}, {{{96, 112}, {128, 160}}}},
    {"saline_dusk", 4, "Zandrik-Saline_Dusk.mp3", 384.0, {0, 64}, {128, 192}, {192, 240}, {256, 320},
     {{127, 128}, {255, 256}}, {128.0, 256.0}, {382, 384}, {{{96, 112}, {128, 160}}, {{224, 240}, {256, 288}}}},
};

class PlainStreamMusicTest : public ProductionMusicTest, public ::testing::WithParamInterface<PlainStreamSong> {
protected:
    PlainStreamMusicTest() : ProductionMusicTest(GetParam().production, {}, {GetParam().stream}) {}
};

TEST_P(PlainStreamMusicTest, LoadsAsAStreamOnTheTableTempoAndLastsItsArrangement) {
    const PlainStreamSong& song = GetParam();
    EXPECT_EQ(GetRunSettings().music_path, std::string("data/music/") + song.stream);
    EXPECT_EQ(_music->_note_data, nullptr);
    EXPECT_EQ(_music->_bpm, kTableTempo);
    EXPECT_EQ(_music->_wave_format.nSamplesPerSec, 44100u);
    EXPECT_EQ(_music->_wave_format.nChannels, 2);
    EXPECT_EQ(_music->_wave_format.wBitsPerSample, 16);

    for (double seconds : {0.0, 10.0, 60.0, 140.0}) {
        _music->SetPositionSeconds(seconds);
        EXPECT_FLOAT_EQ(_music->GetBeat(), static_cast<float>(seconds * kTableTempo / 60.0)) << seconds << " s";
    }
    EXPECT_NEAR(_music->GetLengthSeconds() * kTableTempo / 60.0, song.beats, 0.05);
}

TEST_P(PlainStreamMusicTest, SectionsKeepTheirLevelsUnderTheCeiling) {
    const PlainStreamSong& song = GetParam();
    const std::vector<float>& song_samples = _music->_song_float;
    ASSERT_EQ(song_samples.size(), 2 * FrameAt(song.beats));
    ExpectMasterNearFullScaleWithoutOffset();

    const double main1 = RmsDb(song.main_part.from, song.main_part.to);
    const double main2 = RmsDb(song.second_main_part.from, song.second_main_part.to);
    const double intro = RmsDb(song.intro.from, song.intro.to);
    const double pause = RmsDb(song.break_part.from, song.break_part.to);
    EXPECT_LT(main1, -8.0) << "the limiter is flattening the main part";
    EXPECT_NEAR(main2, main1, 2.5);
    EXPECT_LT(intro, main1 - 1.5) << "the intro starts lighter";
    EXPECT_GT(intro, main1 - 20.0) << "the intro plays";
    EXPECT_LT(pause, main1 - 2.0) << "the break drops back";
    EXPECT_GT(pause, main1 - 15.0) << "the break still plays";
    for (const Span& gap : song.silences) {
        EXPECT_LT(RmsDb(gap.from + 0.05, gap.to), -45.0) << "silence at " << gap.from;
        EXPECT_GT(RmsDb(gap.from - 1.0, gap.from), -30.0) << "music before the silence at " << gap.from;
    }
    EXPECT_LT(RmsDb(song.end.from, song.end.to), -35.0) << "the end rings out";
}

TEST_P(PlainStreamMusicTest, DropsLiftOverTheBodyOfTheirBuildUps) {
    for (const auto& [body, drop] : GetParam().drops) {
        EXPECT_GE(LoudnessLufs(drop.from, drop.to) - LoudnessLufs(body.from, body.to), 2.0)
            << "the drop at " << drop.from << " over " << body.from << "-" << body.to;
    }
}

TEST_P(PlainStreamMusicTest, KicksSoundOnTheirBeats) {
    for (double beat : GetParam().kicks) {
        const auto expected = static_cast<long>(FrameAt(beat));
        const float loudest = LoudestAfter(expected);
        ASSERT_GT(loudest, 0.3f) << "beat " << beat;
        const long onset = FirstFrameAbove(expected, 0.1f * loudest);
        EXPECT_LE(std::labs(onset - expected), static_cast<long>(0.005 * _music->_wave_format.nSamplesPerSec))
            << "beat " << beat;
    }
}

INSTANTIATE_TEST_SUITE_P(Productions, PlainStreamMusicTest, ::testing::ValuesIn(kSongs),
                         [](const ::testing::TestParamInfo<PlainStreamSong>& info) { return info.param.name; });

}  // namespace
