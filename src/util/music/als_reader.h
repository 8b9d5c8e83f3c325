#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/music/note_data.h"

// Note data from a workstation project: gzip-compressed XML with the root element "Ableton". Reads
// the tempo and, per MIDI track of the arrangement, its name and key presses and releases, with
// looped clips written out pass by pass. Every failure ends the run.
class AlsProject : public NoteData {
public:
    // Passes of one looped key track beyond which the loop stops: a clip end far beyond the loop
    // length would otherwise fill memory.
    static constexpr uint32_t kMaxLoopPasses = 65536;

    explicit AlsProject(const std::string& path);
    // The decompressed XML of a project; name is used in messages. size includes the terminator slot.
    AlsProject(const std::string& name, const char* xml, size_t size);

private:
    void Read(const std::string& name, const char* xml, size_t size);
};
