#pragma once

#include <cstdint>
#include <string>

// "C5" for key 60: the pitch class with sharps, then key / 12 as the octave.
std::string get_note_name(uint8_t key);
