/*
 * Checks that building a Music object loads a production description into tracks, tempo and
 * modulators with the expected numbers, and how loading fails. The fixture's SetUp writes a
 * stream, a MIDI file and a template, then points the run settings' music_path at p/d.xml. Each
 * test writes that description, through Describe or the free helpers, or copies fixtures and
 * repoints music_path, and only then constructs Music, which reads the path. Recoverable failures
 * must throw and leave the audio library free. Fatal ones run in a death test and must exit with
 * code 1 and a message matched against the source file that raised it.
 */
#include "util/music/production_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "system/audio/audio.h"
#include "system/audio/manual_output.h"
#include "util/data/data.h"
#include "util/music/fatal_exit_matcher.h"
#include "util/music/midi_bytes.h"
#include "util/music/modulators/adsr.h"
#include "util/music/modulators/arp.h"
#include "util/music/modulators/lfo.h"
#include "util/music/modulators/slope.h"
#include "util/music/music.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pointwise;
using ::testing::FloatEq;

// A production in the folder "p/": the committed test tone as its stream, a MIDI file at 120 beats
// per minute with the track "Lead" (key 60 held for beats 0..4) and the description under test.
class ProductionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The run settings must exist before music_path is written into them below, and every
        // Music built later reads its description path from there.
        CreateRunSettings(0, 0);
        datafile_mode = 0;
        audio::UseManualOutput(true);
        // Every description these tests write names tone.ogg as its stream, so this copy must
        // exist before any Music is built.
        _folder.CopyFixture("audio/tone_1k_2s.ogg", "p/tone.ogg");
        using namespace midi_bytes;
        _folder.Write("p/song.mid", File({Meta(0, 0x03, "Lead") + Bytes({0, 0x90, 60, 1, 0x83, 0, 0x80, 60, 0})}));
        // The shared template holds one range row. Its period of 1 over 8T is 4/8 of a beat times
        // 2/3 for the triplet, about 0.333, which the LFO tests check together with min and max.
        _folder.Write("p/t.xml",
                      "<unit><template><range><min>300</min><max>0x10</max><value><numerator>1</numerator>"
                      "<denominator>8T</denominator></value></range></template></unit>");
        // This is the default description. Tests that copy production fixtures repoint it, and
        // tests that never write p/d.xml load a file that does not exist.
        GetRunSettings().music_path = "p/d.xml";
    }
    // Restores normal output so that later suites do not inherit manual output.
    void TearDown() override { audio::UseManualOutput(false); }

    // A description of the given modulators on song.mid.
    void Describe(const std::string& modulators, const std::string& attributes = "mididata_filename=\"song.mid\"") {
        // Passing attributes replaces the default mididata_filename, so a call with an empty
        // string describes a production with no note data at all.
        _folder.Write("p/d.xml", "<modulators stream_filename=\"tone.ogg\" " + attributes + ">" + modulators +
                                     "</modulators>");
    }

    // The numerator and denominator go in as raw text, so callers can feed malformed or suffixed
    // numbers. The controller text 0x07 must read as 7.
    static std::string Lfo(const std::string& numerator, const std::string& denominator) {
        return "<m name=\"l\" association=\"Lead\"><lfo><wave>saw</wave><tempo><numerator>" + numerator +
               "</numerator><denominator>" + denominator +
               "</denominator><controller><cc>0x07</cc><template file=\"t.xml\"/></controller></tempo></lfo></m>";
    }

    ScopedWorkDir _folder;
    ScopedLooseAssets _loose;
};

