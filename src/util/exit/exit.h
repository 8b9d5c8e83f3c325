#pragma once

#include <string>

#include <fmt/format.h>

// The fatal exit: leaves full screen, logs "Error in file <file>:<line>:\n<message>", shows it in a
// message box with the cursor visible, and ends the process with exit code 1.
[[noreturn]] void ExitMsg(const std::string& file, int line, const std::string& message);

template <typename... Args>
[[noreturn]] void ExitMsgFmt(const std::string& file, int line, fmt::format_string<Args...> format,
                             Args&&... args) {
    ExitMsg(file, line, fmt::format(format, std::forward<Args>(args)...));
}

// Fatal exit with "Assert failed" when the condition is false.
void Assert(const std::string& file, int line, bool condition);

// A plain modal box with one OK button and no owner window.
void ShowMessage(const std::string& caption, const std::string& text);
