#include "system/os_linux/display_failure.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "system/os_linux/display_socket_probe.h"
#include "system/os_linux/gtk_display.h"
#include "system/os_linux/stderr_capture.h"
#include "util/log/printable_text.h"

namespace os {
namespace {

// The server's own words for a refusal, on one printable line. The library ends them with a line
// feed of its own; a server may pad them with zero bytes.
std::string ServerWords(std::string written) {
    const size_t end = written.find_last_not_of(std::string_view("\n\r \0", 4));
    written.erase(end == std::string::npos ? 0 : end + 1);
    return PrintableText(written);
}

std::string Refused(const std::string& written) {
    const std::string words = ServerWords(written);
    if (words.empty()) return "the server refused the connection";
    return fmt::format("the server refused the connection: {}", words);
}

// The connection library reports a refusing server's reason on standard error itself and gives its
// caller only a general failure: the reason is held back here and becomes part of the one line.
// Without it (a server that gives no reason says nothing there), the failure happened before the X
// protocol began, the other end did not speak it, or a server refused without a word; a plain
// socket connection that asks for the first step of the protocol tells them apart, each wait
// bounded to a second.
std::optional<std::string> ConnectionFailure(const char* name) {
    const auto began = std::chrono::steady_clock::now();
    StandardErrorCapture capture;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(name, &screen);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0) {
        // Not the library's: it says nothing on a connection that works.
        std::fputs(capture.Release().c_str(), stderr);
        return std::nullopt;
    }
    switch (error) {
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "not a display name";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "the server has no such screen";
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
            return "out of memory";
        case XCB_CONN_ERROR:
            break;
        default:
            return "the connection failed";
    }
    if (const std::string written = capture.Text(); !written.empty()) return Refused(written);
    // The probe runs while the capture still holds its descriptors, so that it meets the limits
    // the library met (a process out of descriptors fails it the same way).
    const DisplaySocketProbe probe = ProbeDisplaySocket(name);
    switch (probe.outcome) {
        case DisplaySocketProbe::Outcome::kFailed:
            return probe.reason;
        case DisplaySocketProbe::Outcome::kNoAnswer: {
            const auto waited = std::chrono::steady_clock::now() - began;
            const long seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
            return fmt::format("its host did not answer in {} s", std::max(seconds, 1L));
        }
        case DisplaySocketProbe::Outcome::kRefusedByX:
            return "the server refused the connection";
        case DisplaySocketProbe::Outcome::kTakenNotX:
            return "the connection was taken, but no X server answered on it";
        case DisplaySocketProbe::Outcome::kTakenByX:
        case DisplaySocketProbe::Outcome::kNotProbed:
            break;
    }
    return "the connection failed";
}

}  // namespace

const std::optional<std::string>& DisplayRefusal() {
    static const std::optional<std::string> refusal = []() -> std::optional<std::string> {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr) return "Cannot open an X display: DISPLAY is not set";
        if (*name == '\0') return "Cannot open an X display: DISPLAY is empty";
        const auto failure = ConnectionFailure(name);
        if (!failure) return std::nullopt;
        return fmt::format("Cannot open the X display '{}': {}", PrintableText(name), *failure);
    }();
    return refusal;
}

std::string DescribeUnopenableDisplay() {
    if (const auto& refusal = DisplayRefusal()) return *refusal;
    return fmt::format("Cannot open the X display '{}': the toolkit could not use it",
                       PrintableText(std::getenv("DISPLAY")));
}

std::string DescribeSetupDialogFailure(uint32_t last_error) {
    if (!OpenGtkDisplay()) return DescribeUnopenableDisplay();
    return fmt::format("The setup dialog could not be created (last error {})", last_error);
}

}  // namespace os
