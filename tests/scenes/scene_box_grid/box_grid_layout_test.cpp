/*
 * Tests the CPU-side layout of the box grid: how a count value becomes a whole number of boxes,
 * where each box of a columns-by-rows grid sits, how its size and colour blend between two
 * settings along the grid's diagonal, and in which order the 24 corners of each box are written.
 * append_box_grid appends four colour floats and three position floats per corner to two lists, so
 * the helpers here read one box back. Corner indexes a box's corner, BoxAt turns its 24 corners
 * into a centre, a size and a single colour, and DefaultValues builds settings from each track's
 * default.
 */
#include "scenes/scene_box_grid/box_grid_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace {

// The corners of a box as signs of its half extents: bottom, front, back, right, left, top.
const glm::vec3 kCornerSigns[24] = {
    {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1},   // bottom
    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},   {-1, 1, 1},    // front
    {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  {1, -1, -1},   // back
    {1, -1, -1},  {1, 1, -1},  {1, 1, 1},   {1, -1, 1},    // right
    {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},  {-1, 1, -1},   // left
    {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},   {1, 1, -1},    // top
};

// One box of the lists as the scene draws it.
struct Box {
    glm::vec3 centre{0.0f};
    glm::vec3 size{0.0f};
    glm::vec4 colour{0.0f};
};

glm::vec3 Corner(const std::vector<float>& positions, size_t box, size_t corner) {
    // Box b's corner c starts at float (b * 24 + c) * 3; box 1's corner 0 is at 72.
    const size_t at = (box * 24 + corner) * 3;
    return {positions[at], positions[at + 1], positions[at + 2]};
}

// Centre and size from the box's extents; every corner must carry the first corner's colour.
Box BoxAt(const std::vector<float>& colours, const std::vector<float>& positions, size_t box) {
    // Starting low at the largest float and high at the lowest lets the first corner set both
    // bounds.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (size_t c = 0; c < 24; ++c) {
        low = glm::min(low, Corner(positions, box, c));
        high = glm::max(high, Corner(positions, box, c));
    }
    // Colours carry four floats per corner, so box b starts at b * 96.
    const size_t first = box * 24 * 4;
    const glm::vec4 colour(colours[first], colours[first + 1], colours[first + 2], colours[first + 3]);
    for (size_t c = 1; c < 24; ++c) {
        const size_t at = first + c * 4;
        EXPECT_EQ(glm::vec4(colours[at], colours[at + 1], colours[at + 2], colours[at + 3]), colour)
            << "box " << box << " corner " << c;
    }
    // The midpoint of the extents is the centre and their difference is the full size; corners
    // from -1 to 3 on x give centre 1 and width 4.
    return {(low + high) * 0.5f, high - low, colour};
}

std::array<float, kBoxGridTrackCount> DefaultValues() {
    std::array<float, kBoxGridTrackCount> values{};
    // Copies each track's default into the value at the same index, the form box_grid_settings
    // takes.
    for (size_t i = 0; i < kBoxGridTrackCount; ++i) values[i] = box_grid_tracks()[i].default_value;
    return values;
}

void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
    // Positions allow 1e-5 for rounding from the blend and scaling; the colour overload below
    // allows 1e-6.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-5f) << "component " << k;
}
void ExpectNear(const glm::vec4& got, const glm::vec4& want) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6f) << "channel " << k;
}

