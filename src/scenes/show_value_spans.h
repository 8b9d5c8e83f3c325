#pragma once

#include <optional>
#include <string>
#include <vector>

class Music;

// What a sync value can read on a stretch of the show: held at one value, or moving one way
// between two (an interpolating key span).
struct ValueSpan {
    float low = 0.0f;
    float high = 0.0f;
    bool moves = false;
};

// The show cut at every key row of the named values; for each stretch, every value's span in the
// order of the names. Which values the show combines, and in which states, follows from these
// without playing it. None for a sync-tracker client, whose editor may change any track at any
// time. A name that is not registered throws std::runtime_error.
std::optional<std::vector<std::vector<ValueSpan>>> show_value_spans(const Music& music,
                                                                    const std::vector<std::string>& names);