// The fixtures are copied under the same names so that their references to one another still
// resolve inside p/.
TEST_F(ProductionTest, GeneratedProductionLoadsEndToEndWithItsTempoAndNoteValues) {
    for (const char* name : {"production.xml", "template.xml", "song.als"}) {
        _folder.CopyFixture(std::string("production/") + name, std::string("p/") + name);
    }
    GetRunSettings().music_path = "p/production.xml";
    Music music;
    EXPECT_EQ(music._bpm, 175.0);
    ASSERT_EQ(music.GetNumTracks(), 2u);
    EXPECT_EQ(music.GetTrackName(0), "Lead");
    EXPECT_EQ(music.GetTrackName(1), "Pad");

    const NoteTrack& lead = music._note_data->_tracks[0];
    ASSERT_EQ(lead._modulators.size(), 1u);
    // dynamic_cast to a reference throws std::bad_cast if the modulator is of another kind, which
    // fails the test instead of reading the wrong type.
    const auto& lfo = dynamic_cast<const LFO&>(*lead._modulators[0]);
    EXPECT_EQ(lfo._controller, 7);
    EXPECT_EQ(lfo._period, 1.0);
    // The template's ranges, from a file with lone CRs.
    EXPECT_THAT(lfo._range_min, ElementsAre(0, 64));
    EXPECT_THAT(lfo._range_max, ElementsAre(63, 44));
    // The second row's period is a triplet eighth: 4/8 of a beat times 2/3 is about 0.333 beats.
    EXPECT_THAT(lfo._range_period, ElementsAre(1.0, 4.0 / 8 * 1 * 0.6666666666666666));
    // Sine over one beat from the press at 17: half way up after a quarter, at the top after a half.
    EXPECT_THAT(music.GetNoteValues(0, 17.25), ElementsAre(FloatEq(0.5f)));
    EXPECT_THAT(music.GetNoteValues(0, 21.5), ElementsAre(FloatEq(1.0f)));
    EXPECT_THAT(music.GetNoteValues(0, 18.5), ElementsAre(0.0f));

    // at(0) throws if Pad has no modulator, so a missing envelope fails the test instead of
    // reading out of range.
    const auto& envelope = dynamic_cast<const ADSR&>(*music._note_data->_tracks[1]._modulators.at(0));
    // Seconds become beats at the final tempo: 0.5 s at 175 beats per minute.
    EXPECT_FLOAT_EQ(envelope._attack, 0.5f / 60.0f * 175.0f);
    EXPECT_EQ(envelope._decay_slope, kSlopeExp);
    EXPECT_FLOAT_EQ(envelope._sustain, 0.5f);
    // A release of 175/60 beats is exactly one second at 175 beats per minute.
    EXPECT_FLOAT_EQ(envelope._release, 175.0f / 60.0f);
    EXPECT_EQ(envelope._release_slope, kSlopeExpInv);
    // Pointwise needs exactly two values at beat 6, each equal to the sustain level of 0.5 within
    // float tolerance.
    EXPECT_THAT(music.GetNoteValues(1, 6.0), Pointwise(FloatEq(), std::vector<float>{0.5f, 0.5f}));
}

TEST_F(ProductionTest, MidiProductionTakesTheTempoOfItsNoteData) {
    for (const char* name : {"production_midi.xml", "song.mid"}) {
        _folder.CopyFixture(std::string("production/") + name, std::string("p/") + name);
    }
    GetRunSettings().music_path = "p/production_midi.xml";
    // The 33 in the run settings must be ignored; the 100 comes from the note data.
    GetRunSettings().bpm = 33.0f;
    Music music;
    EXPECT_EQ(music._bpm, 100.0);
    const auto& arp = dynamic_cast<const Arp&>(*music._note_data->_tracks.at(0)._modulators.at(0));
    EXPECT_EQ(arp._pattern, Arp::kUp);
    EXPECT_EQ(arp._octaves, 2);
    // The arp's period is read in beats, here a quarter of a beat.
    EXPECT_EQ(arp._period, 0.25);
}

TEST_F(ProductionTest, EnvelopeAtOneHundredTwentyBeatsPerMinute) {
    Describe(
        "<m name=\"e\" association=\"Lead\"><envelope><attack unit=\"s\" slope=\"linear\">0.5</attack>"
        "<decay unit=\"s\" slope=\"exp\">0.25</decay><sustain unit=\"percent\">50</sustain>"
        "<release unit=\"s\" slope=\"exp_inv\">abc</release></envelope></m>");
    Music music;
    const auto& envelope = dynamic_cast<const ADSR&>(*music._note_data->_tracks[0]._modulators.at(0));
    // At 120 beats per minute a second is two beats, so an attack of 0.5 s gives 1.0 and a decay
    // of 0.25 s gives 0.5. A sustain of 50 percent becomes 0.5.
    EXPECT_EQ(envelope._attack, 1.0f);
    EXPECT_EQ(envelope._decay, 0.5f);
    EXPECT_EQ(envelope._sustain, 0.5f);
    // A text that is not a number keeps the preset of 1.0 (seconds).
    EXPECT_EQ(envelope._release, 2.0f);
}

// A case pairs the raw numerator and denominator text with the period in beats that the load must
// produce.
struct PeriodCase {
    const char* numerator;
    const char* denominator;
    double period;
};

