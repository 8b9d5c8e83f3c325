#pragma once

// The largest rectangle of an aspect ratio that fits a window, centred: the picture area of the
// show and of its loading screen.
struct Letterbox {
    int x;
    int y;
    int width;
    int height;
};

// Sizes are truncated toward zero; the caller replaces a height of 0 by 1.
Letterbox fit_aspect(int window_width, int window_height, float aspect);
