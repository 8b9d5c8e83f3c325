#pragma once

#include <cstdint>

namespace os {

// Bit 15: the key is down now; bit 0: it was pressed since the previous query.
int16_t GetAsyncKeyState(unsigned virtual_key);

}  // namespace os