// The period is 4 / denominator * numerator beats. 010 reads as octal 8, giving 4/4 * 8 = 8, and
// 0x10 reads as hex 16. A T or t suffix multiplies by 2/3, any other suffix is dropped (8x gives
// 0.5), an unscannable numerator gives -1, and a zero denominator gives 0.
TEST_F(ProductionTest, NumbersScanLikeTheCLibraryAndSuffixesMarkTriplets) {
    const PeriodCase cases[] = {
        {"1", "8T", 4.0 / 8 * 1 * (2.0 / 3.0)},
        {"1", "8t", 4.0 / 8 * 1 * (2.0 / 3.0)},
        {"1", "8x", 0.5},
        {"010", "4", 8.0},
        {"0x10", "4", 16.0},
        {"abc", "4", -1.0},
        {"1", "0", 0.0},
    };
    // Each case rewrites d.xml and builds a fresh Music, so no case sees another's modulators.
    for (const PeriodCase& c : cases) {
        Describe(Lfo(c.numerator, c.denominator));
        Music music;
        const Modulator& lfo = *music._note_data->_tracks[0]._modulators.at(0);
        EXPECT_NEAR(lfo._period, c.period, 1e-12) << c.numerator << " / " << c.denominator;
        EXPECT_EQ(lfo._controller, 7);
        // Template rows: min 300 keeps its low 8 bits, 0x10 reads as 16.
        EXPECT_THAT(lfo._range_min, ElementsAre(44));
        EXPECT_THAT(lfo._range_max, ElementsAre(16));
        // The template's period is 4/8 * 2/3, about 0.333, for every case, since all of them share
        // t.xml.
        EXPECT_NEAR(lfo._range_period.at(0), 4.0 / 8 * 0.6666666666666666, 1e-15);
    }
}

TEST_F(ProductionTest, ModulatorKindIsTheFirstOfLfoEnvelopeArpAndUnknownKindsBuildNone) {
    const std::string envelope =
        "<envelope><attack unit=\"s\" slope=\"linear\">1</attack><decay unit=\"s\" slope=\"linear\">1</decay>"
        "<sustain unit=\"percent\">1</sustain><release unit=\"s\" slope=\"linear\">1</release></envelope>";
    // The envelope comes before the lfo inside the first element, yet an LFO is built, so the kind
    // is chosen by a fixed lookup order and not by document order. The chorus element builds
    // nothing, which leaves one modulator on Lead.
    Describe(
        "<m name=\"both\" association=\"Lead\">" + envelope +
        "<lfo><wave>sine</wave><tempo><numerator>1</numerator><denominator>4</denominator><controller><cc>1</cc>"
        "<template file=\"t.xml\"/></controller></tempo></lfo></m>"
        "<m name=\"none\" association=\"Lead\"><chorus/><intensity unit=\"float\">0.3</intensity></m>");
    Music music;
    const auto& modulators = music._note_data->_tracks[0]._modulators;
    ASSERT_EQ(modulators.size(), 1u);
    EXPECT_EQ(modulators[0]->_type, ModulatorType::LFO);
}

TEST_F(ProductionTest, NoteDataAttributeWinsOverTheMidiOneAndTheMultiplierIgnoresRunSettings) {
    // The CRLF and the lone CR must not break parsing. x.mid does not exist, so the load only
    // succeeds if notedata_filename wins. The multiplier text scans past its leading space and
    // stops at the trailing word.
    _folder.Write("p/d.xml",
                  "<?xml version=\"1.0\"?>\r\n<modulators stream_filename=\"tone.ogg\" mididata_filename=\"x.mid\"\r"
                  "  notedata_filename=\"song.mid\" bpm_multiplier=\" 1.5 beats\"/>");
    GetRunSettings().bpm = 90.0f;
    Music music;
    // song.mid's 120 beats per minute times 1.5 gives 180, and the run settings' 90 plays no part.
    EXPECT_EQ(music._bpm, 180.0);
}

TEST_F(ProductionTest, MultiplierWithoutANumberThrows) {
    Describe("", "mididata_filename=\"song.mid\" bpm_multiplier=\"fast\"");
    // An unscannable multiplier throws instead of ending the run, unlike the blank numbers in the
    // death cases.
    EXPECT_THROW(Music music, std::invalid_argument);
}

// The audio library is free for the next user: it starts, and is freed again (also when it was
// left running, so that one failure does not spill into later tests).
bool AudioLibraryStarts() {
    // Init returns false while the library is already running, as the test below shows with
    // kErrorAlready. A true result therefore proves that the failed load freed it. Free runs on
    // either outcome so a failure here does not leak into the next check.
    const bool started = audio::Init(-1, 44100, 0);
    audio::Free();
    return started;
}

struct ThrowingLoad {
    const char* label;
    const char* attributes;
    const char* modulators;
};

