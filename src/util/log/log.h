#pragma once

#include <iostream>
#include <string>

#include <fmt/format.h>

// "[hh:mm:ss:mmm] " from the local time.
std::string GetLogTimestamp();

// One line on standard output: the time stamp, then the formatted text and a line feed.
// Not flushed, not locked.
template <typename... Args>
void LogMsg(fmt::format_string<Args...> format, Args&&... args) {
    std::cout << GetLogTimestamp();
    std::cout << fmt::format(format, std::forward<Args>(args)...) + '\n';
}

// The verbose level is switched off: it writes nothing, but its call sites keep their arguments,
// which are evaluated like any call's.
template <typename... Args>
void LogVerbose(fmt::format_string<Args...> /*format*/, Args&&... /*args*/) {}
