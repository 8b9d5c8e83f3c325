#include "system/os_linux/display_failure.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "system/os_linux/display_socket_probe.h"
#include "system/os_linux/gtk_display.h"
#include "system/os_linux/stderr_capture.h"

namespace os {
namespace {

// The server's own words for a refusal, on one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    const size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// The connection library reports a refusing server's reason on standard error itself and gives its
// caller only a general failure: the reason is held back here and becomes part of the one line.
// Without it, the failure happened before the X protocol began or the other end did not speak it; a
// plain socket connection tells the two apart, without another X handshake to wait for.
std::optional<std::string> ConnectionFailure(const char* name) {
    StandardErrorCapture capture;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(name, &screen);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    const std::string written = capture.Release();
    if (error == 0) {
        // Not the library's: it says nothing on a connection that works.
        std::fputs(written.c_str(), stderr);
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
    if (const std::string server_said = OneLine(written); !server_said.empty()) {
        return fmt::format("the server refused the connection: {}", server_said);
    }
    const DisplaySocketProbe probe = ProbeDisplaySocket(name);
    switch (probe.outcome) {
        case DisplaySocketProbe::Outcome::kFailed:
            return probe.reason;
        case DisplaySocketProbe::Outcome::kAccepted:
            return "the connection was taken, but no X server answered on it";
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
        return fmt::format("Cannot open the X display '{}': {}", name, *failure);
    }();
    return refusal;
}

std::string DescribeUnopenableDisplay() {
    if (const auto& refusal = DisplayRefusal()) return *refusal;
    return fmt::format("Cannot open the X display '{}': the toolkit could not use it", std::getenv("DISPLAY"));
}

std::string DescribeSetupDialogFailure(uint32_t last_error) {
    if (!OpenGtkDisplay()) return DescribeUnopenableDisplay();
    return fmt::format("The setup dialog could not be created (last error {})", last_error);
}

}  // namespace os