TEST_F(ProductionTest, ALoadThatThrowsAfterTheStreamOpenedFreesTheAudioLibrary) {
    const std::string missing_template =
        "<m name=\"l\" association=\"Lead\"><lfo><wave>saw</wave><tempo><numerator>1</numerator><denominator>4"
        "</denominator><controller><cc>1</cc><template file=\"gone.xml\"/></controller></tempo></lfo></m>";
    // Each load fails at a different step after the stream has opened: the multiplier scan, the
    // missing note data file and the missing template file.
    const ThrowingLoad loads[] = {
        {"multiplier", "mididata_filename=\"song.mid\" bpm_multiplier=\"fast\"", ""},
        {"note data file", "mididata_filename=\"gone.mid\"", ""},
        {"template file", "mididata_filename=\"song.mid\"", missing_template.c_str()},
    };
    for (const ThrowingLoad& load : loads) {
        Describe(load.modulators, load.attributes);
        EXPECT_ANY_THROW(Music music) << load.label;
        EXPECT_TRUE(AudioLibraryStarts()) << load.label;
    }
    // A missing stream file throws std::runtime_error, and the library must still be free
    // afterwards.
    _folder.Write("p/d.xml", "<modulators stream_filename=\"gone.ogg\" mididata_filename=\"song.mid\"/>");
    EXPECT_THROW(Music music, std::runtime_error);
    EXPECT_TRUE(AudioLibraryStarts()) << "stream file";
}

TEST_F(ProductionTest, ALoadThatThrowsBeforeTheStreamLeavesARunningLibraryAlone) {
    // The description itself is missing, so the load fails before any stream opens.
    GetRunSettings().music_path = "p/gone.xml";
    ASSERT_TRUE(audio::Init(-1, 44100, 0));
    EXPECT_THROW(Music music, std::runtime_error);
    // The library started by this test must still be running after the failure, so a second Init
    // fails with kErrorAlready. Free then releases it for later tests.
    EXPECT_FALSE(audio::Init(-1, 44100, 0));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorAlready);
    audio::Free();
}

// source is the file the fatal message must name, and label becomes the test instance's name.
struct DescriptionFailure {
    const char* label;
    std::string description;
    const char* source;
    const char* message;
};

const char* const kDescription = "src/util/music/production_description.cpp";

// Builds the same description as Describe but returns it, so the cases can be built as parameter
// values.
std::string Modulators(const std::string& attributes, const std::string& children) {
    return "<modulators stream_filename=\"tone.ogg\" " + attributes + ">" + children + "</modulators>";
}

std::string OnLead(const std::string& children) {
    return Modulators("mididata_filename=\"song.mid\"", "<m name=\"x\" association=\"Lead\">" + children + "</m>");
}

// Only the attack varies and the other stages are valid, so any failure comes from the attack.
std::string Envelope(const std::string& attack) {
    return OnLead("<envelope>" + attack +
                  "<decay unit=\"s\" slope=\"linear\">1</decay><sustain unit=\"percent\">1</sustain>"
                  "<release unit=\"s\" slope=\"linear\">1</release></envelope>");
}

// Deriving from ProductionTest gives each death case the files written in SetUp.
class DescriptionDeathTest : public ProductionTest, public ::testing::WithParamInterface<DescriptionFailure> {};

