/*
 * Checks how get_note_name spells a key byte: the sharp pitch class of key modulo 12, then key /
 * 12 as the octave, so 255 is D#21.
 */
#include "util/music/note_name.h"

#include <gtest/gtest.h>

namespace {

TEST(NoteNameTest, PitchClassWithSharpsAndTheOctaveFromZero) {
    const std::pair<int, const char*> cases[] = {
        {0, "C0"},  {1, "C#0"},  {11, "B0"},  {12, "C1"},   {60, "C5"},    {61, "C#5"},
        {69, "A5"}, {70, "A#5"}, {119, "B9"}, {127, "G10"}, {255, "D#21"},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(get_note_name(static_cast<uint8_t>(key)), name) << key;
}

}  // namespace
