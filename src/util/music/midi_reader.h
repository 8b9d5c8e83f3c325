#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/music/note_data.h"

// Note data from a Standard MIDI File: per track chunk with notes its name, the presses and
// releases of each key and the controller changes, in beats of the file's division; and the
// tempo of the last tempo event. Anything outside the handled subset, and any length that does
// not fit the file or its chunk, ends the run with a message.
class MidiFile : public NoteData {
public:
    // Reads the asset at path.
    explicit MidiFile(const std::string& path);
    // Reads a file already in memory; name is only for the log.
    MidiFile(const std::string& name, const uint8_t* bytes, size_t size);

private:
    void Read(const std::string& name, const uint8_t* bytes, size_t size);
};
