/*
 * Reads the production description XML. LoadXml opens the stream and loads the note data as MIDI
 * or ALS. It then scales the tempo by an optional multiplier and passes each child element to
 * load_xml_modulators, which attaches it to the track named by its association attribute. LFOs
 * also read a template file that gives per-controller ranges with periods in beats. Paths inside a
 * description are relative to its own folder, and missing required elements, unknown names or
 * units, and unparsable files end the run.
 */
#include "util/music/production_description.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/music/modulators/adsr.h"
#include "util/music/modulators/arp.h"
#include "util/music/modulators/lfo.h"
#include "util/music/modulators/slope.h"
#include "util/music/music.h"
#include "util/xml/xml_memory.h"

namespace {

// A triplet note lasts two thirds of the straight note of the same value.
constexpr double kTripletFactor = 0.6666666666666666;

// Returns the first child with that name; Assert ends the run when there is none.
const TiXmlElement* Required(const TiXmlElement* parent, const char* name) {
    const TiXmlElement* child = parent->FirstChildElement(name);
    Assert(__FILE__, __LINE__, child != nullptr);
    return child;
}

// An element without text reads as the empty string, which the scanners then report as a failure.
std::string Text(const TiXmlElement* element) {
    const char* text = element->GetText();
    return text == nullptr ? std::string() : std::string(text);
}

std::string AttributeOrEmpty(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A blank text fails; a text that does not start with a number leaves the value as it was.
void ScanInt(const TiXmlElement* element, int32_t& value) {
    // Scans into a copy so a text without a number leaves value as it was; %i also reads hex with
    // 0x and octal with a leading 0, so "010" gives 8.
    int scanned = value;
    if (std::sscanf(Text(element).c_str(), "%i", &scanned) == EOF) ExitMsg(__FILE__, __LINE__, "sscanf failed");
    value = scanned;
}

void ScanFloat(const TiXmlElement* element, float& value) {
    // sscanf returns EOF only for a blank text; "abc" returns 0 and leaves value as it was.
    if (std::sscanf(Text(element).c_str(), "%f", &value) == EOF) ExitMsg(__FILE__, __LINE__, "sscanf failed");
}

// An integer, then an optional suffix word; a suffix starting with T or t marks a triplet.
void ScanDenominator(const TiXmlElement* element, int32_t& denominator, bool& triplet) {
    int scanned = denominator;
    char suffix[16] = {};
    // Example: "8T" gives 8 with triplet set, while "16" leaves the suffix empty and triplet
    // false; the suffix keeps at most 15 characters.
    if (std::sscanf(Text(element).c_str(), "%i%15s", &scanned, suffix) == EOF) {
        ExitMsg(__FILE__, __LINE__, "sscanf failed");
    }
    denominator = scanned;
    triplet = suffix[0] == 'T' || suffix[0] == 't';
}

// A parse failure ends the run with the parser's error text.
TiXmlDocument LoadDocument(const std::string& path) {
    const std::vector<char> bytes = DataFile::GetFile(path, "rb", true);
    TiXmlDocument document;
    if (!ParseFromMemory(document, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        ExitMsgFmt(__FILE__, __LINE__, "Could not load {}. Error='{}'. Exiting.", path, document.ErrorDesc());
    }
    return document;
}

// Only sine and saw waves are accepted; any other name ends the run.
void AddLfo(Music& music, NoteTrack& track, const TiXmlElement* lfo, const std::string& folder) {
    const std::string wave_name = Text(Required(lfo, "wave"));
    int32_t wave = LFO::kSine;
    if (wave_name == "saw") {
        wave = LFO::kSaw;
    } else if (wave_name != "sine") {
        ExitMsgFmt(__FILE__, __LINE__, "Unrecognized LFO wave type: {}", wave_name);
    }
    const TiXmlElement* tempo = Required(lfo, "tempo");
    const TiXmlElement* numerator_element = Required(tempo, "numerator");
    const TiXmlElement* denominator_element = Required(tempo, "denominator");
    int32_t numerator = -1;
    int32_t denominator = -1;
    bool triplet = false;
    ScanInt(numerator_element, numerator);
    ScanDenominator(denominator_element, denominator, triplet);
    const TiXmlElement* controller = Required(tempo, "controller");
    // cc stays -1 when its text holds no number, and GetNoteValues skips controller updates for a
    // negative number.
    int32_t cc = -1;
    ScanInt(Required(controller, "cc"), cc);
    auto modulator = std::make_unique<LFO>(wave, cc, numerator, denominator, triplet);
    // The reference stays valid after the push, because the vector owns a pointer and the LFO
    // itself does not move.
    Modulator& added = *modulator;
    track._modulators.push_back(std::move(modulator));
    const TiXmlElement* template_element = Required(controller, "template");
    const char* file = template_element->Attribute("file");
    Assert(__FILE__, __LINE__, file != nullptr);
    // The template's ranges are appended to this LFO once it is already on the track.
    load_xml_modulator_template(music, folder + file, added);
}

struct EnvelopePhase {
    float beats;
    int32_t slope;
};

// Converts seconds to beats at the current _bpm: 0.5 s at 120 bpm is 0.5 / 60 * 120 = 1 beat. Any
// unit other than "s" ends the run.
EnvelopePhase ReadTimedPhase(const Music& music, const TiXmlElement* element) {
    float value = 1.0f;
    ScanFloat(element, value);
    const std::string unit = AttributeOrEmpty(element, "unit");
    if (unit != "s") ExitMsgFmt(__FILE__, __LINE__, "Unrecognized unit type: {}", unit);
    const float minutes = value * (1.0f / 60.0f);
    return {static_cast<float>(static_cast<double>(minutes) * music._bpm),
            SlopeFromName(AttributeOrEmpty(element, "slope"))};
}

// Attack, decay and release are timed phases in seconds, while sustain is a level given in
// percent.
void AddEnvelope(const Music& music, NoteTrack& track, const TiXmlElement* envelope) {
    const TiXmlElement* attack_element = Required(envelope, "attack");
    const TiXmlElement* decay_element = Required(envelope, "decay");
    const TiXmlElement* sustain_element = Required(envelope, "sustain");
    const TiXmlElement* release_element = Required(envelope, "release");
    const EnvelopePhase attack = ReadTimedPhase(music, attack_element);
    const EnvelopePhase decay = ReadTimedPhase(music, decay_element);
    float sustain = 1.0f;
    ScanFloat(sustain_element, sustain);
    const std::string unit = AttributeOrEmpty(sustain_element, "unit");
    if (unit != "percent") ExitMsgFmt(__FILE__, __LINE__, "Unrecognized unit type: {}", unit);
    const EnvelopePhase release = ReadTimedPhase(music, release_element);
    // Sustain is stored as a fraction: 75 percent becomes 0.75.
    track._modulators.push_back(std::make_unique<ADSR>(attack.beats, attack.slope, decay.beats, decay.slope,
                                                       sustain * 0.01f, release.beats, release.slope));
}

// Pattern names up, down and updown are accepted, and any other name ends the run.
void AddArp(NoteTrack& track, const TiXmlElement* arp) {
    LogVerbose("Found our ARP!");
    const std::string pattern_name = Text(Required(arp, "pattern"));
    int32_t pattern = Arp::kUpDown;
    if (pattern_name == "up") {
        pattern = Arp::kUp;
    } else if (pattern_name == "down") {
        pattern = Arp::kDown;
    } else if (pattern_name != "updown") {
        ExitMsgFmt(__FILE__, __LINE__, "Unrecognized arp pattern: {}", pattern_name);
    }
    int32_t octaves = -1;
    ScanInt(Required(arp, "octaves"), octaves);
    const TiXmlElement* numerator_element = Required(arp, "numerator");
    const TiXmlElement* denominator_element = Required(arp, "denominator");
    int32_t numerator = -1;
    int32_t denominator = -1;
    bool triplet = false;
    ScanInt(numerator_element, numerator);
    ScanDenominator(denominator_element, denominator, triplet);
    track._modulators.push_back(std::make_unique<Arp>(pattern, octaves, numerator, denominator, triplet));
}

// The intensity element is optional; when present, its unit must be "float" and its text must not
// be blank.
void CheckIntensity(const TiXmlElement* modulator) {
    const TiXmlElement* intensity = modulator->FirstChildElement("intensity");
    if (intensity == nullptr) return;
    if (AttributeOrEmpty(intensity, "unit") != "float") ExitMsg(__FILE__, __LINE__, "Unexpected intensity unit: ");
    float value = 0.0f;
    ScanFloat(intensity, value);
}

}  // namespace

void load_xml_modulators(Music& music, const TiXmlElement* first, const std::string& folder) {
    // Requires note data already loaded, as LoadXml does before calling here; a silent clock ends
    // the run.
    if (music.IsSilentClock()) ExitMsg(__FILE__, __LINE__, "Dummy mode in load_xml_modulators");
    std::vector<NoteTrack>& tracks = music._note_data->_tracks;
    for (const TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement()) {
        const std::string name = AttributeOrEmpty(element, "name");
        const char* association = element->Attribute("association");
        Assert(__FILE__, __LINE__, association != nullptr);
        LogVerbose("   found modulator '{}' for track '{}'", name, association);
        NoteTrack* track = nullptr;
        // Tracks match by exact name, and with duplicate names the first track wins.
        for (NoteTrack& candidate : tracks) {
            if (candidate._name == association) {
                track = &candidate;
                break;
            }
        }
        if (track == nullptr) {
            ExitMsgFmt(__FILE__, __LINE__, "Could not find track {} for modulator {}", association, name);
        }
        // Only the first kind found is used, checked as lfo, then envelope, then arp. An element
        // with none of them is logged and adds nothing, yet its intensity is still checked.
        if (const TiXmlElement* lfo = element->FirstChildElement("lfo")) {
            AddLfo(music, *track, lfo, folder);
        } else if (const TiXmlElement* envelope = element->FirstChildElement("envelope")) {
            AddEnvelope(music, *track, envelope);
        } else if (const TiXmlElement* arp = element->FirstChildElement("arp")) {
            AddArp(*track, arp);
        } else {
            LogVerbose("..ouch, unrecognized modulator type");
        }
        CheckIntensity(element);
    }
    for (const NoteTrack& track : tracks) {
        LogVerbose("   track '{}' has {} modulators", track._name, track._modulators.size());
    }
}

void load_xml_modulator_template(Music& music, const std::string& path, Modulator& modulator) {
    Assert(__FILE__, __LINE__, !music.IsSilentClock());
    LogVerbose("  ..loading {}", path);
    const TiXmlDocument document = LoadDocument(path);
    LogVerbose("    ..parsing {}", path);
    const TiXmlElement* unit = document.FirstChildElement("unit");
    Assert(__FILE__, __LINE__, unit != nullptr);
    const TiXmlElement* template_element = Required(unit, "template");
    const TiXmlElement* range = Required(template_element, "range");
    // A number text that does not scan keeps the previous range's value.
    int32_t min = 0;
    int32_t max = 0;
    int32_t numerator = 0;
    int32_t denominator = 0;
    for (; range != nullptr; range = range->NextSiblingElement("range")) {
        const TiXmlElement* min_element = Required(range, "min");
        const TiXmlElement* max_element = Required(range, "max");
        const TiXmlElement* value = Required(range, "value");
        const TiXmlElement* numerator_element = Required(value, "numerator");
        const TiXmlElement* denominator_element = Required(value, "denominator");
        bool triplet = false;
        ScanInt(min_element, min);
        ScanInt(max_element, max);
        ScanInt(numerator_element, numerator);
        ScanDenominator(denominator_element, denominator, triplet);
        // Period in beats is 4 / denominator * numerator: 3/8 gives 4 / 8 * 3 = 1.5 beats, and
        // 3/8T gives 1.5 * 2/3 = 1.0. A denominator of 0 gives a period of 0.
        double period = denominator == 0 ? 0.0 : 4.0 / denominator * numerator;
        if (triplet) period *= kTripletFactor;
        // min and max wrap into 8 bits, so 300 becomes 44.
        modulator._range_min.push_back(static_cast<uint8_t>(min));
        modulator._range_max.push_back(static_cast<uint8_t>(max));
        modulator._range_period.push_back(period);
    }
}

void Music::LoadXml(const std::string& path) {
    Assert(__FILE__, __LINE__, !_dummy);
    LogVerbose("  Loading {}, force external file is {} and internal build is {}", path,
               datafile_mode == 0, datafile_mode == 1);
    const TiXmlDocument document = LoadDocument(path);
    const size_t slash = path.find_last_of('/');
    // The folder keeps its trailing slash so names join straight onto it; a path without a slash
    // uses an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const TiXmlElement* root = document.FirstChildElement("modulators");
    Assert(__FILE__, __LINE__, root != nullptr);

    const char* stream = root->Attribute("stream_filename");
    Assert(__FILE__, __LINE__, stream != nullptr);
    // LoadStream starts decoding the song on a worker thread, so the note data and modulators
    // below are read while it runs.
    LoadStream(folder + stream);

    const char* note_file = root->Attribute("notedata_filename");
    // notedata_filename is used when both attributes are present.
    if (note_file == nullptr) note_file = root->Attribute("mididata_filename");
    if (note_file == nullptr) ExitMsg(__FILE__, __LINE__, "Can't find valid note data file!");
    // The extension match is case-sensitive, so ".MID" is rejected.
    const std::string extension = std::filesystem::path(note_file).extension().string();
    if (extension == ".mid") {
        LoadMidi(folder + note_file);
    } else if (extension == ".als") {
        LoadAls(folder + note_file);
    } else {
        ExitMsgFmt(__FILE__, __LINE__, "Music format {} not supported", extension);
    }

    if (const char* multiplier_text = root->Attribute("bpm_multiplier")) {
        // std::stod throws on text that does not start with a number rather than ending the run
        // through ExitMsg.
        const double multiplier = std::stod(multiplier_text);
        LogVerbose("Found BPM multiplier {}", multiplier);
        // Applied after the note data has set _bpm, so it scales the file's tempo: 2 on a 120 bpm
        // file gives 240. The envelope beats read below are converted at this tempo.
        _bpm = multiplier * _bpm;
    }
    LogVerbose("  Loading Modulators...");
    // Every child element of the root is treated as a modulator, starting from the first.
    load_xml_modulators(*this, root->FirstChildElement(), folder);
    LogVerbose("  Done loading {}", path);
}
