#pragma once

#include <gmock/gmock.h>

#include <string>

#include "support/message_box_recorder.h"

namespace music_test {

// Matches the fatal exit's log line for exactly this message, raised in the named source file.
inline ::testing::Matcher<const std::string&> FatalFrom(const std::string& source, const std::string& message) {
    auto escape = [](const std::string& text) {
        std::string escaped;
        for (const char c : text) {
            if (std::string("\\.^$|?*+()[]{}").find(c) != std::string::npos) escaped += '\\';
            escaped += c;
        }
        return escaped;
    };
    return ::testing::ContainsRegex("\\] Error in file " + escape(source) + ":[0-9]+:\n" + escape(message) + "\n");
}

// Inside a death test: the log and the message box go to standard error, the death test's witness.
inline void Witness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

}  // namespace music_test
