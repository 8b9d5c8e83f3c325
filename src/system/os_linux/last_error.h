#pragma once

#include <cstdint>

namespace os {

// The calling thread's last error code, set by layer calls that fail.
uint32_t GetLastError();
void SetLastError(uint32_t code);

}  // namespace os
