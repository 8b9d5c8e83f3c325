/*
 * One linear congruential state, g_state, serves srand, rand and GetRandomState; ballRand draws
 * through rand too, so a seed fixes every point it returns.
 */
#include "system/os_linux/crt_random.h"

#include <cstdint>
#include <limits>

#include <glm/geometric.hpp>

namespace os {
namespace {

uint32_t g_state = 1;

uint32_t RandomByte() { return static_cast<uint32_t>(rand() % 255); }

uint32_t RandomWord() {
    uint32_t word = 0;
    // Four bytes, the first one drawn landing highest.
    for (int i = 0; i < 4; ++i) word = (word << 8) | RandomByte();
    return word;
}

float LinearRand(float min, float max) {
    // The word over the largest uint32_t lies in [0, 1], then scales onto [min, max].
    return static_cast<float>(RandomWord()) / static_cast<float>(std::numeric_limits<uint32_t>::max()) *
               (max - min) +
           min;
}

}  // namespace

void srand(unsigned int seed) { g_state = seed; }

unsigned int GetRandomState() { return g_state; }

int rand() {
    g_state = g_state * 214013u + 2531011u;
    // Bits 16 to 30 of the new state, so 0 to 32767 (kRandMax).
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

glm::vec3 ballRand(float radius) {
    glm::vec3 point;
    do {
        const float x = LinearRand(-radius, radius);
        const float y = LinearRand(-radius, radius);
        const float z = LinearRand(-radius, radius);
        point = glm::vec3(x, y, z);
    } while (glm::length(point) > radius);
    return point;
}

}  // namespace os
