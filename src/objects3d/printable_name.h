#pragma once

#include <string>
#include <string_view>

// The text without control characters (below 0x20, and 0x7F). Names from model files end up in
// generated GLSL comments, where a line break would let the rest of the name become code.
std::string without_control_characters(std::string_view text);
