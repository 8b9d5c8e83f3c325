#include "util/music/midi_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/music/note_name.h"

namespace {

constexpr uint8_t kHeader[8] = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
constexpr size_t kHeaderSize = 14;
constexpr size_t kMaxVariableLengthBytes = 4;
// The shortest note event: a one-byte delta time and two data bytes under running status.
constexpr size_t kMinNoteEventBytes = 3;
constexpr uint8_t kControllerVolume = 7;
constexpr uint8_t kControllerPan = 10;

// The recorded note events of one chunk in the order they come, each with its key's place in the
// track's key list. Kept by the file's reader from chunk to chunk so that its room is found once.
struct RecordedNotes {
    std::vector<double> beats;
    std::vector<uint8_t> slots;
};

// Reads one track chunk's events. Every read is checked against the end of the chunk, which the
// caller has checked against the end of the file.
class TrackReader {
public:
    TrackReader(const uint8_t* bytes, size_t position, size_t end, uint16_t division, NoteData& data,
                RecordedNotes& recorded)
        : _bytes(bytes), _position(position), _end(end), _division(division), _data(data), _recorded(recorded) {
        _key_slots.fill(kNoSlot);
        _recorded.beats.clear();
        _recorded.slots.clear();
        // Room for the most note events the chunk can hold: the loop never regrows them.
        const size_t most = (end - position) / kMinNoteEventBytes + 1;
        _recorded.beats.reserve(most);
        _recorded.slots.reserve(most);
    }

    NoteTrack Read();

private:
    static constexpr uint16_t kNoSlot = 0xFFFF;

    // The per-byte reads stay small enough to inline; the message is built out of line.
    uint8_t Byte() {
        if (_position == _end) [[unlikely]] RunPastEnd();
        return _bytes[_position++];
    }
    const uint8_t* Take(size_t count) {
        if (count > _end - _position) [[unlikely]] RunPastEnd();
        const uint8_t* taken = _bytes + _position;
        _position += count;
        return taken;
    }
    [[noreturn, gnu::cold, gnu::noinline]] void RunPastEnd() const;
    uint32_t VariableLength(const char* too_long_message);
    void ReadEvent(NoteTrack& track, double beat);
    void ReadNote(NoteTrack& track, double beat, bool pressed);
    // Inlined into the loop: as a call it costs about as much as the rest of a note event.
    [[gnu::always_inline]] inline void RecordNote(NoteTrack& track, double beat, bool note_on, uint8_t key,
                                                  uint8_t velocity);
    void ReadMeta(NoteTrack& track);
    std::string Text(const char* failure);
    void ExpectLength(uint32_t length, uint32_t expected, const char* message);
    // Hands the recorded events to their keys, each key's list allocated once at its final size.
    void Distribute(NoteTrack& track) const;

    const uint8_t* _bytes;
    size_t _position;
    size_t _end;
    uint16_t _division;
    NoteData& _data;
    RecordedNotes& _recorded;
    // Running status: none at the start of each chunk.
    int32_t _status = -1;
    // Per key byte, its record's place in the track's key list: one look-up per note event
    // instead of a search of the list.
    std::array<uint16_t, 256> _key_slots;
    // Per place in the key list, the last event recorded for the key (NaN: none yet), which decides
    // whether the next press or release is recorded.
    std::array<double, 256> _last_recorded;
};

void TrackReader::RunPastEnd() const {
    ExitMsgFmt(__FILE__, __LINE__, "MIDI event at offset {} runs past the end of its track chunk at {}", _position,
               _end);
}

uint32_t TrackReader::VariableLength(const char* too_long_message) {
    uint32_t value = 0;
    for (size_t i = 0; i < kMaxVariableLengthBytes; ++i) {
        const uint8_t byte = Byte();
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) return value;
    }
    ExitMsg(__FILE__, __LINE__, too_long_message);
}

