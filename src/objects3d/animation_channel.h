#pragma once

#include <cstdint>
#include <vector>

// One animated property of one node, as a model file stores it; kept with the content, not played.
struct AnimationChannel {
    std::vector<float> times;
    // All components of every key in a row.
    std::vector<float> values;
    // Content index of the animated node.
    int32_t node = 0;
    int32_t value_components = 0;
    // 0 translation, 1 rotation, 2 scale, 3 weights.
    int32_t path = 0;
};
