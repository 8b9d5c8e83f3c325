/*
 * Tests two stage helpers that need no GL context: light_box_transforms, which returns six scaled
 * cube matrices placed around a light, and ascii_viewport, which fits a rectangle of a given
 * aspect inside a window. The light-box cases read each cube's centre from its translation column
 * and check its axis lengths, first with no turn and then with a 45 degree turn. The viewport
 * cases compare the whole {x, y, width, height} result.
 */
#include "scenes/scene_qxstrain/stage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace {

using qxstrain::ascii_viewport;
using qxstrain::light_box_transforms;

// glm matrices are column-major, so column 3 holds the translation, which is the cube's centre.
glm::vec3 Centre(const glm::mat4& m) { return glm::vec3(m[3]); }

TEST(QXSTrainLightBoxTest, SixCubesSitOnBothSidesOfEachAxisInTheOrderMinusThenPlus) {
    struct Case {
        const char* name;
        glm::vec3 light;
        float scale;
        float d;
        std::array<glm::vec3, 6> centres;
    };
    // The expected centres run minus then plus along x, y and z, so cube i lies on axis i / 2 and
    // on the plus side when i is odd.
    const Case cases[] = {
        {"unit size at the origin", glm::vec3(0.0f), 100.0f, 1.0f,
         {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, -1),
          glm::vec3(0, 0, 1)}},
        // The distance counts in scaled units: 4 x 0.03 from the light.
        {"the defaults' size around a light", glm::vec3(1, 2, 3), 3.0f, 4.0f,
         {glm::vec3(0.88f, 2, 3), glm::vec3(1.12f, 2, 3), glm::vec3(1, 1.88f, 3), glm::vec3(1, 2.12f, 3),
          glm::vec3(1, 2, 2.88f), glm::vec3(1, 2, 3.12f)}},
        {"no distance puts every cube on the light", glm::vec3(5, 15, 15), 3.0f, 0.0f,
         {glm::vec3(5, 15, 15), glm::vec3(5, 15, 15), glm::vec3(5, 15, 15), glm::vec3(5, 15, 15),
          glm::vec3(5, 15, 15), glm::vec3(5, 15, 15)}},
    };
    for (const Case& c : cases) {
        // A rotation of 0 keeps every cube axis-aligned, so the centres can be compared directly
        // with world offsets.
        const std::array<glm::mat4, 6> boxes = light_box_transforms(c.light, 0.0f, c.scale, c.d);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(glm::distance(Centre(boxes[i]), c.centres[i]), 0.0f, 1e-5f) << c.name << ", cube " << i;
            for (int axis = 0; axis < 3; ++axis) {
                // Each basis column has length scale x 0.01, the same factor the offset uses: a
                // scale of 100 gives unit cubes one unit away, and a scale of 3 gives 0.03.
                EXPECT_NEAR(glm::length(glm::vec3(boxes[i][axis])), c.scale * 0.01f, 1e-6f) << c.name << ", cube " << i;
            }
        }
    }
}

TEST(QXSTrainLightBoxTest, TheRotationTurnsTheCubesAndTheirAxesTogetherAboutTheTiltedAxis) {
    const glm::vec3 light(-16.0f, 8.0f, 11.0f);
    // With scale 3 and distance 4, each cube should sit 4 x 0.03 = 0.12 from the light whatever
    // the turn.
    const std::array<glm::mat4, 6> boxes = light_box_transforms(light, 45.0f, 3.0f, 4.0f);
    // The test expects the turn to be about this axis; it is normalised so that dot products give
    // the share along it.
    const glm::vec3 axis = glm::normalize(glm::vec3(0.1f, 0.3f, 0.8f));
    for (size_t i = 0; i < 6; ++i) {
        const glm::vec3 offset = Centre(boxes[i]) - light;
        EXPECT_NEAR(glm::length(offset), 0.12f, 1e-5f) << i;
        // Each cube lies along its own (scaled) axis column, pointing away on the plus side.
        const glm::vec3 column = glm::vec3(boxes[i][static_cast<int>(i / 2)]);
        // A dot product of -1 or +1 between the offset and its own column means the cube lies
        // exactly along its turned axis, on the side its index implies.
        EXPECT_NEAR(glm::dot(glm::normalize(offset), glm::normalize(column)), i % 2 == 0 ? -1.0f : 1.0f, 1e-5f) << i;
    }
    // Opposite cubes mirror through the light; the turn is about the axis, so its share stays.
    for (size_t i = 0; i < 6; i += 2) {
        // The two centres of a pair summing to twice the light means each pair is mirrored through
        // the light.
        EXPECT_NEAR(glm::distance(Centre(boxes[i]) + Centre(boxes[i + 1]), 2.0f * light), 0.0f, 1e-5f) << i;
    }
    const glm::vec3 x_offset = Centre(boxes[1]) - light;
    // Without a turn the +x offset is (0.12, 0, 0), with a share of 0.12 x axis.x along the axis;
    // a turn about that axis must leave this share unchanged.
    EXPECT_NEAR(glm::dot(x_offset, axis), 0.12f * axis.x, 1e-5f);
    // Guards against a rotation that is silently ignored, which would also pass the checks above.
    EXPECT_GT(std::abs(x_offset.y), 0.01f) << "a 45 degree turn moves the +x cube off the x axis";
}

TEST(QXSTrainAsciiViewportTest, TheLargestRectangleOfTheAspectCentredInTheWindow) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        float aspect;
        std::array<int32_t, 4> viewport;
    };
    // Traces: 1080 x 4/3 = 1440 wide, and (1920 - 1440) / 2 = 240. 800 / (16/9) = 450 high, and
    // (1000 - 450) / 2 = 275. Margins of 1 and 3 halve to 0 and 1. 100 x 2.999 = 299.9 truncates
    // to 299, and (1000 - 299) / 2 = 350.
    const Case cases[] = {
        {"a wide window: full height, centred across", 1920, 1080, 4.0f / 3.0f, {240, 0, 1440, 1080}},
        {"a tall window: full width, centred down", 800, 1000, 16.0f / 9.0f, {0, 275, 800, 450}},
        {"the window's own aspect fills it", 1280, 720, 16.0f / 9.0f, {0, 0, 1280, 720}},
        {"an odd margin rounds down on the left", 1001, 1000, 1.0f, {0, 0, 1000, 1000}},
        {"an odd margin rounds down at the bottom", 1000, 1003, 1.0f, {0, 1, 1000, 1000}},
        {"the width is truncated, not rounded", 1000, 100, 2.999f, {350, 0, 299, 100}},
    };
    // The result is compared as a whole std::array, so every field must match, not only the size.
    for (const Case& c : cases) EXPECT_EQ(ascii_viewport(c.width, c.height, c.aspect), c.viewport) << c.name;
}

}  // namespace
