#pragma once

#include <vector>

#include "scenes/show_value_spans.h"

// Where a post-processing pass can stand in a frame of the show: inside a chain (drawn into a
// buffer) or last (drawn into the window). The driver builds its code for each target apart.
struct PassPositions {
    bool in_chain = false;
    bool last = false;
};

// For each of pass_count passes, the positions the show can give it, from the spans of their
// switch values (on from 0 up, ordered by value, ties in list order) on each stretch of the show.
// Where a switch moves, the passes on beside it may stand in any order: both positions count.
std::vector<PassPositions> reachable_pass_positions(const std::vector<std::vector<ValueSpan>>& stretches,
                                                    size_t pass_count);
