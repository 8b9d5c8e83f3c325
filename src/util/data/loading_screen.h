#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/vec4.hpp>

class Texture;

// Done count of the progress shown: in read mode the entries delivered so far, in the other modes a
// counter that every drawn frame advances, cycling through 500.
extern int32_t loading_progress_count;

// The window size and the production's aspect ratio the loading screen letterboxes to; start-up
// sets them before the first frame.
extern int32_t loading_screen_width;
extern int32_t loading_screen_height;
extern float loading_screen_aspect;

// The picture of the progress-bar screen; start-up fills it once the data file is read.
extern std::unique_ptr<Texture> loading_texture;

// Steps the loading screen: at most one frame every 40 ms unless forced, nothing once loading is
// over. value is the picture's brightness, from 1 down to 0. Escape, and a close request to the
// window, end the program with code 1.
void UpdateLoadingScreen(float value, bool force);

// Lets go of every OpenGL object the loading screen holds: the picture and what the kinds of screen
// made at their first frame. Shut-down calls it while the context is still current.
void ReleaseLoadingScreen();

// The kinds of screen, drawn into the current viewport, and the release of what each one made.
void DrawProgressBarScreen(float value, int32_t total);
void DrawAsciiLoadingScreen(int viewport_width, int viewport_height, int32_t total);
void DrawCirclesLoadingScreen(float value, int32_t total);
void ReleaseProgressBarScreen();
void ReleaseAsciiLoadingScreen();
void ReleaseCirclesLoadingScreen();

// The share of the count done, 0 when there is nothing to count.
float loading_fraction(int32_t count, int32_t total);
// The picture's colour: the value darkens it only once more than half of the count is done.
glm::vec4 progress_bar_color(float value, int32_t count, int32_t total);
// The bar's five quadrilaterals (top, bottom, left and right edge, fill), 20 (x, y) vertices.
std::array<float, 40> progress_bar_vertices(float aspect, float fraction);
// How many columns of shade characters the ASCII screen shows.
int32_t ascii_loading_columns(int32_t count, int32_t total);
