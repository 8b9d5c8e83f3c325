/*
 * Builds the regular expression a death test matches against the fatal-exit output, with file name
 * and message escaped.
 */
#include "support/fatal_pattern.h"

#include <string_view>

namespace {

// Backslash-escapes each regex metacharacter: "a.cpp" becomes "a\.cpp".
std::string Literal(const std::string& text) {
    constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}";
    std::string out;
    for (const char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string FatalMessageRegex(const std::string& source_file, const std::string& message) {
    return "Error in file " + Literal(source_file) + ":[0-9]+:\n" + Literal(message) + "\n";
}
