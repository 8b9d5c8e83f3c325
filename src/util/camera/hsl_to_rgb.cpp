/*
 * Converts a hue, saturation and lightness colour to red, green and blue. The lightness and
 * saturation give a high value q and a low value p, and Channel places each channel between them
 * according to its hue offset.
 */
#include "util/camera/hsl_to_rgb.h"

#include <cmath>

namespace {

float ClampUnit(float value) {
    if (value > 1.0f) return 1.0f;
    // NaN fails the test value >= 0, so it maps to 0 together with negative values.
    if (!(value >= 0.0f)) return 0.0f;
    return value;
}

// Returns a value between p and q: it rises over the first sixth of the hue circle, holds q up to
// the half, falls until two thirds and stays at p after that.
float Channel(float p, float q, float t) {
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 1.0f / 2.0f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

}  // namespace

glm::vec3 hsl_to_rgb(const glm::vec3& hsl) {
    const float h = std::fmod(hsl.x, 1.0f);
    const float s = ClampUnit(hsl.y);
    const float l = ClampUnit(hsl.z);
    if (s == 0.0f) return glm::vec3(l, l, l);
    // Example: h 0, s 1, l 0.5 gives q 1 and p 0. The hues 1/3, 0 and -1/3 (wrapped to 2/3) then
    // give q, p and p, so the result is (1, 0, 0).
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    return glm::vec3(Channel(p, q, h + 1.0f / 3.0f), Channel(p, q, h), Channel(p, q, h - 1.0f / 3.0f));
}
