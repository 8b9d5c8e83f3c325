// libFuzzer target: the workstation project reader on arbitrary decompressed XML. A fatal exit is
// the reader refusing the project, not a finding: here it throws instead of ending the process.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "util/exit/exit.h"
#include "util/music/als_reader.h"

namespace {

struct FatalExit {};

bool Plausible(const AlsProject& project) {
    for (const NoteTrack& track : project._tracks) {
        if (track._note_event_count == 0 || track._keys.empty()) return false;
        size_t events = 0;
        for (const KeyNotes& key : track._keys) {
            if (key._beats.empty() || key._beats.size() % 2 != 0) return false;
            events += key._beats.size() / 2;
        }
        if (events != track._note_event_count) return false;
    }
    return true;
}

}  // namespace

void ExitMsg(const std::string& /*file*/, int /*line*/, const std::string& /*message*/) { throw FatalExit{}; }

void Assert(const std::string& file, int line, bool condition) {
    if (!condition) ExitMsg(file, line, "Assert failed");
}

void UpdateLoadingScreen(float /*value*/, bool /*force*/) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The asset read hands over the text with a terminator slot after it.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    try {
        const AlsProject project("fuzz.als", text.data(), text.size());
        if (!Plausible(project)) std::abort();
    } catch (const FatalExit&) {
    }
    return 0;
}
