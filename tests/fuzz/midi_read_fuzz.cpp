// libFuzzer target: the Standard MIDI File reader on arbitrary bytes. A fatal exit is the reader
// refusing the file, not a finding: here it throws instead of ending the process. A file that is
// accepted must give note data the queries can rely on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/exit/exit.h"
#include "util/music/midi_reader.h"

namespace {

struct FatalExit {};

bool Plausible(const MidiFile& midi) {
    if (!std::isfinite(midi._bpm) || midi._bpm <= 0.0) return false;
    for (const NoteTrack& track : midi._tracks) {
        if (track._note_event_count == 0 || track._keys.empty()) return false;
        for (const KeyNotes& key : track._keys) {
            // A press follows only a release and a release only a press, where a release at beat 0
            // (negative zero) counts as a press.
            for (size_t e = 0; e < key._beats.size(); ++e) {
                if (!std::isfinite(key._beats[e])) return false;
                if (e == 0) continue;
                const bool release = std::signbit(key._beats[e]);
                if (release != (key._beats[e - 1] >= 0.0)) return false;
            }
        }
        for (const ControllerList& controller : track._controllers) {
            if (controller._beats.size() != controller._values.size()) return false;
        }
    }
    return true;
}

}  // namespace

void ExitMsg(const std::string& /*file*/, int /*line*/, const std::string& /*message*/) { throw FatalExit{}; }

// Assets are not read here: the bytes come from the fuzzer.
void UpdateLoadingScreen(float /*value*/, bool /*force*/) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const MidiFile midi("fuzz.mid", data, size);
        if (!Plausible(midi)) std::abort();
    } catch (const FatalExit&) {
    }
    return 0;
}
