/*
 * Starts at full width with height width / aspect, and a window wider than aspect switches to full
 * height. For example, 1920x1080 at 1.5 gives 1620x1080 at x 150, y 0.
 */
#include "util/letterbox/letterbox.h"

Letterbox fit_aspect(int window_width, int window_height, float aspect) {
    Letterbox box{0, 0, window_width, static_cast<int>(static_cast<float>(window_width) / aspect)};
    if (static_cast<float>(window_width) / static_cast<float>(window_height) > aspect) {
        box.width = static_cast<int>(aspect * static_cast<float>(window_height));
        box.height = window_height;
    }
    box.x = (window_width - box.width) / 2;
    box.y = (window_height - box.height) / 2;
    return box;
}
