#pragma once

#include <glm/vec3.hpp>

// Hue, saturation, lightness (x, y, z) to red, green, blue. The hue wraps with fmod 1, so 1 is red
// again; saturation and lightness are clamped to 0..1 (NaN counts as 0).
glm::vec3 hsl_to_rgb(const glm::vec3& hsl);
