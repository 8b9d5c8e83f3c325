/*
 * Checks floor_layout, which derives a square floor's side and position from the root node's box
 * (rmin, rmax) and the whole model's box (bmin, bmax).
 */
#include "scenes/scene_ko22launch/floor_layout.h"

#include <gtest/gtest.h>

namespace {

// The side is 1500 times the root box's wider horizontal extent; for "wider in x" that is 1500 *
// (6 - -4) = 15000. x and z are the middle of the model's box, and y is the root's lowest y. For
// "tall and thin" this gives 0.02 * 1500 = 30 and a position of (1, -100, 6).
TEST(FloorLayoutTest, TheFloorIs1500TimesTheWiderSideUnderTheModelsMiddleAtTheRootsLowestPoint) {
    const struct {
        const char* label;
        glm::vec3 rmin;
        glm::vec3 rmax;
        glm::vec3 bmin;
        glm::vec3 bmax;
        float side;
        glm::vec3 position;
    } cases[] = {
        {"wider in x", {-4, -1, -2}, {6, 40, 2}, {-4, -1, -2}, {6, 40, 2}, 15000, {1, -1, 0}},
        {"wider in z", {-1, 0.5f, -3}, {1, 9, 5}, {-1, 0.5f, -3}, {1, 9, 5}, 12000, {0, 0.5f, 1}},
        // Height never counts towards the side; the middle comes from the whole tree's box.
        {"tall and thin", {0, -100, 0}, {0.01f, 100, 0.02f}, {-2, -5, 4}, {4, 5, 8}, 30, {1, -100, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ko22launch::FloorLayout layout = ko22launch::floor_layout(c.rmin, c.rmax, c.bmin, c.bmax);
        EXPECT_FLOAT_EQ(layout.side, c.side);
        EXPECT_EQ(layout.position, c.position);
    }
}

}  // namespace