// Case names come from label through the lambda, so labels must be unique and made only of
// letters, digits and underscores. EmptyNoteData shows that an empty notedata_filename still wins
// over mididata_filename, which leaves no extension and hence the double space. UpperCaseMid and
// UnknownTrack show that the extension and track names are matched case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Failures, DescriptionDeathTest,
    ::testing::Values(
        DescriptionFailure{"ParseError", "<modulators>", kDescription,
                           "Could not load p/d.xml. Error='Error reading Element value.'. Exiting."},
        DescriptionFailure{"NoRoot", "<production/>", kDescription, "Assert failed"},
        DescriptionFailure{"NoStream", "<modulators mididata_filename=\"song.mid\"/>", kDescription, "Assert failed"},
        DescriptionFailure{"NoNoteData", Modulators("", ""), kDescription, "Can't find valid note data file!"},
        DescriptionFailure{"EmptyNoteData", Modulators("notedata_filename=\"\" mididata_filename=\"song.mid\"", ""),
                           kDescription, "Music format  not supported"},
        DescriptionFailure{"UpperCaseMid", Modulators("mididata_filename=\"SONG.MID\"", ""), kDescription,
                           "Music format .MID not supported"},
        DescriptionFailure{"UnknownTrack",
                           Modulators("mididata_filename=\"song.mid\"", "<m name=\"x\" association=\"lead\"/>"),
                           kDescription, "Could not find track lead for modulator x"},
        DescriptionFailure{"NoAssociation", Modulators("mididata_filename=\"song.mid\"", "<m name=\"x\"/>"),
                           kDescription, "Assert failed"},
        DescriptionFailure{"WaveType", OnLead("<lfo><wave>square</wave></lfo>"), kDescription,
                           "Unrecognized LFO wave type: square"},
        DescriptionFailure{"NoWave", OnLead("<lfo/>"), kDescription, "Assert failed"},
        DescriptionFailure{"EmptyWave", OnLead("<lfo><wave/></lfo>"), kDescription, "Unrecognized LFO wave type: "},
        DescriptionFailure{"BlankNumerator",
                           OnLead("<lfo><wave>sine</wave><tempo><numerator> </numerator><denominator>4</denominator>"
                                  "</tempo></lfo>"),
                           kDescription, "sscanf failed"},
        DescriptionFailure{"NoController",
                           OnLead("<lfo><wave>sine</wave><tempo><numerator>1</numerator><denominator>4</denominator>"
                                  "</tempo></lfo>"),
                           kDescription, "Assert failed"},
        DescriptionFailure{"NoTemplateFile",
                           OnLead("<lfo><wave>sine</wave><tempo><numerator>1</numerator><denominator>4</denominator>"
                                  "<controller><cc>1</cc><template/></controller></tempo></lfo>"),
                           kDescription, "Assert failed"},
        DescriptionFailure{"MissingTemplate",
                           OnLead("<lfo><wave>sine</wave><tempo><numerator>1</numerator><denominator>4</denominator>"
                                  "<controller><cc>1</cc><template file=\"d.xml\"/></controller></tempo></lfo>"),
                           kDescription, "Assert failed"},
        DescriptionFailure{"Unit", Envelope("<attack unit=\"ms\" slope=\"linear\">1</attack>"), kDescription,
                           "Unrecognized unit type: ms"},
        DescriptionFailure{"NoUnit", Envelope("<attack slope=\"linear\">1</attack>"), kDescription,
                           "Unrecognized unit type: "},
        DescriptionFailure{"Slope", Envelope("<attack unit=\"s\" slope=\"steep\">1</attack>"),
                           "src/util/music/modulators/slope.cpp", "Unrecognized slope type: steep"},
        DescriptionFailure{"NoAttack", Envelope(""), kDescription, "Assert failed"},
        DescriptionFailure{"ArpPattern", OnLead("<arp><pattern>sideways</pattern></arp>"), kDescription,
                           "Unrecognized arp pattern: sideways"},
        DescriptionFailure{"IntensityUnit", OnLead("<intensity unit=\"percent\">1</intensity>"), kDescription,
                           "Unexpected intensity unit: "},
        DescriptionFailure{"BlankIntensity", OnLead("<intensity unit=\"float\"/>"), kDescription, "sscanf failed"}),
    [](const ::testing::TestParamInfo<DescriptionFailure>& info) { return std::string(info.param.label); });

// EXPECT_EXIT runs the block in a child process. The load must end it with exit code 1 and a
// message that FatalFrom matches against the case's source file and text.
TEST_P(DescriptionDeathTest, EndsTheRunWithItsMessage) {
    _folder.Write("p/d.xml", GetParam().description);
    EXPECT_EXIT(
        {
            music_test::Witness();
            Music music;
        },
        ::testing::ExitedWithCode(1), music_test::FatalFrom(GetParam().source, GetParam().message));
}

TEST_F(ProductionTest, ModulatorsOnTheSilentClockEndTheRun) {
    // With an empty music path the Music is built without any description, and each loader called
    // on it afterwards must end the run.
    GetRunSettings().music_path.clear();
    Music music;
    LFO lfo(0, 1, 1, 4, false);
    EXPECT_EXIT(
        {
            music_test::Witness();
            load_xml_modulators(music, nullptr, "");
        },
        ::testing::ExitedWithCode(1), music_test::FatalFrom(kDescription, "Dummy mode in load_xml_modulators"));
    EXPECT_EXIT(
        {
            music_test::Witness();
            load_xml_modulator_template(music, "p/t.xml", lfo);
        },
        ::testing::ExitedWithCode(1), music_test::FatalFrom(kDescription, "Assert failed"));
    // p/d.xml is never written in this test, so this load points at a file that does not exist.
    EXPECT_EXIT(
        {
            music_test::Witness();
            music.LoadXml("p/d.xml");
        },
        ::testing::ExitedWithCode(1), music_test::FatalFrom(kDescription, "Assert failed"));
}

}  // namespace
