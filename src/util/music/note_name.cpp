/*
 * Names a key by pitch class and key / 12, so key 61 gives "C#5".
 */
#include "util/music/note_name.h"

#include <fmt/format.h>

std::string get_note_name(uint8_t key) {
    static constexpr const char* kPitchClasses[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return fmt::format("{}{}", kPitchClasses[key % 12], static_cast<unsigned>(key / 12));
}
