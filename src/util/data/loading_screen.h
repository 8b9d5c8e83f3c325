#pragma once

#include <cstdint>

// Done count of the progress shown: in read mode the entries delivered so far, in the other modes a
// counter that every drawn frame advances, cycling through 500.
extern int32_t loading_progress_count;

// The window size and the production's aspect ratio the loading screen letterboxes to; start-up
// sets them before the first frame.
extern int32_t loading_screen_width;
extern int32_t loading_screen_height;
extern float loading_screen_aspect;

// Steps the loading screen: at most one frame every 40 ms unless forced, nothing once loading is
// over. value is the picture's brightness, from 1 down to 0. Escape ends the program with code 1.
void UpdateLoadingScreen(float value, bool force);