// The loop keeps its place, time and running status in locals, which stay in registers. Delta
// times of one or two bytes (nearly all) are read without a branch on their length, which note
// lengths make unpredictable, and note events whose bytes all lie in the chunk are read in place.
// Everything else, and whatever lies at the chunk's very end, takes the checked reads, so a
// damaged file gets the same message either way.
NoteTrack TrackReader::Read() {
    NoteTrack track;
    size_t position = _position;
    int32_t status = _status;
    // Unsigned: the time count wraps like the 32-bit counter it is.
    uint32_t time = 0;
    while (position < _end) {
        const size_t left = _end - position;
        const uint32_t first = _bytes[position];
        const uint32_t second = left >= 2 ? _bytes[position + 1] : 0;
        if (left >= 2 && (first & second & 0x80) == 0) {
            const uint32_t continues = first >> 7;
            const uint32_t use_two = 0u - continues;
            const uint32_t two = (first & 0x7F) << 7 | second;
            time += (first & ~use_two) | (two & use_two);
            position += 1 + continues;
        } else {
            _position = position;
            time += VariableLength("Found 4 bytes of delta time without a 0 MSB");
            position = _position;
        }
        const double beat = static_cast<double>(time) / _division;

        if (_end - position >= 3) {
            const uint8_t lead = _bytes[position];
            const bool has_status = (lead & 0x80) != 0;
            const int32_t note_status = has_status ? lead : status;
            if (note_status >= 0x80 && note_status < 0xA0) {
                const size_t data = position + (has_status ? 1 : 0);
                status = note_status;
                position = data + 2;
                RecordNote(track, beat, note_status >= 0x90, _bytes[data], _bytes[data + 1]);
                continue;
            }
        }
        _position = position;
        _status = status;
        ReadEvent(track, beat);
        position = _position;
        status = _status;
    }
    Distribute(track);
    return track;
}

void TrackReader::ReadEvent(NoteTrack& track, double beat) {
    const uint8_t first = Byte();
    if (first & 0x80) {
        _status = first;
    } else {
        // A data byte: the remembered status applies and this byte is its first data byte.
        --_position;
    }
    if (_status < 0 || (_status >= 0xF1 && _status != 0xF7 && _status != 0xFF)) {
        // The byte after the status (the event's first byte when it has none) is what is shown.
        const uint8_t shown = Byte();
        ExitMsgFmt(__FILE__, __LINE__, "Unknown event {} from {}, corrupt MIDI file? Panicking!", shown >> 4,
                   static_cast<unsigned>(shown));
    }
    const auto status = static_cast<uint8_t>(_status);
    switch (status >> 4) {
        case 0x8:
            ReadNote(track, beat, false);
            return;
        case 0x9:
            ReadNote(track, beat, true);
            return;
        case 0xA:
        case 0xE:
            Take(2);
            return;
        case 0xB: {
            const uint8_t controller = Byte();
            const uint8_t value = Byte();
            if (controller == kControllerVolume || controller == kControllerPan) return;
            if (controller >= NoteTrack::kControllerCount) {
                ExitMsgFmt(__FILE__, __LINE__, "Controller number {} out of bounds, corrupt MIDI file?",
                           static_cast<unsigned>(controller));
            }
            ControllerList& list = track._controllers[controller];
            list._beats.push_back(beat);
            list._values.push_back(value);
            return;
        }
        case 0xC:
            ExitMsg(__FILE__, __LINE__, "MIDI_PROGRAM");
        case 0xD:
            Take(1);
            return;
        default:
            break;
    }
    if (status == 0xF0 || status == 0xF7) {
        ExitMsg(__FILE__, __LINE__, "  Got SysEx event, not supported yet, panicking!");
    }
    ReadMeta(track);
}

void TrackReader::ReadNote(NoteTrack& track, double beat, bool note_on) {
    const uint8_t key = Byte();
    const uint8_t velocity = Byte();
    RecordNote(track, beat, note_on, key, velocity);
}

void TrackReader::RecordNote(NoteTrack& track, double beat, bool note_on, uint8_t key, uint8_t velocity) {
    const bool pressed = note_on && velocity > 0;
    ++track._note_event_count;
    uint16_t& slot = _key_slots[key];
    if (slot == kNoSlot) {
        slot = static_cast<uint16_t>(track._keys.size());
        track._keys.push_back(KeyNotes{key, {}});
        _last_recorded[slot] = std::numeric_limits<double>::quiet_NaN();
    }
    // A second press of a held key, or a second release, is not recorded. Negative zero counts
    // as a press; with none recorded both compares fail and the event is recorded.
    const double last = _last_recorded[slot];
    const double recorded = pressed ? beat : -beat;
    if (pressed ? !(last >= 0.0) : !(last < 0.0)) {
        _last_recorded[slot] = recorded;
        _recorded.beats.push_back(recorded);
        _recorded.slots.push_back(static_cast<uint8_t>(slot));
    }
}

