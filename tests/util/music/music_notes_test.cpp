/*
 * Checks the note queries of Music. NoteQueryTest fills NoteData tracks and their modulators by
 * hand, then reads GetNoteValues, which returns one float per key in record order for a given
 * track and beat. The cases show when a key counts as held, how modulators multiply per key, how
 * the Arp picks among held keys, and how LFO periods come from controller template ranges. The
 * death suite expects missing note data, out-of-range tracks, unhandled arp patterns and bad
 * controller values to end the run. LoadMidiTest writes MIDI files to a scoped folder and loads
 * them through the asset read on the manual audio output.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/audio_files.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "system/audio/manual_output.h"
#include "util/data/data.h"
#include "util/music/fatal_exit_matcher.h"
#include "util/music/midi_bytes.h"
#include "util/music/modulators/adsr.h"
#include "util/music/modulators/arp.h"
#include "util/music/modulators/lfo.h"
#include "util/music/music.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct KeyEvents {
    uint8_t key;
    std::vector<double> beats;
};

// A silent-clock music object whose note data the test fills in directly.
class NoteQueryTest : public ::testing::Test {
public:
    void SetUp() override {
        // Music takes its starting bpm from the run settings, as the load test shows, so the
        // settings are created before it.
        CreateRunSettings(0, 0);
        datafile_mode = 0;
        _music = std::make_unique<Music>();
    }

    NoteTrack& AddTrack(const std::string& name, const std::vector<KeyEvents>& keys) {
        // NoteData is created on first use only, so a test that adds no track leaves _note_data
        // empty, which the WithoutNoteData cases depend on.
        if (!_music->_note_data) _music->_note_data = std::make_unique<NoteData>();
        NoteTrack& track = _music->_note_data->_tracks.emplace_back();
        track._name = name;
        for (const KeyEvents& k : keys) track._keys.push_back(KeyNotes{k.key, k.beats});
        return track;
    }

    template <typename M, typename... Args>
    M& AddModulator(NoteTrack& track, Args... args) {
        // Builds an M from the arguments, appends it to the track's modulator list and returns it
        // as M, so a test can then change fields such as _period or the template ranges.
        track._modulators.push_back(std::make_unique<M>(args...));
        return static_cast<M&>(*track._modulators.back());
    }

    // Always reads track 0.
    std::vector<float> Values(double beat) { return _music->GetNoteValues(0, beat); }

    std::unique_ptr<Music> _music;
};

TEST_F(NoteQueryTest, WithoutModulatorsAKeyCountsFromAfterItsPressUntilAfterItsRelease) {
    AddTrack("t", {{60, {2.0, -3.0}}});
    // With a press at 2 and a release at 3, the key is not yet held at 2, still held at 3, and let
    // go by 3.5. An event at a beat takes effect only for later beats.
    const std::pair<double, float> cases[] = {{0.0, 0}, {2.0, 0}, {2.5, 1}, {3.0, 1}, {3.5, 0}};
    for (const auto& [beat, value] : cases) EXPECT_THAT(Values(beat), ElementsAre(value)) << beat;
}

TEST_F(NoteQueryTest, TwoPressesNeedTwoReleasesAndTheFirstPressStaysTheLastPress) {
    // With records 0, 1, -2 and -3, the key is still held at 2.5 after one release and let go by
    // 3.5 after the second.
    NoteTrack& track = AddTrack("t", {{60, {0.0, 1.0, -2.0, -3.0}}});
    EXPECT_THAT(Values(2.5), ElementsAre(1.0f));
    EXPECT_THAT(Values(3.5), ElementsAre(0.0f));
    // A saw counts beats since the last press: from the first press at 0, not the second at 1.
    AddModulator<LFO>(track, LFO::kSaw, -1, 4, 1, false);
    EXPECT_THAT(Values(1.5), ElementsAre(1.5f));
}

TEST_F(NoteQueryTest, ReleaseStoredAtBeatZeroCountsAsAPress) {
    // -0.0 is not below zero, so key 60 reads as held at 1.0, while key 61 was let go at 0.5.
    AddTrack("t", {{60, {-0.0}}, {61, {0.0, -0.5}}});
    EXPECT_THAT(Values(1.0), ElementsAre(1.0f, 0.0f));
}

TEST_F(NoteQueryTest, NegativeOrNanBeatGivesZerosWhateverTheModulators) {
    // Key 64 has no records at all, yet every key gives 0 for these beats even though the saw and
    // the sustain of 0.5 would otherwise raise the held ones.
    NoteTrack& track = AddTrack("t", {{60, {0.0}}, {62, {-0.0}}, {64, {}}});
    AddModulator<LFO>(track, LFO::kSaw, -1, 1, 1, false);
    AddModulator<ADSR>(track, 0.0f, 0, 0.0f, 0, 0.5f, 0.0f, 0);
    for (const double beat : {-0.001, -100.0, std::nan("")}) {
        EXPECT_THAT(Values(beat), ElementsAre(0.0f, 0.0f, 0.0f)) << beat;
    }
}

TEST_F(NoteQueryTest, ModulatorsMultiplyPerKeyWithThatKeysPressAndRelease) {
    NoteTrack& track = AddTrack("t", {{60, {10.0}}, {62, {10.0, -14.0}}, {64, {}}});
    AddModulator<LFO>(track, LFO::kSine, -1, 1, 4, false);
    AddModulator<ADSR>(track, 1.0f, 0, 1.0f, 0, 0.5f, 2.0f, 0);
    // Sine at half a period is 1; the envelope halfway up its attack is 0.5.
    EXPECT_THAT(Values(10.5), ElementsAre(0.5f, 0.5f, 0.0f));
    // The held key: sine 1 (14.5 beats after 10 is half a period again) x sustain 0.5. The released
    // key: the sine is 0 once let go, whatever the envelope's release does.
    EXPECT_THAT(Values(14.5), ElementsAre(0.5f, 0.0f, 0.0f));

    // In this second track only the envelope acts, so after the release at 14 its release phase
    // shows: 0.5 falling over 2 beats gives 0.25 at 15.
    NoteTrack& envelope_only = AddTrack("e", {{62, {10.0, -14.0}}});
    AddModulator<ADSR>(envelope_only, 1.0f, 0, 1.0f, 0, 0.5f, 2.0f, 0);
    EXPECT_THAT(_music->GetNoteValues(1, 15.0), ElementsAre(0.25f));
}

TEST_F(NoteQueryTest, TrackWithModulatorsButNoKeysGivesAnEmptyList) {
    // The list holds one entry per key, so a track with no keys returns an empty list even with a
    // modulator attached.
    NoteTrack& track = AddTrack("t", {});
    AddModulator<Arp>(track, 0, 1, 1, 4, false);
    EXPECT_THAT(Values(1.0), IsEmpty());
}

struct ArpCase {
    double beat;
    std::vector<float> values;
};

TEST_F(NoteQueryTest, ArpLetsTheHeldKeysThroughOneAtATimeUpAndDown) {
    // Three held keys (the last change is the press at 11) around one that was let go.
    NoteTrack& track = AddTrack("t", {{60, {10.0}}, {61, {9.0, -9.5}}, {64, {10.5}}, {67, {11.0}}});
    AddModulator<Arp>(track, Arp::kUpDown, 1, 1, 4, false);
    const ArpCase cases[] = {
        {11.5, {1, 0, 0, 0}}, {12.0, {0, 0, 1, 0}}, {13.0, {0, 0, 0, 1}},       {14.0, {0, 0, 1, 0}},
        {15.0, {1, 0, 0, 0}}, {16.0, {0, 0, 1, 0}}, {4e9 + 11.0, {1, 0, 0, 0}},
    };
    for (const ArpCase& c : cases) EXPECT_EQ(Values(c.beat), c.values) << c.beat;
}

TEST_F(NoteQueryTest, ArpWithOneHeldKeyKeepsItAndWithNoneSilencesEverything) {
    NoteTrack& track = AddTrack("t", {{60, {1.0, -2.0}}, {62, {1.0}}});
    AddModulator<LFO>(track, LFO::kSaw, -1, 4, 1, false);
    AddModulator<Arp>(track, Arp::kUp, 1, 1, 4, false);
    // Any pattern is fine while at most one key is held.
    EXPECT_THAT(Values(3.5), ElementsAre(0.0f, 2.5f));
    EXPECT_THAT(Values(0.5), ElementsAre(0.0f, 0.0f));
}

TEST_F(NoteQueryTest, ArpOfPeriodZeroOrNegativeAlwaysChoosesTheFirstHeldKey) {
    NoteTrack& track = AddTrack("t", {{60, {1.0}}, {62, {1.0}}});
    // A 1/0 note length gives period 0, and with it the arp stays on the first held key in record
    // order instead of stepping.
    Arp& arp = AddModulator<Arp>(track, Arp::kUpDown, 1, 1, 0, false);
    EXPECT_EQ(arp._period, 0.0);
    EXPECT_THAT(Values(7.5), ElementsAre(1.0f, 0.0f));
    // The field is written directly to reach a negative period, which no note length gives.
    arp._period = -1.0;
    EXPECT_THAT(Values(7.5), ElementsAre(1.0f, 0.0f));
}

// A saw whose period comes from controller 1: values 0..63 give 1 beat, 64..127 give 4 beats.
class ControllerTemplateTest : public NoteQueryTest {
protected:
    void SetUp() override {
        NoteQueryTest::SetUp();
        // Each test fills _controller, the change list of controller 1. Until a change applies,
        // the saw keeps its constructor period of 1/2, that is 2 beats.
        NoteTrack& track = AddTrack("t", {{60, {0.0}}});
        _saw = &AddModulator<LFO>(track, LFO::kSaw, 1, 1, 2, false);
        _saw->_range_min = {0, 64};
        _saw->_range_max = {63, 127};
        _saw->_range_period = {1.0, 4.0};
        _controller = &track._controllers[1];
    }

    LFO* _saw = nullptr;
    ControllerList* _controller = nullptr;
};

TEST_F(ControllerTemplateTest, ControllerChangeAtTheAskedBeatAlreadySetsThePeriod) {
    *_controller = {{2.0}, {64}};
    EXPECT_THAT(Values(1.5), ElementsAre(1.5f));  // no change yet: the constructor's 2 beats
    EXPECT_THAT(Values(2.0), ElementsAre(2.0f));  // a value equal to a range's min belongs to it
    EXPECT_EQ(_saw->_period, 4.0);
}

TEST_F(ControllerTemplateTest, PeriodSetAtALateBeatStaysForEarlierBeats) {
    *_controller = {{0.0, 3.0}, {10, 100}};
    // Changes come at 0 (value 10, 1 beat) and at 3 (value 100, 4 beats). At 2.5 only the change
    // at 0 applies, so 2.5 mod 1 = 0.5. At 3.5 the period is 4, so the value is 3.5.
    EXPECT_THAT(Values(2.5), ElementsAre(0.5f));
    EXPECT_THAT(Values(3.5), ElementsAre(3.5f));
    // Asked earlier again, the change at 0 is the latest one: 1 beat.
    EXPECT_THAT(Values(2.5), ElementsAre(0.5f));
    *_controller = {{3.0}, {100}};
    EXPECT_THAT(Values(3.5), ElementsAre(3.5f));
    EXPECT_THAT(Values(2.5), ElementsAre(2.5f));  // no change before 2.5: 4 beats stay
}

TEST_F(NoteQueryTest, TrackQueriesGiveNamesAndKeysInRecordOrder) {
    AddTrack("Drums", {{36, {0.0}}, {38, {1.0}}, {42, {0.5}}});
    AddTrack("Bass", {{28, {0.0}}});
    EXPECT_EQ(_music->GetNumTracks(), 2u);
    // GetNumTrackNotes counts keys, so Drums has 3, and GetTrackKeys lists them in the order they
    // were added.
    EXPECT_EQ(_music->GetNumTrackNotes(0), 3u);
    EXPECT_EQ(_music->GetTrackName(1), "Bass");
    EXPECT_THAT(_music->GetTrackKeys(0), ElementsAre(36, 38, 42));
    EXPECT_THAT(_music->GetTrackKeys(1), ElementsAre(28));
}

TEST_F(NoteQueryTest, WithoutNoteDataValuesAndKeysAreEmpty) {
    // Without note data, value and key queries return empty lists for any track or beat, while the
    // count and name queries end the run, as the death cases show.
    EXPECT_THAT(_music->GetNoteValues(0, 1.0), IsEmpty());
    EXPECT_THAT(_music->GetNoteValues(99, -1.0), IsEmpty());
    EXPECT_THAT(_music->GetTrackKeys(14), IsEmpty());
}

struct QueryFailure {
    const char* name;
    // query runs in the death-test child with the fixture, so it can add tracks first; source
    // names the file expected in the fatal report.
    std::function<void(NoteQueryTest&, Music&)> query;
    std::string source;
    std::string message;
};

class NoteQueryDeathTest : public NoteQueryTest, public ::testing::WithParamInterface<QueryFailure> {};

const std::string kNotes = "src/util/music/music_notes.cpp";

INSTANTIATE_TEST_SUITE_P(
    Failures, NoteQueryDeathTest,
    ::testing::Values(QueryFailure{"NumTracksWithoutNoteData", [](NoteQueryTest&, Music& m) { m.GetNumTracks(); },
                                   kNotes, "Attempted to get number of tracks without a valid MIDI file loaded!"},
                      QueryFailure{"NumTrackNotesWithoutNoteData",
                                   [](NoteQueryTest&, Music& m) { m.GetNumTrackNotes(0); }, kNotes,
                                   "Attempted to get number of track notes without a valid MIDI file loaded!"},
                      QueryFailure{"TrackNameWithoutNoteData", [](NoteQueryTest&, Music& m) { m.GetTrackName(0); },
                                   kNotes, "No valid MIDI file loaded!"},
                      QueryFailure{"LoadMidiOnTheSilentClock", [](NoteQueryTest&, Music& m) { m.LoadMidi("song.mid"); },
                                   kNotes, "Assert failed"},
                      QueryFailure{"NoteValuesOfAMissingTrack",
                                   [](NoteQueryTest& t, Music& m) {
                                       t.AddTrack("t", {{60, {0.0}}});
                                       m.GetNoteValues(1, -1.0);
                                   },
                                   kNotes, "Track number out of bounds"},
                      QueryFailure{"KeysOfAMissingTrack",
                                   [](NoteQueryTest& t, Music& m) {
                                       t.AddTrack("t", {});
                                       m.GetTrackKeys(14);
                                   },
                                   kNotes, "Track number out of bounds"},
                      QueryFailure{"NameOfAMissingTrack",
                                   [](NoteQueryTest& t, Music& m) {
                                       t.AddTrack("t", {});
                                       m.GetTrackName(1);
                                   },
                                   kNotes, "Track number out of bounds"},
                      QueryFailure{"NumTrackNotesOfAMissingTrack",
                                   [](NoteQueryTest& t, Music& m) {
                                       t.AddTrack("t", {});
                                       m.GetNumTrackNotes(3);
                                   },
                                   kNotes, "Track number out of bounds"},
                      QueryFailure{"ArpPatternOtherThanUpDownWithTwoHeldKeys",
                                   [](NoteQueryTest& t, Music& m) {
                                       NoteTrack& track = t.AddTrack("t", {{60, {0.0}}, {62, {0.0}}});
                                       t.AddModulator<Arp>(track, Arp::kDown, 1, 1, 4, false);
                                       m.GetNoteValues(0, 1.0);
                                   },
                                   "src/util/music/modulators/arp.cpp", "Unhandled arp pattern 2!"},
                      QueryFailure{"ControllerValueAbove127",
                                   [](NoteQueryTest& t, Music& m) {
                                       NoteTrack& track = t.AddTrack("t", {{60, {0.0}}});
                                       t.AddModulator<LFO>(track, LFO::kSine, 5, 1, 4, false);
                                       track._controllers[5] = {{0.0}, {200}};
                                       m.GetNoteValues(0, 1.0);
                                   },
                                   "src/util/music/modulators/modulator.cpp", "Value out of bounds: 200"},
                      QueryFailure{"ControllerValueBelowItsRange",
                                   [](NoteQueryTest& t, Music& m) {
                                       NoteTrack& track = t.AddTrack("t", {{60, {0.0}}});
                                       LFO& lfo = t.AddModulator<LFO>(track, LFO::kSine, 5, 1, 4, false);
                                       lfo._range_min = {10};
                                       lfo._range_max = {20};
                                       lfo._range_period = {1.0};
                                       track._controllers[5] = {{0.0}, {5}};
                                       m.GetNoteValues(0, 1.0);
                                   },
                                   "src/util/music/modulators/modulator.cpp", "How did this happen?"},
                      QueryFailure{"ControllerValueAboveEveryRange",
                                   [](NoteQueryTest& t, Music& m) {
                                       NoteTrack& track = t.AddTrack("t", {{60, {0.0}}});
                                       t.AddModulator<LFO>(track, LFO::kSine, 5, 1, 4, false);
                                       track._controllers[5] = {{0.0}, {100}};
                                       m.GetNoteValues(0, 1.0);
                                   },
                                   "src/util/music/modulators/modulator.cpp",
                                   "No template range holds controller value 100"},
                      QueryFailure{"ControllerNumberAbove127",
                                   [](NoteQueryTest& t, Music& m) {
                                       NoteTrack& track = t.AddTrack("t", {{60, {0.0}}});
                                       t.AddModulator<LFO>(track, LFO::kSine, 128, 1, 4, false);
                                       m.GetNoteValues(0, 1.0);
                                   },
                                   kNotes, "Controller number 128 out of bounds"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(NoteQueryDeathTest, EndsTheRunWithItsMessage) {
    // The query runs in the death-test child, which must exit with code 1 and report the message
    // from the case's source file.
    EXPECT_EXIT(
        {
            music_test::Witness();
            GetParam().query(*this, *_music);
        },
        ::testing::ExitedWithCode(1), music_test::FatalFrom(GetParam().source, GetParam().message));
}

// Loading needs a music stream: the committed test tone, on the manual audio output.
class LoadMidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateRunSettings(0, 0);
        datafile_mode = 0;
        // Audio goes to the manual output, and the music path points at the tone file, before any
        // Music is built. TearDown turns the manual output off again.
        audio::UseManualOutput(true);
        GetRunSettings().music_path = audio_test::TonePath("tone_1k_2s.ogg");
    }
    void TearDown() override { audio::UseManualOutput(false); }
};

TEST_F(LoadMidiTest, LoadReadsTheAssetAndTakesItsTempoAndASecondLoadReplacesTheFirst) {
    using namespace midi_bytes;
    ScopedWorkDir folder;
    ScopedLooseAssets loose;
    // Each file ends with the zero byte of its end-of-track event, which the read must not lose.
    folder.Write("a.mid", File({Tempo(0, 600000), Meta(0, 0x03, "Lead") + Bytes({0, 0x90, 60, 1, 96, 62, 1})}));
    folder.Write("b.mid", File({Bytes({0, 0x90, 40, 1}), Bytes({0, 0x90, 41, 1})}));

    Music music;
    EXPECT_EQ(music._bpm, static_cast<double>(GetRunSettings().bpm));
    // The settings bpm must differ from 100 for the change made by the load to show.
    EXPECT_NE(music._bpm, 100.0);
    music.LoadMidi("a.mid");
    EXPECT_EQ(music._bpm, 100.0);
    EXPECT_EQ(music.GetNumTracks(), 1u);
    EXPECT_EQ(music.GetTrackName(0), "Lead");
    EXPECT_THAT(music.GetTrackKeys(0), ElementsAre(60, 62));
    EXPECT_THAT(music.GetNoteValues(0, 0.5), ElementsAre(1.0f, 0.0f));

    music.LoadMidi("b.mid");
    // b.mid has no tempo, so the second load resets the bpm to 120, and its two tracks replace the
    // single one.
    EXPECT_EQ(music._bpm, 120.0);
    EXPECT_EQ(music.GetNumTracks(), 2u);
    EXPECT_THAT(music.GetTrackKeys(1), ElementsAre(41));
}

TEST_F(LoadMidiTest, CutFileIsRefusedThroughTheAssetRead) {
    using namespace midi_bytes;
    ScopedWorkDir folder;
    ScopedLooseAssets loose;
    // The end-of-track event lost its last byte: the terminator of the read must not stand in for it.
    std::string cut = File({Bytes({0, 0x90, 60, 1})});
    // Dropping the last zero leaves the chunk claiming 8 bytes with only 7 after its header, as
    // the expected message says.
    cut.pop_back();
    folder.Write("cut.mid", cut);
    Music music;
    EXPECT_EXIT(
        {
            music_test::Witness();
            music.LoadMidi("cut.mid");
        },
        ::testing::ExitedWithCode(1),
        music_test::FatalFrom("src/util/music/midi_reader.cpp",
                              "Track chunk at offset 14 claims 8 bytes, the file has 7 more"));
}

}  // namespace
