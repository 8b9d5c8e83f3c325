#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "scenes/scene_track_defaults.h"

// The keyboard of QXSTrain: 61 keys from C to C, key 0 the lowest C. Its keys are drawn as a
// few instanced groups (C/E/F/B keys, black keys, D/G/A keys, the top C alone) and glow with the
// notes of one note track.
namespace qxstrain {

using KeySet = std::unordered_set<int32_t>;

// The note track the keys play and the note of key 0.
inline constexpr uint32_t kKeyboardNoteTrack = 14;
inline constexpr int32_t kLowestKeyboardNote = 48;
// The top C, a group of its own.
inline constexpr int32_t kTopKey = 60;

// The keyboard's tracks in registration order.
std::span<const TrackDefault> keyboard_tracks();

// prefix followed by each number from first to last, zero-padded to width digits; none when last
// is below first.
std::vector<std::string> make_numbered_names(const std::string& prefix, int32_t width, int32_t first, int32_t last);

KeySet black_keys();
// C, E, F and B of each octave, and the top C.
KeySet white_keys_cefb();
KeySet white_keys_dga();

KeySet unite(const KeySet& a, const KeySet& b);

// Where a key glows: its group (0 C/E/F/B, 1 black, 2 D/G/A, 3 the top C) and its instance within
// the group, which is how many keys of the group lie below it.
struct KeySlot {
    int32_t group;
    int32_t index;
    bool operator==(const KeySlot&) const = default;
};

// Throws std::runtime_error "Halp key sets" when the key or one below it is in no set.
KeySlot key_to_key_set(int32_t key, const KeySet& white_cefb, const KeySet& black, const KeySet& white_dga);

// A key's emission for its note value: red, brighter with the note.
glm::vec3 key_glow(float value);

}  // namespace qxstrain
