#include "scenes/scene_lwglowshapes/glow_shape_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace {

using glowshapes::append_frame;
using glowshapes::append_tube;
using glowshapes::kFrameVertices;
using glowshapes::kTubeVertices;

std::vector<glm::vec3> Vertices(const std::vector<float>& positions) {
    std::vector<glm::vec3> vertices;
    for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        vertices.emplace_back(positions[i], positions[i + 1], positions[i + 2]);
    }
    return vertices;
}

std::vector<glm::vec3> Frame(float size, float border, const glm::mat4& m = glm::mat4(1.0f)) {
    std::vector<float> positions;
    append_frame(positions, m, size, border);
    return Vertices(positions);
}

std::vector<glm::vec3> Tube(float size, float border, float length) {
    std::vector<float> positions;
    append_tube(positions, size, border, length);
    return Vertices(positions);
}

float Cross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// How many of the triangles (corners three by three) hold the point strictly inside.
int CoverCount(const std::vector<glm::vec2>& corners, const glm::vec2& p) {
    int count = 0;
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        const float d0 = Cross(corners[i], corners[i + 1], p);
        const float d1 = Cross(corners[i + 1], corners[i + 2], p);
        const float d2 = Cross(corners[i + 2], corners[i], p);
        if ((d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0)) ++count;
    }
    return count;
}

std::vector<glm::vec2> Xy(const std::vector<glm::vec3>& vertices, size_t first, size_t count) {
    std::vector<glm::vec2> xy;
    for (size_t i = first; i < first + count; ++i) xy.emplace_back(vertices[i].x, vertices[i].y);
    return xy;
}

TEST(GlowShapePiecesTest, TheFrameCoversItsBandOnceAndLeavesTheHoleOpen) {
    struct Case {
        float size;
        float border;
    };
    // The defaults, a wide border, and a border as wide as the half side: a solid square.
    for (const Case c : {Case{2.0f, 0.2f}, Case{1.0f, 0.7f}, Case{2.0f, 2.0f}}) {
        const std::vector<glm::vec3> frame = Frame(c.size, c.border);
        ASSERT_EQ(frame.size(), kFrameVertices);
        for (const glm::vec3& v : frame) EXPECT_EQ(v.z, 0.0f);
        const std::vector<glm::vec2> triangles = Xy(frame, 0, frame.size());
        const float hole = c.size - c.border;
        // A grid that misses the diagonals and the edges, and reaches past the outside.
        int inside = 0;
        for (float x = -c.size - 0.45f; x < c.size + 0.5f; x += 0.1f) {
            for (float y = -c.size - 0.43f; y < c.size + 0.5f; y += 0.1f) {
                const bool in_square = std::abs(x) < c.size && std::abs(y) < c.size;
                const bool in_hole = std::abs(x) < hole && std::abs(y) < hole;
                const int expected = in_square && !in_hole ? 1 : 0;
                // Points within a hair of an edge are the rounding's to decide.
                const float margin = std::min({std::abs(std::abs(x) - c.size), std::abs(std::abs(y) - c.size),
                                               std::abs(std::abs(x) - hole), std::abs(std::abs(y) - hole)});
                if (margin < 1e-3f) continue;
                EXPECT_EQ(CoverCount(triangles, glm::vec2(x, y)), expected)
                    << "size " << c.size << " border " << c.border << " at " << x << ", " << y;
                inside += expected;
            }
        }
        EXPECT_GT(inside, 20);
    }
}

TEST(GlowShapePiecesTest, ABorderAsWideAsTheHalfSideBringsEveryInnerCornerToTheCentre) {
    const float size = 1.5f;
    const std::vector<glm::vec3> frame = Frame(size, size);
    int at_centre = 0;
    for (const glm::vec3& v : frame) {
        const bool outer = std::abs(v.x) == size && std::abs(v.y) == size;
        if (!outer) {
            EXPECT_EQ(v, glm::vec3(0.0f));
            ++at_centre;
        }
    }
    // Per side: one inner corner in the first triangle, two in the second.
    EXPECT_EQ(at_centre, 12);
}

TEST(GlowShapePiecesTest, TheFrameVerticesGoThroughTheTransform) {
    const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, -2.0f, 3.0f)), 0.7f,
                                    glm::normalize(glm::vec3(1.0f, 2.0f, -0.5f)));
    const std::vector<glm::vec3> flat = Frame(2.0f, 0.3f);
    const std::vector<glm::vec3> moved = Frame(2.0f, 0.3f, m);
    ASSERT_EQ(moved.size(), flat.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        const glm::vec3 expected(m * glm::vec4(flat[i], 1.0f));
        EXPECT_NEAR(moved[i].x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(moved[i].y, expected.y, 1e-5f) << i;
        EXPECT_NEAR(moved[i].z, expected.z, 1e-5f) << i;
    }
}