void TrackReader::Distribute(NoteTrack& track) const {
    std::array<uint32_t, 256> counts{};
    for (const uint8_t slot : _recorded.slots) ++counts[slot];
    std::array<double*, 256> next{};
    for (size_t slot = 0; slot < track._keys.size(); ++slot) {
        std::vector<double>& beats = track._keys[slot]._beats;
        beats.resize(counts[slot]);
        next[slot] = beats.data();
    }
    const size_t count = _recorded.beats.size();
    for (size_t i = 0; i < count; ++i) *next[_recorded.slots[i]]++ = _recorded.beats[i];
}

std::string TrackReader::Text(const char* failure) {
    const uint32_t length = VariableLength("Meta event length of more than 4 bytes, corrupt MIDI file?");
    if (length == 0) {
        LogVerbose("Text length zero");
        ExitMsg(__FILE__, __LINE__, failure);
    }
    const auto* text = reinterpret_cast<const char*>(Take(length));
    return std::string(text, strnlen(text, length));
}

void TrackReader::ExpectLength(uint32_t length, uint32_t expected, const char* message) {
    if (length != expected) ExitMsg(__FILE__, __LINE__, message);
    Take(length);
}

void TrackReader::ReadMeta(NoteTrack& track) {
    const uint8_t type = Byte();
    const char* const kLengthTooLong = "Meta event length of more than 4 bytes, corrupt MIDI file?";
    switch (type) {
        case 0x00:
            ExitMsg(__FILE__, __LINE__, "MIDI_META_SEQNUM");
        case 0x01: {
            const std::string text = Text("Retrieving text info failed!");
            LogVerbose("  Text info: {}", text);
            return;
        }
        case 0x02: {
            const std::string text = Text("Retrieving copyright info failed!");
            LogVerbose("  Copyright info: {}", text);
            return;
        }
        case 0x03:
            track._name = Text("Retrieving track name failed!");
            return;
        case 0x04:
            Text("Retrieving instrument name failed!");
            return;
        case 0x05:
            ExitMsg(__FILE__, __LINE__, "MIDI_META_LYRIC");
        case 0x06:
            ExitMsg(__FILE__, __LINE__, "MIDI_META_MARKER");
        case 0x07:
            ExitMsg(__FILE__, __LINE__, "MIDI_META_CUE_POINT");
        case 0x20:
            ExitMsg(__FILE__, __LINE__, "MIDI_META_CH_PREFIX");
        case 0x2F:
            ExpectLength(VariableLength(kLengthTooLong), 0, "Expected 0x00");
            return;
        case 0x51: {
            const uint32_t length = VariableLength(kLengthTooLong);
            if (length != 3) ExitMsgFmt(__FILE__, __LINE__, "Expected 0x03, got {:#x}", length);
            const uint8_t* tempo = Take(3);
            const uint32_t micros = uint32_t{tempo[0]} << 16 | uint32_t{tempo[1]} << 8 | tempo[2];
            // 60000000 / 0 would make the tempo, and every beat of the clock, infinite.
            if (micros == 0) ExitMsg(__FILE__, __LINE__, "Tempo of 0 microseconds per quarter note");
            // Two decimals, every step in single precision.
            const float bpm = std::floor(60000000.0f / static_cast<float>(micros) * 100.0f + 0.5f) * 0.01f;
            _data._bpm = bpm;
            LogVerbose("  Got bpm of {}", _data._bpm);
            return;
        }
        case 0x54: {
            const uint32_t length = VariableLength(kLengthTooLong);
            Take(length);
            LogVerbose("    ignoring {}", "SMPTE offset");
            return;
        }
        case 0x58: {
            ExpectLength(VariableLength(kLengthTooLong), 4, "Expected 0x04");
            const uint8_t* signature = _bytes + _position - 4;
            LogVerbose("  Time signature is {}/{}, {} MIDI clocks per metronome tick, {} 32th notes per 24 MIDI clocks",
                       signature[0], signature[1], signature[2], signature[3]);
            return;
        }
        case 0x59: {
            ExpectLength(VariableLength(kLengthTooLong), 2, "Expected 0x02");
            const uint8_t* signature = _bytes + _position - 2;
            LogVerbose("  Key signature is {}, {}", static_cast<int8_t>(signature[0]), signature[1]);
            return;
        }
        case 0x7F:
            ExitMsg(__FILE__, __LINE__, "MIDI_META_CUSTOM");
        default:
            ExitMsgFmt(__FILE__, __LINE__, "  Unknown meta event {:#x}, panicking!", static_cast<unsigned>(type));
    }
}

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void LogSummary(const NoteData& data) {
    LogVerbose("  A total of {} tracks were added:", data._tracks.size());
    for (size_t i = 0; i < data._tracks.size(); ++i) {
        const NoteTrack& track = data._tracks[i];
        uint8_t low = 127;
        uint8_t high = 0;
        double first = std::numeric_limits<double>::infinity();
        for (const KeyNotes& key : track._keys) {
            low = std::min(low, key._key);
            high = std::max(high, key._key);
            if (!key._beats.empty()) first = std::min(first, std::fabs(key._beats.front()));
        }
        LogVerbose("   {:02}: {}", i, track._name);
        LogVerbose("      {} note events, {} different, first at {:.2f}, low/high {}/{} ({}/{})",
                   track._note_event_count, track._keys.size(), first, low, high, get_note_name(low),
                   get_note_name(high));
    }
}

}  // namespace

