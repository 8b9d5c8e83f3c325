/*
 * Checks the MIDI reader against file images built with the midi_bytes helpers. Parse hands a
 * string to MidiFile under the name test.mid, and Keys flattens each track's key records into
 * (key, beats) pairs for exact comparison. In every expected beat list a positive value is a press
 * and a negative one a release, so a release at beat 0 is written as negative zero, and one
 * parameterized test also compares sign bits. The cases cover tempo, running status, skipped
 * events, dropped tracks and per-track key state. A death suite expects each refused or cut file
 * to exit with code 1 and a message from midi_reader.cpp.
 */
#include "util/music/midi_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "util/music/fatal_exit_matcher.h"
#include "util/music/midi_bytes.h"

namespace {

using midi_bytes::Bytes;
using midi_bytes::EndOfTrack;
using midi_bytes::File;
using midi_bytes::Header;
using midi_bytes::Meta;
using midi_bytes::Tempo;
using midi_bytes::Track;
using KeyList = std::vector<std::pair<int, std::vector<double>>>;

// The name given here is the one the truncation messages quote, as the HeaderCutShort case shows.
MidiFile Parse(const std::string& bytes) {
    return MidiFile("test.mid", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Keys keeps the order of track._keys, so each comparison also checks that keys are listed in the
// order the reader first met them.
KeyList Keys(const NoteTrack& track) {
    KeyList keys;
    for (const KeyNotes& key : track._keys) keys.emplace_back(key._key, key._beats);
    return keys;
}

// The first chunk holds only meta events and a tempo, so it yields no note track; the single track
// expected is the second chunk.
TEST(MidiReaderTest, TempoTrackOfAFormatOneFileGivesTheTempoAndIsDropped) {
    const MidiFile midi = Parse(File({
        Meta(0, 0x03, "Tempo") + Meta(0, 0x58, Bytes({4, 2, 24, 8})) + Meta(0, 0x59, Bytes({0xFE, 0})) +
            Tempo(0, 550000),
        // Key 60 pressed at 0, released a beat later; key 64 held from 1.5 to 2 with a note on of
        // velocity 0 under running status.
        Meta(0, 0x03, "Lead") + Bytes({0x00, 0x90, 60, 64, 96, 0x80, 60, 0, 48, 0x90, 64, 127, 48, 64, 0}),
    }));
    ASSERT_EQ(midi._tracks.size(), 1u);
    EXPECT_EQ(midi._tracks[0]._name, "Lead");
    // Four note events are counted: two presses, one note off, and one zero-velocity note on, and
    // the last two count alike.
    EXPECT_EQ(midi._tracks[0]._note_event_count, 4u);
    // At 96 ticks a beat, the delta of 96 puts the release of 60 at beat 1, and the two deltas of
    // 48 put key 64's press at 1.5 and its release at 2. Releases are stored negated.
    EXPECT_EQ(Keys(midi._tracks[0]), (KeyList{{60, {0.0, -1.0}}, {64, {1.5, -2.0}}}));
    // 60000000 / 550000 = 109.0909..., kept to two decimals in single precision.
    EXPECT_EQ(midi._bpm, 109.08999633789062);
    // Equality with the float literal widened to double shows the two-decimal rounding is done in
    // single precision.
    EXPECT_EQ(midi._bpm, static_cast<double>(109.09f));
}

// Only the last tempo event read counts, whatever its track or tick. With 500000 then 400000,
// 60000000 / 400000 gives 150. With three chunks holding 400000, notes, then 600000, the result is
// 100.
TEST(MidiReaderTest, TempoIsThatOfTheLastTempoEventAnd120WithoutOne) {
    const std::string notes = Bytes({0x00, 0x90, 60, 64});
    // A file with no tempo event falls back to 120 beats per minute.
    EXPECT_EQ(Parse(File({notes}))._bpm, 120.0);
    EXPECT_EQ(Parse(File({Tempo(0, 500000) + notes + Tempo(10, 400000)}))._bpm, 150.0);
    EXPECT_EQ(Parse(File({Tempo(0, 400000), notes, Tempo(0, 600000)}))._bpm, 100.0);
    // A quarter note of 1 microsecond is an extreme but finite tempo.
    const double fastest = Parse(File({Tempo(0, 1) + notes}))._bpm;
    EXPECT_TRUE(std::isfinite(fastest));
    // 60000000 / 1 is 6e7, and the margin of 10 covers single-precision rounding at that size,
    // where floats are 4 apart.
    EXPECT_NEAR(fastest, 6e7, 10.0);
}

// One parameter set for MidiEventTest. name becomes the test name, keys holds the expected per-key
// beat lists, and note_events is how many note on and note off events the reader should count,
// including those that record nothing.
struct EventCase {
    const char* name;
    std::string events;  // one track chunk's events, before its end-of-track event
    KeyList keys;
    uint32_t note_events;
};

class MidiEventTest : public ::testing::TestWithParam<EventCase> {};

// The cases show the recording rule: a press is recorded only when the key has no record or its
// last one is negative, and a release only when it has none or its last one is not negative. Every
// note event is counted either way. In SecondPressAndSecondRelease, at 96 ticks a beat, the press
// at beat 1 and the release at beat 3 are counted but dropped, leaving {0, -2}. A release first
// met at beat 0 is stored as -0.0, which is not negative, so the press after it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Events, MidiEventTest,
    ::testing::Values(
        EventCase{"NoteOffAndZeroVelocityReleaseAlike",
                  Bytes({0, 0x90, 60, 100, 96, 0x80, 60, 100, 0, 0x90, 62, 100, 48, 0x90, 62, 0}),
                  {{60, {0.0, -1.0}}, {62, {1.0, -1.5}}},
                  4},
        EventCase{"SecondPressAndSecondReleaseAreCountedNotRecorded",
                  Bytes({0, 0x90, 60, 100, 96, 0x90, 60, 90, 96, 0x80, 60, 0, 96, 0x80, 60, 0}),
                  {{60, {0.0, -2.0}}},
                  4},
        // Stored as negative zero, that release reads as a press: the press after it is not recorded.
        EventCase{"ReleaseOfAKeyWithoutEventsIsRecorded",
                  Bytes({0, 0x80, 70, 0, 24, 0x90, 70, 1, 24, 0x80, 70, 0}),
                  {{70, {-0.0, -0.5}}},
                  3},
        EventCase{"ReleaseOfAKeyWithoutEventsAfterBeatZero",
                  Bytes({24, 0x80, 70, 0, 24, 0x90, 70, 1}),
                  {{70, {-0.25, 0.5}}},
                  2},
        EventCase{"RunningStatusPressesAndReleasesAtTheSameBeat",
                  Bytes({0, 0x90, 0x3C, 0x40, 0, 0x3C, 0x00}),
                  {{60, {0.0, -0.0}}},
                  2},
        EventCase{"ChannelsFeedOneTrackInFirstOccurrenceOrder",
                  Bytes({0, 0x91, 64, 1, 0, 0x92, 60, 1, 12, 0x9F, 64, 0}),
                  {{64, {0.0, -0.125}}, {60, {0.0}}},
                  3},
        EventCase{
            "FourByteDeltaTimeIsAccepted", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 1, 1}), {{1, {268435455.0 / 96}}}, 1},
        EventCase{"PitchBendKeyPressureAndChannelPressureAreSkipped",
                  Bytes({0, 0xE0, 0x00, 0x40, 0, 0xA0, 60, 10, 0, 0xD0, 10, 96, 0x90, 60, 1}),
                  {{60, {1.0}}},
                  1},
        EventCase{"LongTextAndSmpteOffsetAreSkipped",
                  Meta(0, 0x01, std::string(200, 't')) + Meta(0, 0x02, "(c)") + Meta(0, 0x04, "Piano") +
                      Meta(0, 0x54, Bytes({96, 0, 0, 0, 0})) + Bytes({48, 0x90, 61, 1}),
                  {{61, {0.5}}},
                  1},
        EventCase{
            "EventsAfterTheEndOfTrackEventAreStillRead", EndOfTrack() + Bytes({96, 0x90, 62, 1}), {{62, {1.0}}}, 1},
        // Note-off events carry a release velocity, which makes no press.
        EventCase{"RunningStatusNoteOffReleasesAKeyNeverPressed",
                  Bytes({0, 0x90, 61, 5, 96, 0x80, 61, 64, 0, 62, 64}),
                  {{61, {0.0, -1.0}}, {62, {-1.0}}},
                  3},
        EventCase{"RunningStatusNoteOnPressesAnotherKey",
                  Bytes({0, 0x90, 60, 1, 96, 62, 7}),
                  {{60, {0.0}}, {62, {1.0}}},
                  2},
        EventCase{"RunningStatusAlsoRemembersAMetaStatus",
                  Meta(0, 0x01, "a") + Bytes({0, 0x01, 1, 'b', 0, 0x90, 63, 1}),
                  {{63, {0.0}}},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(MidiEventTest, RecordsPressesAndReleasesOfEachKey) {
    // File wraps the events in a header and one track chunk, and the chunk ends with its
    // end-of-track event.
    const MidiFile midi = Parse(File({GetParam().events}));
    ASSERT_EQ(midi._tracks.size(), 1u);
    EXPECT_EQ(Keys(midi._tracks[0]), GetParam().keys);
    EXPECT_EQ(midi._tracks[0]._note_event_count, GetParam().note_events);
    // A release at beat 0 keeps its sign: it is told from a press only by it.
    for (size_t k = 0; k < GetParam().keys.size(); ++k) {
        for (size_t e = 0; e < GetParam().keys[k].second.size(); ++e) {
            // EXPECT_EQ holds 0.0 equal to -0.0, hence this separate sign check per event, which
            // only runs over indexes the expected list has.
            EXPECT_EQ(std::signbit(midi._tracks[0]._keys[k]._beats[e]), std::signbit(GetParam().keys[k].second[e]))
                << "key " << k << " event " << e;
        }
    }
}

// Without the end-of-track event the last events lie at the chunk's very end, where the reader
// takes its checked byte-by-byte reads instead of reading a note in place: both give the same.
TEST_P(MidiEventTest, RecordsTheSameWhenTheEventsEndTheChunk) {
    // Header(1) declares one chunk and Track builds it from the events alone, so the final event
    // ends exactly at the chunk's length.
    const MidiFile midi = Parse(Header(1) + Track(GetParam().events));
    ASSERT_EQ(midi._tracks.size(), 1u);
    EXPECT_EQ(Keys(midi._tracks[0]), GetParam().keys);
    EXPECT_EQ(midi._tracks[0]._note_event_count, GetParam().note_events);
}

// The name meta event carries eight bytes, and only the three before the zero byte are kept.
// Controller 1 on channel 0 changes at beat 0.5 and, through running status, at 1.0. Controller 7
// on channel 3 and controller 10 are read at 0.5 but not stored, while 74 is stored at 1.0.
TEST(MidiReaderTest, TrackNameStopsAtAZeroByteAndControllersSevenAndTenAreNotKept) {
    const MidiFile midi = Parse(File({
        Meta(0, 0x03, std::string("Pad\0junk", 8)) +
            Bytes({0, 0x90, 50, 1, 48, 0xB0, 1, 64, 0, 0xB3, 7, 100, 0, 0xB0, 10, 64, 48, 1, 127, 0, 0xB0, 74, 3}),
    }));
    ASSERT_EQ(midi._tracks.size(), 1u);
    const NoteTrack& track = midi._tracks[0];
    EXPECT_EQ(track._name, "Pad");
    // Each controller's change beats and values are kept in parallel vectors, indexed by
    // controller number.
    EXPECT_EQ(track._controllers[1]._beats, (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(track._controllers[1]._values, (std::vector<uint8_t>{64, 127}));
    EXPECT_EQ(track._controllers[74]._beats, (std::vector<double>{1.0}));
    EXPECT_TRUE(track._controllers[7]._beats.empty());
    EXPECT_TRUE(track._controllers[10]._beats.empty());
    // Reading a file attaches no modulators to a track.
    EXPECT_TRUE(track._modulators.empty());
}

// The third chunk holds nothing but its end-of-track event. Only chunks with at least one note
// event survive, so Drums and Bass become tracks 0 and 1, and the controller-only track is dropped
// as well.
TEST(MidiReaderTest, TracksWithoutNotesAreDroppedAndTheOthersKeepTheirOrder) {
    const MidiFile midi = Parse(File({
        Meta(0, 0x03, "Drums") + Bytes({0, 0x99, 36, 1}),
        Meta(0, 0x03, "Only controllers") + Bytes({0, 0xB0, 1, 5}),
        "",
        Meta(0, 0x03, "Bass") + Bytes({0, 0x90, 28, 0}),
    }));
    ASSERT_EQ(midi._tracks.size(), 2u);
    EXPECT_EQ(midi._tracks[0]._name, "Drums");
    EXPECT_EQ(midi._tracks[1]._name, "Bass");
    // A note on of velocity 0 counts as a note event: the track is kept.
    EXPECT_EQ(Keys(midi._tracks[1]), (KeyList{{28, {-0.0}}}));
}

// Keys held at the end of one track, and the order its keys came in, are nothing to the next one.
TEST(MidiReaderTest, EachTrackStartsWithNoKeyHeldAndItsOwnKeyOrder) {
    // The first chunk uses running status. It presses 60 and 62 at 0, then at 0.5 releases 60 and
    // presses 64, then at 1 presses 60 again and releases 64. The second chunk presses 64 before
    // 60, so its key order starts with 64. At beat 1 it releases 62, which that chunk never
    // pressed, and the release is recorded.
    const MidiFile midi = Parse(File({
        Bytes({0, 0x90, 60, 1, 0, 62, 1, 48, 60, 0, 0, 64, 1, 48, 60, 1, 0, 64, 0}),
        Bytes({0, 0x90, 64, 1, 0, 60, 1, 96, 0x80, 60, 0, 0, 64, 0, 0, 62, 0}),
    }));
    ASSERT_EQ(midi._tracks.size(), 2u);
    EXPECT_EQ(Keys(midi._tracks[0]), (KeyList{{60, {0.0, -0.5, 1.0}}, {62, {0.0}}, {64, {0.5, -1.0}}}));
    EXPECT_EQ(Keys(midi._tracks[1]), (KeyList{{64, {0.0, -1.0}}, {60, {0.0, -1.0}}, {62, {-1.0}}}));
    // Five note events: two presses, the note off, and two zero-velocity note ons.
    EXPECT_EQ(midi._tracks[1]._note_event_count, 5u);
}

// The header's count of 2 matches the two chunks. The first chunk has zero length and no events,
// so it is dropped. The text after the last chunk does not stop the read.
TEST(MidiReaderTest, EmptyTrackChunkAndBytesAfterTheLastChunkAreAccepted) {
    const std::string bytes = Header(2) + Track("") + Track(Bytes({0, 0x90, 60, 1}) + EndOfTrack()) + "trailing";
    const MidiFile midi = Parse(bytes);
    ASSERT_EQ(midi._tracks.size(), 1u);
    EXPECT_EQ(Keys(midi._tracks[0]), (KeyList{{60, {0.0}}}));
}

// bytes is a whole file image; message is the text FatalFrom looks for in the fatal report.
struct RefusalCase {
    const char* name;
    std::string bytes;
    std::string message;
};

class MidiRefusalDeathTest : public ::testing::TestWithParam<RefusalCase> {};

// Adds no end-of-track event, so the event under test is the last thing in the chunk, and a cut
// event meets the chunk's end.
std::string OneTrack(const std::string& events) { return Header(1) + Track(events); }

// Offsets count from the start of the file. The header chunk takes 14 bytes, so the first track
// chunk starts at 14 and its events at 22. In NoteCutByTheChunkEnd the velocity byte would sit at
// 25, the chunk's end, and that is the offset reported. TextLongerThanItsChunk reports 26, where
// its 50 text bytes would begin, against an end at 29. EventOverrunsIntoTheNextChunk fails at the
// same 25 although the next chunk's bytes follow. A length near 4 GiB gets the same refusal as one
// of 100.
INSTANTIATE_TEST_SUITE_P(
    Refusals, MidiRefusalDeathTest,
    ::testing::Values(
        RefusalCase{"NotMThd", "MThx" + OneTrack("").substr(4),
                    "  Unknown header info, MIDI file format not recognized\n"},
        RefusalCase{"HeaderLengthNotSix", "MThd" + midi_bytes::Be32(7) + OneTrack("").substr(8),
                    "  Unknown header info, MIDI file format not recognized\n"},
        RefusalCase{"TooShortForTheMagic", "MThd", "  Unknown header info, MIDI file format not recognized\n"},
        RefusalCase{"TimeCodeDivision", Header(1, 0x8000) + Track(EndOfTrack()),
                    "Delta time in Negative SMPTE format / ticks per frame not handled yet"},
        RefusalCase{"NoMTrk", Header(1) + "MTrx" + midi_bytes::Be32(4) + EndOfTrack(),
                    " Could not find track chunk header, unrecognized file format!\n"},
        RefusalCase{"FewerChunksThanTheHeaderStates", Header(2) + Track(EndOfTrack()),
                    " Could not find track chunk header, unrecognized file format!\n"},
        RefusalCase{"FiveByteDeltaTime", OneTrack(Bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1})),
                    "Found 4 bytes of delta time without a 0 MSB"},
        RefusalCase{"ProgramChange", OneTrack(Bytes({0, 0xC0, 5})), "MIDI_PROGRAM"},
        RefusalCase{"SysEx", OneTrack(Bytes({0, 0xF0, 1, 0xF7})), "  Got SysEx event, not supported yet, panicking!"},
        RefusalCase{"SysExEscape", OneTrack(Bytes({0, 0xF7, 1, 0})),
                    "  Got SysEx event, not supported yet, panicking!"},
        RefusalCase{"SequenceNumber", OneTrack(Meta(0, 0x00, Bytes({0, 1}))), "MIDI_META_SEQNUM"},
        RefusalCase{"Lyric", OneTrack(Meta(0, 0x05, "la")), "MIDI_META_LYRIC"},
        RefusalCase{"Marker", OneTrack(Meta(0, 0x06, "A")), "MIDI_META_MARKER"},
        RefusalCase{"CuePoint", OneTrack(Meta(0, 0x07, "go")), "MIDI_META_CUE_POINT"},
        RefusalCase{"ChannelPrefix", OneTrack(Meta(0, 0x20, Bytes({0}))), "MIDI_META_CH_PREFIX"},
        RefusalCase{"SequencerSpecific", OneTrack(Meta(0, 0x7F, Bytes({0, 0, 0x41}))), "MIDI_META_CUSTOM"},
        RefusalCase{"EmptyText", OneTrack(Meta(0, 0x01, "")), "Retrieving text info failed!"},
        RefusalCase{"EmptyCopyright", OneTrack(Meta(0, 0x02, "")), "Retrieving copyright info failed!"},
        RefusalCase{"EmptyTrackName", OneTrack(Meta(0, 0x03, "")), "Retrieving track name failed!"},
        RefusalCase{"EmptyInstrumentName", OneTrack(Meta(0, 0x04, "")), "Retrieving instrument name failed!"},
        RefusalCase{"EndOfTrackWithData", OneTrack(Meta(0, 0x2F, "x")), "Expected 0x00"},
        RefusalCase{"TempoOfFourBytes", OneTrack(Meta(0, 0x51, Bytes({0, 7, 0xA1, 0x20}))), "Expected 0x03, got 0x4"},
        RefusalCase{"TimeSignatureOfThreeBytes", OneTrack(Meta(0, 0x58, Bytes({4, 2, 24}))), "Expected 0x04"},
        RefusalCase{"KeySignatureOfOneByte", OneTrack(Meta(0, 0x59, Bytes({0}))), "Expected 0x02"},
        RefusalCase{"UnknownMeta", OneTrack(Meta(0, 0x21, Bytes({0}))), "  Unknown meta event 0x21, panicking!"},
        RefusalCase{"SystemCommonStatus", OneTrack(Bytes({0, 0xF1, 0x25})),
                    "Unknown event 2 from 37, corrupt MIDI file? Panicking!"},
        RefusalCase{"DataByteWithoutStatus", OneTrack(Bytes({0, 0x3C, 0x40})),
                    "Unknown event 3 from 60, corrupt MIDI file? Panicking!"},
        // Hostile and truncated files.
        RefusalCase{"HeaderCutShort", Header(1).substr(0, 12), "MIDI file test.mid ends inside its header"},
        RefusalCase{"ChunkLongerThanTheFile", Header(1) + "MTrk" + midi_bytes::Be32(100) + EndOfTrack(),
                    "Track chunk at offset 14 claims 100 bytes, the file has 4 more"},
        RefusalCase{"ChunkLengthNearFourGigabytes", Header(1) + "MTrk" + midi_bytes::Be32(0xFFFFFFF8) + EndOfTrack(),
                    "Track chunk at offset 14 claims 4294967288 bytes, the file has 4 more"},
        RefusalCase{"NoteCutByTheChunkEnd", OneTrack(Bytes({0, 0x90, 60})),
                    "MIDI event at offset 25 runs past the end of its track chunk at 25"},
        RefusalCase{"DeltaTimeCutByTheChunkEnd", OneTrack(Bytes({0x81})),
                    "MIDI event at offset 23 runs past the end of its track chunk at 23"},
        RefusalCase{"TextLongerThanItsChunk", OneTrack(Bytes({0, 0xFF, 0x01, 50, 'a', 'b', 'c'})),
                    "MIDI event at offset 26 runs past the end of its track chunk at 29"},
        RefusalCase{"MetaLengthOfFiveBytes", OneTrack(Bytes({0, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x01})),
                    "Meta event length of more than 4 bytes, corrupt MIDI file?"},
        RefusalCase{"EventOverrunsIntoTheNextChunk",
                    Header(2) + Track(Bytes({0, 0x90, 60})) + Track(Bytes({1, 0}) + EndOfTrack()),
                    "MIDI event at offset 25 runs past the end of its track chunk at 25"},
        RefusalCase{"DivisionOfZero", Header(1, 0) + Track(Bytes({0, 0x90, 60, 1})),
                    "Division of 0 delta-time units per quarter note"},
        RefusalCase{"TempoOfZero", OneTrack(Tempo(0, 0)), "Tempo of 0 microseconds per quarter note"},
        RefusalCase{"ControllerNumberWithTheTopBitSet", OneTrack(Bytes({0, 0xB0, 0x80, 1})),
                    "Controller number 128 out of bounds, corrupt MIDI file?"}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole parse runs in the death-test child, which must exit with code 1 and report the case's
// message from midi_reader.cpp.
TEST_P(MidiRefusalDeathTest, EndsTheRunWithItsMessage) {
    EXPECT_EXIT(
        {
            music_test::Witness();
            Parse(GetParam().bytes);
        },
        ::testing::ExitedWithCode(1), music_test::FatalFrom("src/util/music/midi_reader.cpp", GetParam().message));
}

}  // namespace
