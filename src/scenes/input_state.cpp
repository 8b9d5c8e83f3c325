/*
 * Update derives the movement since the previous call and records the frame number; it is meant to
 * be called once per frame.
 */
#include "scenes/input_state.h"

void InputState::Update(int32_t frame_number) {
    dx = x - prev_x;
    dy = y - prev_y;
    prev_x = x;
    prev_y = y;
    frame = frame_number;
}
