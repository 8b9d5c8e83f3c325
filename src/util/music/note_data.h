#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/music/modulators/modulator.h"

// Where a key stands at a beat, from its events before that beat. Beats of -1 mean none.
struct KeyState {
    uint32_t count = 0;
    double last_press = -1.0;
    double last_release = -1.0;
    // The latest press or release that changed the key between held and not held.
    double last_change = -1.0;
};

// One key of one track. A press at beat b is stored as +b, a release as -b; a release at beat 0
// is negative zero and so compares like a press at 0.
struct KeyNotes {
    uint8_t _key = 0;
    std::vector<double> _beats;

    // Counts only events strictly before the beat: an event exactly at the beat is not yet heard.
    KeyState StateAt(double beat) const;
};

// One controller of one track: the beats of its changes and the values, in pairs.
struct ControllerList {
    std::vector<double> _beats;
    std::vector<uint8_t> _values;
};

struct NoteTrack {
    static constexpr size_t kControllerCount = 128;

    std::string _name;
    uint32_t _note_event_count = 0;
    // One record per distinct key, in the order the keys first occur.
    std::vector<KeyNotes> _keys;
    std::array<ControllerList, kControllerCount> _controllers;
    std::vector<std::unique_ptr<Modulator>> _modulators;

    // The key's record, appended (without events) when the key is new.
    KeyNotes& FindOrAddKey(uint8_t key);
};

// A song's notes in beats from the start of the music, filled by one of the readers.
class NoteData {
public:
    static constexpr double kDefaultBpm = 120.0;

    NoteData() = default;
    virtual ~NoteData() = default;
    NoteData(const NoteData&) = delete;
    NoteData& operator=(const NoteData&) = delete;
    NoteData(NoteData&&) = default;
    NoteData& operator=(NoteData&&) = default;

    std::vector<NoteTrack> _tracks;
    double _bpm = kDefaultBpm;
};
