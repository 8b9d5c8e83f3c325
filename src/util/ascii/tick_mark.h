#pragma once

#include <cstdint>

#include "system/os_linux/clock.h"

// The feeders step on the low 32 bits of the millisecond counter. Those wrap after 49.7 days, so
// marks are compared through their signed distance, never with a plain < on the raw values.
inline uint32_t ascii_tick_now() { return static_cast<uint32_t>(os::GetTickCount64()); }

// Whether the mark is at or before now (distances up to 2^31 - 1 ms either way).
inline bool tick_mark_at_or_before(uint32_t mark, uint32_t now) { return static_cast<int32_t>(now - mark) >= 0; }
