#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// A frame read back from a target with its depth, bottom row first.
struct DepthPicture {
    int width = 0;
    std::vector<glm::u8vec4> pixels;
    std::vector<float> depth;

    const glm::u8vec4& At(const glm::ivec2& p) const { return pixels.at(static_cast<size_t>(p.y * width + p.x)); }
    // Pixels with any colour; black is where nothing drew.
    size_t Lit() const {
        return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](const glm::u8vec4& p) {
            return p.r != 0 || p.g != 0 || p.b != 0;
        }));
    }
};

// Blended targets add alpha times alpha; tests compare the colour only.
inline glm::ivec3 Rgb(const glm::u8vec4& p) { return {p.r, p.g, p.b}; }