// One wall's corners as (distance along the edge, z), with the edge's ends.
struct Wall {
    std::vector<glm::vec2> corners;
    glm::vec2 from;
    glm::vec2 to;
};

Wall WallOf(const std::vector<glm::vec3>& tube, size_t first) {
    Wall wall{{}, glm::vec2(tube[first]), glm::vec2(tube[first + 1])};
    const glm::vec2 along = wall.to - wall.from;
    const float length = glm::length(along);
    for (size_t i = first; i < first + 6; ++i) {
        const glm::vec2 xy(tube[i]);
        // Every corner of the wall stands on the line of its edge.
        EXPECT_NEAR(Cross(wall.from, wall.to, xy), 0.0f, 1e-5f) << i;
        wall.corners.emplace_back(glm::dot(xy - wall.from, along) / length, tube[i].z);
    }
    return wall;
}

TEST(GlowShapePiecesTest, TheTubeIsTheBandAtItsLengthWithOuterAndInnerWallsBackToZero) {
    const float size = 2.0f;
    const float border = 0.4f;
    const float length = 3.0f;
    const std::vector<glm::vec3> tube = Tube(size, border, length);
    const std::vector<glm::vec3> band = Frame(size, border);
    ASSERT_EQ(tube.size(), kTubeVertices);
    const float hole = size - border;
    for (size_t side = 0; side < 4; ++side) {
        const size_t base = side * 18;
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(tube[base + i], band[side * 6 + i] + glm::vec3(0, 0, length));
        for (const size_t wall_start : {base + 6, base + 12}) {
            const Wall wall = WallOf(tube, wall_start);
            const bool outer = wall_start == base + 6;
            // The outer wall runs along an outer edge of the band, the inner one along the hole.
            const float reach = outer ? size : hole;
            EXPECT_FLOAT_EQ(std::max(std::abs(wall.from.x), std::abs(wall.from.y)), reach) << wall_start;
            EXPECT_FLOAT_EQ(glm::length(wall.to - wall.from), 2.0f * reach) << wall_start;
            // ... of its own side: both ends are corners of that side's band.
            for (const glm::vec2& end : {wall.from, wall.to}) {
                bool on_band = false;
                for (size_t i = 0; i < 6; ++i) on_band = on_band || glm::vec2(band[side * 6 + i]) == end;
                EXPECT_TRUE(on_band) << wall_start;
            }
            // The two triangles cover the wall's rectangle from z = 0 to the band once.
            for (const float u : {0.1f, 0.5f, 1.3f, 2.0f * reach - 0.1f}) {
                for (const float z : {0.05f, 1.5f, length - 0.05f}) {
                    EXPECT_EQ(CoverCount(wall.corners, glm::vec2(u, z)), 1) << wall_start << " " << u << " " << z;
                }
                EXPECT_EQ(CoverCount(wall.corners, glm::vec2(u, length + 0.05f)), 0);
                EXPECT_EQ(CoverCount(wall.corners, glm::vec2(u, -0.05f)), 0);
            }
        }
    }
    // The four sides' walls follow the band's sides: left, bottom, right, top.
    EXPECT_EQ(glm::vec2(tube[6]), glm::vec2(-size, -size));
    EXPECT_EQ(glm::vec2(tube[7]), glm::vec2(-size, size));
    EXPECT_EQ(glm::vec2(tube[18 + 7]), glm::vec2(size, -size));
    EXPECT_EQ(glm::vec2(tube[36 + 6]), glm::vec2(size, -size));
    EXPECT_EQ(glm::vec2(tube[54 + 7]), glm::vec2(size, size));
}

TEST(GlowShapePiecesTest, ATubeOfNoLengthLiesFlatAtZeroInsideTheFrame) {
    const float size = 2.0f;
    const std::vector<glm::vec3> tube = Tube(size, 0.2f, 0.0f);
    ASSERT_EQ(tube.size(), kTubeVertices);
    for (const glm::vec3& v : tube) {
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_LE(std::abs(v.x), size);
        EXPECT_LE(std::abs(v.y), size);
    }
}

}  // namespace
