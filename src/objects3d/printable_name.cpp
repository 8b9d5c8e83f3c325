/*
 * Copies the text byte by byte, dropping control bytes; bytes from 0x80 up pass unchanged.
 */
#include "objects3d/printable_name.h"

std::string without_control_characters(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) result += c;
    }
    return result;
}