MidiFile::MidiFile(const std::string& path) {
    LogVerbose("  Loading MIDI file '{}'", path.substr(path.find_last_of('/') + 1));
    const std::vector<char> bytes = DataFile::GetFile(path, "rb", true);
    // The text read adds a terminating zero that is not part of the file.
    Read(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.empty() ? 0 : bytes.size() - 1);
}

MidiFile::MidiFile(const std::string& name, const uint8_t* bytes, size_t size) { Read(name, bytes, size); }

void MidiFile::Read(const std::string& name, const uint8_t* bytes, size_t size) {
    if (size < sizeof(kHeader) || std::memcmp(bytes, kHeader, sizeof(kHeader)) != 0) {
        ExitMsg(__FILE__, __LINE__, "  Unknown header info, MIDI file format not recognized\n");
    }
    if (size < kHeaderSize) ExitMsgFmt(__FILE__, __LINE__, "MIDI file {} ends inside its header", name);
    const uint16_t format = BigEndian16(bytes + 8);
    const uint16_t chunk_count = BigEndian16(bytes + 10);
    const uint16_t division = BigEndian16(bytes + 12);
    LogVerbose("  MIDI file format {} found", format);
    LogVerbose("  Number of MTrk chunks: {}", chunk_count);
    LogVerbose("  Milliseconds 1/4 delta: {}", division);
    if (division & 0x8000) {
        ExitMsg(__FILE__, __LINE__, "Delta time in Negative SMPTE format / ticks per frame not handled yet");
    }
    // Every beat is a time count divided by the division.
    if (division == 0) ExitMsg(__FILE__, __LINE__, "Division of 0 delta-time units per quarter note");

    size_t position = kHeaderSize;
    RecordedNotes recorded;
    for (uint16_t chunk = 0; chunk < chunk_count; ++chunk) {
        if (size - position < 8 || std::memcmp(bytes + position, "MTrk", 4) != 0) {
            ExitMsg(__FILE__, __LINE__, " Could not find track chunk header, unrecognized file format!\n");
        }
        const uint32_t length = BigEndian32(bytes + position + 4);
        const size_t start = position + 8;
        if (length > size - start) {
            ExitMsgFmt(__FILE__, __LINE__, "Track chunk at offset {} claims {} bytes, the file has {} more", position,
                       length, size - start);
        }
        const size_t end = start + length;
        NoteTrack track = TrackReader(bytes, start, end, division, *this, recorded).Read();
        if (track._note_event_count > 0) _tracks.push_back(std::move(track));
        position = end;
    }
    LogSummary(*this);
}
