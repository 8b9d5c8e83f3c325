#include "system/os_linux/display_failure.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "system/os_linux/gtk_display.h"

namespace os {
namespace {

// A second connection attempt of our own: the toolkit only says that it failed, the connection
// library says how, and on a failed socket connect it leaves the system's error number behind.
std::string ConnectionFailure(const char* name) {
    errno = 0;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(name, &screen);
    const int error = xcb_connection_has_error(connection);
    const int system_error = errno;
    xcb_disconnect(connection);
    switch (error) {
        case 0:
            return "the toolkit could not use it";
        case XCB_CONN_ERROR:
            return system_error != 0 ? std::generic_category().message(system_error) : "the connection failed";
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "not a display name";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "the server has no such screen";
        default:
            return "the server refused the connection";
    }
}

}  // namespace

std::string DescribeUnopenableDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr) return "Cannot open an X display: DISPLAY is not set";
    if (*name == '\0') return "Cannot open an X display: DISPLAY is empty";
    return fmt::format("Cannot open the X display '{}': {}", name, ConnectionFailure(name));
}

std::string DescribeSetupDialogFailure(uint32_t last_error) {
    if (!OpenGtkDisplay()) return DescribeUnopenableDisplay();
    return fmt::format("The setup dialog could not be created (last error {})", last_error);
}

}  // namespace os
