/*
 * Reads note data from a project's XML, either loaded from a gzip file or given in memory, walking
 * Ableton/LiveSet. It takes the tempo from the master track's mixer, then goes through each MIDI
 * track's arranger clips. Each key track of a clip adds, to its key's list, a press beat and a
 * negated release beat for each note, repeated for each loop pass. Tracks without note events are
 * dropped, and a parse failure or a missing root ends the run.
 */
#include "util/music/als_reader.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <vector>

#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/music/note_name.h"
#include "util/xml/xml_memory.h"

namespace {

// Follows the first child of each name in turn. A missing step anywhere gives nullptr, which
// ValueText, NumberValue and Children all accept.
const TiXmlElement* Path(const TiXmlElement* from, std::initializer_list<const char*> steps) {
    for (const char* step : steps) {
        if (from == nullptr) return nullptr;
        from = from->FirstChildElement(step);
    }
    return from;
}

const char* ValueText(const TiXmlElement* element) {
    if (element == nullptr) return nullptr;
    // Returns the first attribute named Value, or nullptr when there is none.
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (std::string(a->Name()) == "Value") return a->Value();
    }
    return nullptr;
}

// Missing text reads as 0, and strtod also gives 0 for text that is not a number. So a missing
// tempo or clip bound becomes 0.0.
double Number(const char* text) { return text == nullptr ? 0.0 : std::strtod(text, nullptr); }

double NumberValue(const TiXmlElement* element) { return Number(ValueText(element)); }

// Unlike NumberValue, the element must not be null here.
double NumberAttribute(const TiXmlElement* element, const char* name) { return Number(element->Attribute(name)); }

// Every child element of that name, in document order; none when the parent is missing.
std::vector<const TiXmlElement*> Children(const TiXmlElement* parent, const char* name) {
    std::vector<const TiXmlElement*> result;
    if (parent == nullptr) return result;
    for (const TiXmlElement* e = parent->FirstChildElement(name); e != nullptr; e = e->NextSiblingElement(name)) {
        result.push_back(e);
    }
    return result;
}

struct Clip {
    double start;
    double end;
    bool loop_on;
    double loop_start;
    double loop_end;
};

// One pass over the key track's notes from the offset; stops at the first note at or past the end.
void Pass(NoteTrack& track, KeyNotes& key, const std::vector<const TiXmlElement*>& notes, float offset,
          double end) {
    for (const TiXmlElement* note : notes) {
        // Note times are relative to the clip, so the offset adds the clip's start or the current
        // loop position.
        const double press = static_cast<double>(offset) + NumberAttribute(note, "Time");
        // Written negated so that a NaN time also ends the pass. Notes after it in document order
        // are skipped, even earlier ones.
        if (!(press < end)) return;
        const double length = NumberAttribute(note, "Duration");
        ++track._note_event_count;
        // A note at 4 lasting 0.5 adds 4 for the press and -4.5 for the release.
        key._beats.push_back(static_cast<float>(press));
        key._beats.push_back(-static_cast<float>(press + length));
    }
}

void ReadKeyTrack(NoteTrack& track, const TiXmlElement* key_track, const Clip& clip) {
    const char* key_text = ValueText(key_track->FirstChildElement("MidiKey"));
    // A missing MidiKey gives key 0, and the strtol result is truncated to 8 bits.
    const auto key_number = static_cast<uint8_t>(key_text == nullptr ? 0 : std::strtol(key_text, nullptr, 10));
    // Counted before the look-up, so a key record added here can be removed if it gets no beats.
    const size_t records_before = track._keys.size();
    KeyNotes& key = track.FindOrAddKey(key_number);
    const std::vector<const TiXmlElement*> notes = Children(key_track->FirstChildElement("Notes"), "MidiNoteEvent");

    float offset = static_cast<float>(clip.start);
    Pass(track, key, notes, offset, clip.end);
    if (clip.loop_on) {
        // For example, start 0, end 16 and a loop of 0..4 give offsets 0, 4, 8, 12 and 16. The
        // pass at 16 stops at its first note, since every press is then at or past the end.
        const auto loop_length = static_cast<float>(clip.loop_end - clip.loop_start);
        // Counted from 1 because the pass before the loop is the first, so kMaxLoopPasses bounds
        // the total number of passes.
        for (uint32_t passes = 1; passes < AlsProject::kMaxLoopPasses; ++passes) {
            const float next = offset + loop_length;
            // A loop that does not move the offset forward would repeat the same pass for ever.
            if (!(next > offset) || !(next <= clip.end)) break;
            offset = next;
            Pass(track, key, notes, offset, clip.end);
        }
    }
    // When the key list grew here and the key got no beats, the record just added at the end is
    // dropped.
    if (track._keys.size() > records_before && key._beats.empty()) track._keys.pop_back();
}

