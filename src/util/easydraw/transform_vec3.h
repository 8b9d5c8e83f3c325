#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>

// Replaces values[index .. index + 2] by m x (x, y, z, 1), w dropped. Throws std::runtime_error and
// leaves the list alone when it holds no three floats from index on.
void transform_vec3(const glm::mat4& m, std::vector<float>& values, size_t index);