TEST(BoxGridLayoutTest, CountsRoundUpAndNothingAtOrBelowZero) {
    const struct {
        float value;
        int32_t count;
    } cases[] = {
        {1.2f, 2}, {2.0f, 2}, {1.0f, 1}, {0.001f, 1}, {0.0f, 0}, {-0.5f, 0}, {-3.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {1e20f, 2147483520},
    };
    // Counts round up, so 1.2 and 0.001 still make boxes. Zero, negatives and NaN make none, and
    // 1e20 comes back as 2147483520 rather than wrapping to a negative count.
    for (const auto& c : cases) EXPECT_EQ(box_grid_count(c.value), c.count) << c.value;
}

TEST(BoxGridLayoutTest, TheCountTracksGiveColumnsTimesRowsBoxesOfTwentyFourCorners) {
    const struct {
        float columns;
        float rows;
        size_t boxes;
    } cases[] = {
        {2, 2, 4}, {1.2f, 1, 2}, {1, 1.2f, 2}, {3, 2, 6}, {0, 2, 0}, {2, 0, 0}, {-1, 3, 0}, {3, -1, 0}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        std::array<float, kBoxGridTrackCount> values = DefaultValues();
        // Index 16 holds the column count and index 17 the row count.
        values[16] = c.columns;
        values[17] = c.rows;
        // What the lists held before stays in front.
        std::vector<float> colours(4, 9.0f);
        std::vector<float> positions(3, 9.0f);
        append_box_grid(box_grid_settings(values), colours, positions);
        // Each box adds 24 corners, which is 96 colour floats and 72 position floats, after the
        // one entry placed beforehand. A 1.2 by 1 grid rounds up to 2 boxes, and a count at or
        // below zero gives none.
        EXPECT_EQ(colours.size(), 4 + c.boxes * 24 * 4) << c.columns << " x " << c.rows;
        EXPECT_EQ(positions.size(), 3 + c.boxes * 24 * 3) << c.columns << " x " << c.rows;
        EXPECT_EQ(colours[0], 9.0f);
        EXPECT_EQ(positions[0], 9.0f);
    }
}

TEST(BoxGridLayoutTest, TheDefaultGridRunsFromTheCornerBoxToTheFarCorner) {
    std::vector<float> colours;
    std::vector<float> positions;
    append_box_grid(box_grid_settings(DefaultValues()), colours, positions);
    // The defaults give counts of 2 by 2, so four boxes.
    ASSERT_EQ(positions.size(), 4u * 24 * 3);
    // Rows outer, columns inner: (0, 0), (0, 1), (1, 0), (1, 1).
    const Box want[] = {
        {{0, 0, 0}, {1, 1, 10}, {0.2f, 0.2f, 0.5f, 0.5f}},
        {{8, 0, 0}, {3, 3, 30}, {0.5f, 0.35f, 0.5f, 0.5f}},
        {{0, 8, 0}, {3, 3, 30}, {0.5f, 0.35f, 0.5f, 0.5f}},
        {{10, 10, 0}, {5, 5, 50}, {0.8f, 0.5f, 0.5f, 0.5f}},
    };
    // Worked for box (0, 1): t = 1/2, so its size is halfway from (1, 1, 10) to (5, 5, 50), which
    // is (3, 3, 30), and its centre x is (3 + space 5) * column 1 = 8. Box (1, 1) has t = 1, size
    // 5 and centre (5 + 5) * 1 = 10 on x and y. The halfway colour is (0.5, 0.35, 0.5, 0.5).
    for (size_t b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        const Box got = BoxAt(colours, positions, b);
        ExpectNear(got.centre, want[b].centre);
        ExpectNear(got.size, want[b].size);
        ExpectNear(got.colour, want[b].colour);
    }
}

TEST(BoxGridLayoutTest, OneRowRunsFromTheFirstSettingToTheSecondAndPlacesEachBoxByItsOwnWidth) {
    BoxGridSettings s;
    s.colour1 = {1.0f, 0.0f, 0.2f, 1.0f};
    s.colour2 = {0.0f, 1.0f, 0.6f, 0.2f};
    s.size1 = {2.0f, 4.0f, 1.0f};
    s.size2 = {10.0f, 0.0f, 9.0f};
    s.space = {1.0f, 100.0f};
    s.columns = 5;
    s.rows = 1;
    std::vector<float> colours;
    std::vector<float> positions;
    append_box_grid(s, colours, positions);
    ASSERT_EQ(positions.size(), 5u * 24 * 3);
    for (int32_t j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        // Five columns in one row give t = j / 4: 0, 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(j) / 4.0f;
        const glm::vec3 size = (1.0f - t) * s.size1 + t * s.size2;
        const Box got = BoxAt(colours, positions, static_cast<size_t>(j));
        ExpectNear(got.size, size);
        ExpectNear(got.colour, (1.0f - t) * s.colour1 + t * s.colour2);
        // Widths 2, 4, 6, 8, 10: the pitch grows with the box.
        ExpectNear(got.centre, {(size.x + 1.0f) * static_cast<float>(j), 0.0f, 0.0f});
    }
    // The ends of the row match the two settings themselves, not just a blend near them.
    ExpectNear(BoxAt(colours, positions, 0).colour, s.colour1);
    ExpectNear(BoxAt(colours, positions, 4).colour, s.colour2);
    ExpectNear(BoxAt(colours, positions, 4).size, s.size2);
}

TEST(BoxGridLayoutTest, TheDiagonalPositionOfABox) {
    const struct {
        int32_t row, column, columns, rows;
        float t;
    } cases[] = {
        {0, 0, 2, 2, 0.0f}, {0, 1, 2, 2, 0.5f}, {1, 0, 2, 2, 0.5f}, {1, 1, 2, 2, 1.0f},
        {2, 1, 4, 3, 3.0f / 5.0f}, {0, 3, 4, 3, 3.0f / 5.0f}, {2, 3, 4, 3, 1.0f},
        // One row: the columns alone make the diagonal. One box: the first setting.
        {0, 2, 7, 1, 2.0f / 6.0f}, {3, 0, 1, 4, 1.0f}, {0, 0, 1, 1, 0.0f},
    };
    for (const auto& c : cases) {
        // The cases fit t = (row + column) / ((columns - 1) + (rows - 1)); row 2, column 1 of a 4
        // by 3 grid gives 3 / 5. A single box has a zero divisor and gives 0.
        EXPECT_EQ(box_grid_t(c.row, c.column, c.columns, c.rows), c.t)
            << c.row << "," << c.column << " of " << c.columns << " x " << c.rows;
    }
}

TEST(BoxGridLayoutTest, ASingleBoxShowsTheFirstSettingAtTheOrigin) {
    std::array<float, kBoxGridTrackCount> values = DefaultValues();
    // 0.5 rounds up to one row, so there is a single box with t = 0: the first setting's size and
    // colour, centred at the origin.
    values[16] = 1.0f;
    values[17] = 0.5f;
    std::vector<float> colours;
    std::vector<float> positions;
    append_box_grid(box_grid_settings(values), colours, positions);
    ASSERT_EQ(positions.size(), 24u * 3);
    const Box got = BoxAt(colours, positions, 0);
    EXPECT_EQ(got.centre, glm::vec3(0.0f));
    EXPECT_EQ(got.size, glm::vec3(1, 1, 10));
    EXPECT_EQ(got.colour, glm::vec4(0.2f, 0.2f, 0.5f, 0.5f));
}

TEST(BoxGridLayoutTest, EveryBoxListsItsFacesAndCornersInTheQuadOrder) {
    BoxGridSettings s;
    s.size1 = {2.0f, 4.0f, 6.0f};
    s.size2 = {6.0f, 8.0f, 2.0f};
    s.space = {1.0f, 3.0f};
    s.columns = 2;
    s.rows = 2;
    std::vector<float> colours;
    std::vector<float> positions;
    append_box_grid(s, colours, positions);
    ASSERT_EQ(positions.size(), 4u * 24 * 3);
    // The corner box at the origin and the far corner box, moved to its place.
    const struct {
        size_t box;
        glm::vec3 half;
        glm::vec3 centre;
    } boxes[] = {{0, {1, 2, 3}, {0, 0, 0}}, {3, {3, 4, 1}, {7, 11, 0}}};
    // Box 3 is row 1, column 1, with t = 1: half extents (3, 4, 1) from size2, centre x (6 + 1) *
    // 1 = 7 and centre y (8 + 3) * 1 = 11, with z staying 0.
    for (const auto& b : boxes) {
        for (size_t c = 0; c < 24; ++c) {
            // Compared exactly: each face's four corners must come in kCornerSigns order, scaled
            // by the half extents and moved by the centre.
            EXPECT_EQ(Corner(positions, b.box, c), kCornerSigns[c] * b.half + b.centre)
                << "box " << b.box << " face " << c / 4 << " corner " << c % 4;
        }
    }
}

}  // namespace
