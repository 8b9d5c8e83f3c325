/*
 * Builds the key sets behind the keyboard's instanced groups and maps each key number to its group
 * and its instance within the group. It also holds the keyboard act's track defaults, numbered
 * node names and the colour a note gives a key.
 */
#include "scenes/scene_qxstrain/keyboard.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>

#include "util/log/log.h"

namespace qxstrain {

namespace {

constexpr std::array<TrackDefault, 5> kKeyboardTracks{{
    {"keybEnable", 0.0f},
    {"keybX", 0.0f},
    {"keybY", 0.0f},
    {"keybZ", 0.0f},
    {"keybScale", 1.0f},
}};

constexpr int32_t kOctaves = 5;

// Repeats each offset in five octaves, 12 keys apart: offset 1 gives 1, 13, 25, 37, 49.
KeySet octave_keys(std::initializer_list<int32_t> offsets) {
    KeySet keys;
    for (int32_t o = 0; o < kOctaves; ++o) {
        for (int32_t offset : offsets) keys.insert(12 * o + offset);
    }
    return keys;
}

[[noreturn]] void no_key_set(int32_t key) {
    LogVerbose("No key set contains key {}!", key);
    throw std::runtime_error("Halp key sets");
}

}  // namespace

std::span<const TrackDefault> keyboard_tracks() { return kKeyboardTracks; }

std::vector<std::string> make_numbered_names(const std::string& prefix, int32_t width, int32_t first, int32_t last) {
    std::vector<std::string> names;
    // {:0{}d} pads i with zeros to width digits: prefix "a_", width 3 and i 7 give "a_007".
    for (int32_t i = first; i <= last; ++i) names.push_back(fmt::format("{}{:0{}d}", prefix, i, width));
    return names;
}

KeySet black_keys() { return octave_keys({1, 3, 6, 8, 10}); }

KeySet white_keys_cefb() {
    KeySet keys = octave_keys({0, 4, 5, 11});
    // The top C, key 60, lies past the five octaves the loop fills.
    keys.insert(kTopKey);
    return keys;
}

KeySet white_keys_dga() { return octave_keys({2, 7, 9}); }

KeySet unite(const KeySet& a, const KeySet& b) {
    KeySet keys = a;
    keys.insert(b.begin(), b.end());
    return keys;
}

KeySlot key_to_key_set(int32_t key, const KeySet& white_cefb, const KeySet& black, const KeySet& white_dga) {
    // Checked first because the top C is also in white_cefb and would otherwise count as a C/E/F/B
    // key.
    if (key == kTopKey) return {3, 0};
    const auto group_of = [&](int32_t i) {
        if (white_cefb.contains(i)) return 0;
        if (black.contains(i)) return 1;
        if (white_dga.contains(i)) return 2;
        no_key_set(i);
    };
    // Below the lowest key there is no group either.
    if (key < 0) no_key_set(key);
    // Counts start at -1 so the first key of a group gets instance 0.
    std::array<int32_t, 3> counts{-1, -1, -1};
    int32_t group = 0;
    // Walks every key from 0 up to key, so each call costs key + 1 lookups. For key 2, a D, key 0
    // is C and key 1 black, which gives group 2, index 0.
    for (int32_t i = 0; i <= key; ++i) {
        group = group_of(i);
        ++counts[static_cast<size_t>(group)];
    }
    return {group, counts[static_cast<size_t>(group)]};
}

// The red channel is three times the green and blue: value 0.5 gives (1.5, 0.5, 0.5).
glm::vec3 key_glow(float value) { return glm::vec3(3.0f * value, value, value); }

}  // namespace qxstrain
