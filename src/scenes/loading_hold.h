#pragma once

#include <cstdint>

// The loading screen's value while it is held after loading: the share of the hold still to go,
// falling from 1 to 0. remaining_ms is signed, so a counter that runs past the end gives 0 rather
// than a wrapped-around huge value; a hold of 0 or less means no wait at all.
float loading_hold_progress(int32_t remaining_ms, int32_t hold_ms);
