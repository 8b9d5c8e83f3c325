/*
 * Tests AlsProject, which parses a project's XML into a tempo and a list of note tracks. Each
 * NoteTrack holds a name, a note count and one record per key, whose beats alternate between a
 * start and a negated end. Projects come either from fixture files, copied into a scratch working
 * directory and read as loose assets, or from an in-memory buffer. Malformed input must end the
 * process with exit code 1 and a logged message naming the reader's source file.
 */
#include "util/music/als_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/scoped_work_dir.h"
#include "util/music/fatal_exit_matcher.h"

namespace {

using ::testing::ElementsAre;

// The projects made by tests/data/production/make_production.py, read as loose assets.
class AlsProjectTest : public ::testing::Test {
protected:
    AlsProject Read(const std::string& fixture) {
        _folder.CopyFixture("production/" + fixture, fixture);
        return AlsProject(fixture);
    }

    ScopedWorkDir _folder;
    ScopedLooseAssets _loose;
};

// A linear search by name, returning nullptr for a track the reader dropped; the edge-case test
// relies on this.
const NoteTrack* Track(const AlsProject& project, const std::string& name) {
    for (const NoteTrack& track : project._tracks) {
        if (track._name == name) return &track;
    }
    return nullptr;
}

TEST_F(AlsProjectTest, TempoIsRoundedToSinglePrecision) {
    EXPECT_EQ(Read("tempo_128.als")._bpm, 128.0);
    // 123.456 does not survive single precision, so the tempo reads as the nearest float widened
    // back to double.
    EXPECT_EQ(Read("edges.als")._bpm, 123.45600128173828);
    EXPECT_EQ(Read("song.als")._bpm, 87.5);
}

TEST_F(AlsProjectTest, LoopedClipIsWrittenOutPassByPassAndTracksWithoutNotesAreDropped) {
    const AlsProject project = Read("song.als");
    ASSERT_EQ(project._tracks.size(), 2u);
    const NoteTrack& lead = project._tracks[0];
    EXPECT_EQ(lead._name, "Lead");
    EXPECT_EQ(lead._note_event_count, 4u);
    ASSERT_EQ(lead._keys.size(), 1u);
    EXPECT_EQ(lead._keys[0]._key, 60);
    // Starts are positive and ends negated. The one half-beat note repeats at 17, 21, 25 and 29 as
    // the loop passes, giving four events.
    EXPECT_THAT(lead._keys[0]._beats, ElementsAre(17.0, -17.5, 21.0, -21.5, 25.0, -25.5, 29.0, -29.5));
    const NoteTrack& pad = project._tracks[1];
    EXPECT_EQ(pad._name, "Pad");
    ASSERT_EQ(pad._keys.size(), 2u);
    EXPECT_THAT(pad._keys[0]._beats, ElementsAre(0.0, -8.0));
    EXPECT_EQ(pad._keys[1]._key, 52);
    for (const ControllerList& controller : lead._controllers) EXPECT_TRUE(controller._beats.empty());
}

struct EdgeCase {
    const char* track;
    uint8_t key;
    std::vector<double> beats;
};

TEST_F(AlsProjectTest, EdgeCasesOfClipEndsLoopsAndKeyRecords) {
    const AlsProject project = Read("edges.als");
    // "Late" has only notes at or past its clip end.
    EXPECT_EQ(Track(project, "Late"), nullptr);
    EXPECT_EQ(project._tracks.front()._name, "Cut");
    const EdgeCase cases[] = {
        // A note exactly at the clip end ends the pass; the key whose pass ended at once leaves no record.
        {"Cut", 60, {1.0, -2.0}},
        // "True" is not "true": the loop is off.
        {"CapitalTrue", 60, {0.0, -1.0}},
        // Both clips play key 62 into one record, in clip order.
        {"TwoClips", 62, {0.0, -1.0, 9.0, -10.0}},
        // The offset reaching the clip end runs one more pass that adds nothing.
        {"ExactEnd", 60, {0.0, -1.0, 2.0, -3.0}},
        // Loops that do not move the offset forward stop after the first pass (1e9 + 1 rounds to 1e9).
        {"ZeroLoop", 60, {0.0, -1.0}},
        {"NegativeLoop", 60, {0.0, -1.0}},
        {"TinyLoop", 60, {1e9, -1e9}},
    };
    for (const EdgeCase& c : cases) {
        const NoteTrack* track = Track(project, c.track);
        ASSERT_NE(track, nullptr) << c.track;
        ASSERT_EQ(track->_keys.size(), 1u) << c.track;
        EXPECT_EQ(track->_keys[0]._key, c.key) << c.track;
        EXPECT_EQ(track->_keys[0]._beats, c.beats) << c.track;
        // Each note adds one start and one end, so the note count is half the length of the beat
        // list.
        EXPECT_EQ(track->_note_event_count, c.beats.size() / 2) << c.track;
    }
}

TEST(AlsProjectMemoryTest, MissingValuesReadAsZeroAndTheKeyIsItsLow8Bits) {
    const std::string xml =
        "<Ableton><LiveSet><MasterTrack><DeviceChain><Mixer><Tempo><Manual/></Tempo></Mixer></DeviceChain>"
        "</MasterTrack><Tracks><MidiTrack><Name><EffectiveName Value=\"T\"/></Name><DeviceChain><MainSequencer>"
        "<ClipTimeable><ArrangerAutomation><Events><MidiClip><CurrentStart/><CurrentEnd Value=\"4\"/>"
        "<Loop><LoopOn Value=\"true\"/></Loop><Notes><KeyTracks><KeyTrack><MidiKey Value=\"316\"/><Notes>"
        "<MidiNoteEvent Time=\"0.5\"/></Notes></KeyTrack></KeyTracks></Notes></MidiClip></Events>"
        "</ArrangerAutomation></ClipTimeable></MainSequencer></DeviceChain></MidiTrack></Tracks></LiveSet>"
        "</Ableton>";
    // The length includes the string's terminating null byte.
    const AlsProject project("memory.als", xml.c_str(), xml.size() + 1);
    // A Tempo without a Value reads as 0, just as the CurrentStart without a Value starts the clip
    // at 0.
    EXPECT_EQ(project._bpm, 0.0);
    ASSERT_EQ(project._tracks.size(), 1u);
    ASSERT_EQ(project._tracks[0]._keys.size(), 1u);
    // MidiKey 316 keeps only its low 8 bits: 316 - 256 = 60.
    EXPECT_EQ(project._tracks[0]._keys[0]._key, 60);
    // The note has no Duration, so it ends at its own start of 0.5.
    EXPECT_THAT(project._tracks[0]._keys[0]._beats, ElementsAre(0.5, -0.5));
}

struct AlsFailure {
    const char* xml;
    const char* message;
};

class AlsProjectDeathTest : public ::testing::TestWithParam<AlsFailure> {};

// The two unparsable inputs report the XML reader's error text, while XML that parses but lacks
// the expected structure fails an assertion instead.
INSTANTIATE_TEST_SUITE_P(
    Failures, AlsProjectDeathTest,
    ::testing::Values(AlsFailure{"<Ableton><LiveSet></Ableton>",
                                 "Could not parse XML from p.als. Error='Error reading end tag.'. Exiting."},
                      AlsFailure{"", "Could not parse XML from p.als. Error='Error document empty.'. Exiting."},
                      AlsFailure{"<Live/>", "Assert failed"}));

TEST_P(AlsProjectDeathTest, EndsTheRunWithItsMessage) {
    const std::string xml = GetParam().xml;
    // Witness routes the log and message boxes to stderr, which EXPECT_EXIT matches against
    // FatalFrom's pattern.
    EXPECT_EXIT(
        {
            music_test::Witness();
            AlsProject("p.als", xml.c_str(), xml.size() + 1);
        },
        ::testing::ExitedWithCode(1), music_test::FatalFrom("src/util/music/als_reader.cpp", GetParam().message));
}

}  // namespace
