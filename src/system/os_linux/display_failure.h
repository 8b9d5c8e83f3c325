#pragma once

#include <cstdint>
#include <string>

namespace os {

// Why the X display named by DISPLAY cannot be opened, in one line that names it: DISPLAY unset or
// empty, or the system's reason for the failed connection (no server there, the server refused).
std::string DescribeUnopenableDisplay();

// The one line that says why the setup dialog could not be shown: the display it could not open,
// or else the last error of the call that failed.
std::string DescribeSetupDialogFailure(uint32_t last_error);

}  // namespace os
