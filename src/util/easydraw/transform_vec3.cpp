/*
 * Applies a 4 x 4 matrix in place to one point stored as three consecutive floats.
 */
#include "util/easydraw/transform_vec3.h"

#include <stdexcept>

#include <glm/vec4.hpp>

void transform_vec3(const glm::mat4& m, std::vector<float>& values, size_t index) {
    // index + 3 could wrap around; the remaining length cannot.
    if (index > values.size() || values.size() - index < 3) {
        throw std::runtime_error("transform_vec3 passed a vector that is too small");
    }
    // w is 1, so the matrix's translation column moves the point.
    const glm::vec4 r = m * glm::vec4(values[index], values[index + 1], values[index + 2], 1.0f);
    values[index] = r.x;
    values[index + 1] = r.y;
    values[index + 2] = r.z;
}
