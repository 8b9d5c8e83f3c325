#pragma once

#include <glm/vec3.hpp>

// The run-time library's one pseudo-random generator. Everything that draws random numbers uses it,
// so a seed reproduces a sequence exactly (the camera shake relies on that). Never std::rand.
namespace os {

inline constexpr int kRandMax = 32767;

void srand(unsigned int seed);
// The generator's whole state: srand with it goes on with the same sequence.
unsigned int GetRandomState();
// 0 .. kRandMax.
int rand();

// A point drawn uniformly from the ball of the given radius by rejection. Each try draws x, y and
// z in that order, each from four generator bytes (rand() % 255, high byte first) scaled over
// [-radius, radius]; tries repeat while the point lies outside the ball.
glm::vec3 ballRand(float radius);

}  // namespace os