void ReadTrack(std::vector<NoteTrack>& tracks, const TiXmlElement* midi_track) {
    NoteTrack track;
    const char* name = ValueText(Path(midi_track, {"Name", "EffectiveName"}));
    // A track without a name element gets an empty name.
    track._name = name == nullptr ? "" : name;
    const auto events = Path(midi_track, {"DeviceChain", "MainSequencer", "ClipTimeable", "ArrangerAutomation", "Events"});
    for (const TiXmlElement* midi_clip : Children(events, "MidiClip")) {
        const char* loop_on = ValueText(Path(midi_clip, {"Loop", "LoopOn"}));
        // In Clip's field order: start, end, loop on, loop start, loop end. Looping is on only for
        // the exact text "true".
        const Clip clip{NumberValue(midi_clip->FirstChildElement("CurrentStart")),
                        NumberValue(midi_clip->FirstChildElement("CurrentEnd")),
                        loop_on != nullptr && std::string(loop_on) == "true",
                        NumberValue(Path(midi_clip, {"Loop", "LoopStart"})),
                        NumberValue(Path(midi_clip, {"Loop", "LoopEnd"}))};
        for (const TiXmlElement* key_track : Children(Path(midi_clip, {"Notes", "KeyTracks"}), "KeyTrack")) {
            ReadKeyTrack(track, key_track, clip);
        }
    }
    // Kept only when some note fell before a clip end.
    if (track._note_event_count > 0) tracks.push_back(std::move(track));
}

void LogSummary(const std::vector<NoteTrack>& tracks) {
    LogVerbose("  A total of {} tracks were added:", tracks.size());
    for (size_t t = 0; t < tracks.size(); ++t) {
        const NoteTrack& track = tracks[t];
        // Start inverted so that the first key sets both bounds.
        uint8_t low = 127;
        uint8_t high = 0;
        double first = std::numeric_limits<double>::infinity();
        for (const KeyNotes& key : track._keys) {
            low = std::min(low, key._key);
            high = std::max(high, key._key);
            // A key's first entry is a press, which is never negative, so no absolute value is
            // needed.
            if (!key._beats.empty()) first = std::min(first, key._beats.front());
        }
        LogVerbose("   {:02}: {}", t, track._name);
        LogVerbose("      {} note events, {} different, first at {:.2f}, low/high {}/{} ({}/{})",
                   track._note_event_count, track._keys.size(), first, low, high, get_note_name(low),
                   get_note_name(high));
    }
}

}  // namespace

AlsProject::AlsProject(const std::string& path) {
    LogVerbose("  Parsing ALS from {}", path);
    const std::vector<char> bytes = DataFile::GetGzipFile(path, "rb", true);
    Read(path, bytes.data(), bytes.size());
}

AlsProject::AlsProject(const std::string& name, const char* xml, size_t size) { Read(name, xml, size); }

void AlsProject::Read(const std::string& name, const char* xml, size_t size) {
    TiXmlDocument document;
    // Clamped rather than cast, so a size beyond 32 bits gives the largest length instead of
    // wrapping to a small one.
    const auto length = static_cast<uint32_t>(std::min<size_t>(size, std::numeric_limits<uint32_t>::max()));
    if (!ParseFromMemory(document, xml, length)) {
        ExitMsgFmt(__FILE__, __LINE__, "Could not parse XML from {}. Error='{}'. Exiting.", name, document.ErrorDesc());
    }
    const TiXmlElement* root = document.FirstChildElement("Ableton");
    Assert(__FILE__, __LINE__, root != nullptr);

    // Missing anywhere along the path, the tempo becomes 0.
    _bpm = static_cast<float>(NumberValue(Path(root, {"LiveSet", "MasterTrack", "DeviceChain", "Mixer", "Tempo", "Manual"})));
    LogVerbose("  ..got bpm of {}", _bpm);
    for (const TiXmlElement* midi_track : Children(Path(root, {"LiveSet", "Tracks"}), "MidiTrack")) {
        ReadTrack(_tracks, midi_track);
    }
    LogSummary(_tracks);
}
