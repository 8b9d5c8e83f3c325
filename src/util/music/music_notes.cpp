/*
 * Loads note data from a MIDI or ALS file into the music and answers per-track queries on it. The
 * main one is GetNoteValues: it turns each key's state at a beat into one value, using the track's
 * modulators and then its arpeggiators. GetNumTracks, GetNumTrackNotes and GetTrackName end the
 * run when no note data is loaded, while GetTrackKeys and GetNoteValues return empty lists. Every
 * track index goes through TrackOrExit, which ends the run when the index is past the last track.
 */
#include "util/music/music.h"

#include <algorithm>
#include <cmath>

#include "util/exit/exit.h"
#include "util/music/als_reader.h"
#include "util/music/midi_reader.h"
#include "util/music/modulators/arp.h"

void Music::LoadMidi(const std::string& path) {
    // Ends the run on the silent clock; note data is only loaded alongside a music stream.
    Assert(__FILE__, __LINE__, !_dummy);
    UseNoteData(std::make_unique<MidiFile>(path));
}

void Music::LoadAls(const std::string& path) {
    Assert(__FILE__, __LINE__, !_dummy);
    UseNoteData(std::make_unique<AlsProject>(path));
}

void Music::UseNoteData(std::unique_ptr<NoteData> note_data) {
    _note_data = std::move(note_data);
    // The file's tempo overwrites _bpm, so a tempo multiplier has to be applied after this call,
    // as LoadXml does.
    _bpm = _note_data->_bpm;
}

NoteTrack& Music::TrackOrExit(uint32_t track) {
    if (track >= _note_data->_tracks.size()) ExitMsg(__FILE__, __LINE__, "Track number out of bounds");
    return _note_data->_tracks[track];
}

size_t Music::GetNumTracks() {
    if (!_note_data) {
        ExitMsg(__FILE__, __LINE__, "Attempted to get number of tracks without a valid MIDI file loaded!");
    }
    return _note_data->_tracks.size();
}

size_t Music::GetNumTrackNotes(uint32_t track) {
    if (!_note_data) {
        ExitMsg(__FILE__, __LINE__, "Attempted to get number of track notes without a valid MIDI file loaded!");
    }
    return TrackOrExit(track)._keys.size();
}

std::string Music::GetTrackName(uint32_t track) {
    if (!_note_data) ExitMsg(__FILE__, __LINE__, "No valid MIDI file loaded!");
    return TrackOrExit(track)._name;
}

std::vector<uint8_t> Music::GetTrackKeys(uint32_t track) {
    if (!_note_data) return {};
    std::vector<uint8_t> keys;
    for (const KeyNotes& key : TrackOrExit(track)._keys) keys.push_back(key._key);
    return keys;
}

std::vector<float> Music::GetNoteValues(uint32_t track, double beat) {
    if (!_note_data) return {};
    NoteTrack& notes = TrackOrExit(track);
    // Before the song starts, or for a NaN beat, every key reads 0 and no modulator is consulted.
    if (beat < 0.0 || std::isnan(beat)) return std::vector<float>(notes._keys.size(), 0.0f);

    const double bpm = static_cast<float>(_bpm);
    double last_change = -1.0;
    std::vector<size_t> held;
    std::vector<float> values;
    values.reserve(notes._keys.size());
    for (size_t k = 0; k < notes._keys.size(); ++k) {
        const KeyState state = notes._keys[k].StateAt(beat);
        // The latest change over all keys of the track is what the arpeggiators below time their
        // choice by.
        last_change = std::max(last_change, state.last_change);
        if (state.count > 0) held.push_back(k);
        double value = state.count > 0 ? 1.0 : 0.0;
        // With modulators the held flag is dropped: the value starts at 1 and becomes the product
        // of every modulator's output, given the key's last press and release.
        if (!notes._modulators.empty()) {
            value = 1.0;
            for (const std::unique_ptr<Modulator>& modulator : notes._modulators) {
                // A controller-driven modulator is first updated from that controller's changes at
                // this beat; a controller number of 128 or more ends the run.
                if (modulator->_controller >= 0) {
                    if (modulator->_controller >= static_cast<int32_t>(NoteTrack::kControllerCount)) {
                        ExitMsgFmt(__FILE__, __LINE__, "Controller number {} out of bounds", modulator->_controller);
                    }
                    modulator->ApplyControllerTemplate(notes._controllers[modulator->_controller], beat);
                }
                value *= modulator->GetValue(bpm, beat, state.last_release, state.last_press);
            }
        }
        values.push_back(static_cast<float>(value));
    }

    // Each arpeggiator lets one held key through and silences the rest.
    for (const std::unique_ptr<Modulator>& modulator : notes._modulators) {
        if (modulator->_type != ModulatorType::Arp) continue;
        if (held.empty()) {
            // With nothing held, an arpeggiator silences every key, including keys whose
            // modulators still give a value after release.
            std::fill(values.begin(), values.end(), 0.0f);
            continue;
        }
        // ChooseHeld picks a position in held, which maps back to a key record. Example: held =
        // {1, 4} and ChooseHeld returns 1, so record 4 keeps its value and all others become 0.
        const size_t chosen = held[static_cast<const Arp&>(*modulator).ChooseHeld(held.size(), beat, last_change)];
        for (size_t k = 0; k < values.size(); ++k) {
            if (k != chosen) values[k] = 0.0f;
        }
    }
    return values;
}
