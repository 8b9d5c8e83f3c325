/*
 * Checks transform_vec3. It replaces the three floats starting at an index with their product by a
 * 4x4 matrix, keeping x, y and z without dividing by w. When fewer than three floats remain from
 * that index, it throws runtime_error and leaves the vector untouched.
 */
#include "util/easydraw/transform_vec3.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

namespace {

using ::testing::ElementsAre;

TEST(TransformVec3Test, TransformsThePointAtTheIndexAndDropsW) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 20.0f, 30.0f));
    m = glm::scale(m, glm::vec3(2.0f));
    // A projective row: w would become 5, and is not divided by.
    m[0][3] = 0.0f;
    m[3][3] = 5.0f;
    std::vector<float> values = {9.0f, 1.0f, 2.0f, 3.0f};
    // Index 1 transforms floats 1 to 3 and leaves the 9 alone; scale 2 then translate maps (1, 2,
    // 3) to (12, 24, 36).
    transform_vec3(m, values, 1);
    EXPECT_THAT(values, ElementsAre(9.0f, 12.0f, 24.0f, 36.0f));
}

TEST(TransformVec3Test, IndicesWithoutThreeFloatsThrowAndChangeNothing) {
    const std::vector<float> original = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    const size_t size = original.size();
    // Two floats left, none left, and starts so near the size_t maximum that adding three would
    // wrap around.
    for (const size_t index :
         {size - 2, size, size + 1, std::numeric_limits<size_t>::max() - 1, std::numeric_limits<size_t>::max()}) {
        std::vector<float> values = original;
        try {
            transform_vec3(glm::mat4(2.0f), values, index);
            ADD_FAILURE() << "index " << index << " accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "transform_vec3 passed a vector that is too small");
        }
        EXPECT_EQ(values, original);
    }
    std::vector<float> values = original;
    // Index size - 3 = 2 is the last start that fits; mat4(2) doubles 3, 4 and 5.
    transform_vec3(glm::mat4(2.0f), values, size - 3);
    EXPECT_THAT(values, ElementsAre(1.0f, 2.0f, 6.0f, 8.0f, 10.0f));
}

}  // namespace
