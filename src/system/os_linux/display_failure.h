#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace os {

// Why the X display named by DISPLAY cannot be opened, in one line that names it (DISPLAY unset or
// empty, a server that refused the connection in its own words, the system's reason where nothing
// answered); nullopt when the display takes clients. The display is tried once, the first time this
// is asked; later calls give the same answer.
const std::optional<std::string>& DisplayRefusal();

// DisplayRefusal's line, or for a display that took the connection, that the toolkit could not use
// it.
std::string DescribeUnopenableDisplay();

// The one line that says why the setup dialog could not be shown: the display it could not open,
// or else the last error of the call that failed.
std::string DescribeSetupDialogFailure(uint32_t last_error);

}  // namespace os
