#pragma once

#include <array>
#include <cstdint>

// The per-frame input record handed to the scenes. The window records no pointer or buttons, so
// everything but the frame number stays 0.
struct InputState {
    int32_t frame = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t prev_x = 0;
    int32_t prev_y = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    std::array<bool, 512> buttons{};
    int32_t wheel = 0;
    bool mouse_look = false;

    void Update(int32_t frame_number);
};
