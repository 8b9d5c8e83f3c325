/*
 * With 750 of 1000 ms remaining the result is 0.75; a negative remainder clamps to 0, and one
 * longer than the hold clamps to 1.
 */
#include "scenes/loading_hold.h"

#include <algorithm>

float loading_hold_progress(int32_t remaining_ms, int32_t hold_ms) {
    if (hold_ms <= 0) return 0.0f;
    const float progress = static_cast<float>(remaining_ms) * (1.0f / static_cast<float>(hold_ms));
    return std::clamp(progress, 0.0f, 1.0f);
}
