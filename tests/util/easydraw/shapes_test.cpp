/*
 * Checks the box and icosphere builders, which fill a ShapeLists with flat arrays: three floats
 * per vertex for positions, normals and tangents, and two for texture coordinates. The box tests
 * cover the six four-corner faces, show that a build replaces earlier contents, and show that
 * append_box_corners adds the same positions after existing data. The icosphere tests cover vertex
 * count, radius and outward winding. They also cover one triangle's reversed emission with its
 * first-vertex tangent, and the seam rule that shifts u by one so a triangle stays on one side of
 * 0.75.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "util/easydraw/box.h"
#include "util/easydraw/icosphere.h"
#include "util/easydraw/shape_lists.h"

namespace {

// Vertex 2 reads floats 6, 7 and 8 of an xyz-packed array.
glm::vec3 Vec3At(const std::vector<float>& list, size_t vertex) {
    return {list[vertex * 3], list[vertex * 3 + 1], list[vertex * 3 + 2]};
}

// Vertex 2 reads floats 4 and 5 of a uv-packed array.
glm::vec2 Vec2At(const std::vector<float>& list, size_t vertex) { return {list[vertex * 2], list[vertex * 2 + 1]}; }

// Longitude as a fraction of a turn: atan2 lies in (-pi, pi], so the result lies in (0, 1], and
// the point (0, 0, 1) gives 0 + 0.5 = 0.5; the builder's u is five times this, as checked further
// down.
float URaw(const glm::vec3& p) { return std::atan2(p.x, p.z) / (2.0f * std::numbers::pi_v<float>)+0.5f; }

// A unit vector whose u is the given value, on the equator.
glm::vec3 AtU(float u) {
    // Inverse of URaw on the equator: u = 0.75 gives angle pi/2 and the point (1, 0, 0), whose
    // URaw is 0.25 + 0.5 = 0.75.
    const float angle = (u - 0.5f) * 2.0f * std::numbers::pi_v<float>;
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

// VertexCount is the reference every array size is compared against, so one array pushed short or
// long shows up here.
void ExpectConsistentLists(const ShapeLists& lists) {
    const size_t n = lists.VertexCount();
    EXPECT_EQ(lists.positions.size(), n * 3);
    EXPECT_EQ(lists.normals.size(), n * 3);
    EXPECT_EQ(lists.tangents.size(), n * 3);
    EXPECT_EQ(lists.texcoords.size(), n * 2);
}

TEST(BoxTest, CornersNormalsTangentsAndTextureCoordinates) {
    ShapeLists lists;
    build_box(lists, 2.0f, 4.0f, 6.0f);
    // A 2 x 4 x 6 box has half-extents (1, 2, 3), and each of the 6 faces gets its own 4 corners
    // so each can carry its own normal, hence 24 vertices.
    ASSERT_EQ(lists.VertexCount(), 24u);
    ExpectConsistentLists(lists);
    const glm::vec3 half(1.0f, 2.0f, 3.0f);
    for (size_t face = 0; face < 6; ++face) {
        SCOPED_TRACE(face + 1);
        const glm::vec3 normal = Vec3At(lists.normals, face * 4);
        const glm::vec3 tangent = Vec3At(lists.tangents, face * 4);
        // The face's tangent, taken from its first corner, lies in the face plane.
        EXPECT_FLOAT_EQ(glm::dot(normal, tangent), 0.0f);
        glm::vec2 texcoord_sum(0.0f);
        for (size_t corner = face * 4; corner < face * 4 + 4; ++corner) {
            const glm::vec3 p = Vec3At(lists.positions, corner);
            EXPECT_EQ(glm::abs(p), half) << "corner " << corner;
            // Every corner of a face lies on the face's side of the box.
            EXPECT_FLOAT_EQ(glm::dot(p, normal), glm::dot(half, glm::abs(normal)));
            EXPECT_EQ(Vec3At(lists.normals, corner), normal);
            EXPECT_EQ(Vec3At(lists.tangents, corner), tangent);
            texcoord_sum += Vec2At(lists.texcoords, corner);
        }
        // Each face uses all four corners of the texture.
        EXPECT_EQ(texcoord_sum, glm::vec2(2.0f, 2.0f));
    }
    // Vertex 20 opens the sixth face, which faces +y; vertex 0 is the all-negative corner and
    // carries texcoord (1, 1).
    EXPECT_EQ(Vec3At(lists.normals, 20), glm::vec3(0, 1, 0));
    EXPECT_EQ(Vec3At(lists.positions, 0), glm::vec3(-1, -2, -3));
    EXPECT_EQ(Vec2At(lists.texcoords, 0), glm::vec2(1, 1));
}

TEST(BoxTest, ABuildReplacesWhatTheListsHeld) {
    ShapeLists lists;
    // A depth-1 icosphere leaves the lists non-empty, so a count of 24 afterwards shows build_box
    // discards earlier data instead of appending.
    build_icosphere(lists, 1.0f, 1);
    build_box(lists, 2.0f, 2.0f, 2.0f);
    EXPECT_EQ(lists.VertexCount(), 24u);
    ExpectConsistentLists(lists);
}

TEST(BoxTest, CornersAppendAfterWhatTheListHoldsInTheBuildOrder) {
    ShapeLists lists;
    build_box(lists, 2.0f, 4.0f, 6.0f);
    // The lone 7 shows append_box_corners keeps what the vector already holds, and the 72 floats
    // after it must equal build_box's positions in the same order.
    std::vector<float> positions = {7.0f};
    append_box_corners(positions, {2.0f, 4.0f, 6.0f});
    ASSERT_EQ(positions.size(), 1u + 24 * 3);
    EXPECT_EQ(positions[0], 7.0f);
    EXPECT_EQ(std::vector<float>(positions.begin() + 1, positions.end()), lists.positions);
}

TEST(IcosphereTest, ThreeSubdivisionsGive1280TrianglesOnTheSphere) {
    const float radius = 2.5f;
    ShapeLists lists;
    build_icosphere(lists, radius, kIcosphereDepth);
    // 20 icosahedron faces x 4^3 = 1280 triangles, each with three unshared vertices: 3840.
    ASSERT_EQ(lists.VertexCount(), 3840u);
    ExpectConsistentLists(lists);
    for (size_t v = 0; v < lists.VertexCount(); ++v) {
        const glm::vec3 normal = Vec3At(lists.normals, v);
        const glm::vec3 position = Vec3At(lists.positions, v);
        ASSERT_NEAR(glm::length(normal), 1.0f, 1e-6f) << v;
        ASSERT_NEAR(glm::length(position), radius, 1e-5f) << v;
        // Each position is its normal scaled by the radius, so normals point straight out from the
        // centre.
        ASSERT_NEAR(glm::distance(position, normal * radius), 0.0f, 1e-6f) << v;
        const glm::vec2 uv = Vec2At(lists.texcoords, v);
        // v runs from pole to pole over five repeats; u over five repeats around, plus the seam's share.
        ASSERT_GE(uv.y, 0.0f);
        ASSERT_LE(uv.y, 5.0f);
        ASSERT_GT(uv.x, -5.0f);
        ASSERT_LT(uv.x, 10.0f);
    }
    // Triangles face outwards: counter-clockwise seen from outside once emitted in reverse order.
    for (size_t t = 0; t < 1280; ++t) {
        const glm::vec3 a = Vec3At(lists.positions, t * 3);
        const glm::vec3 b = Vec3At(lists.positions, t * 3 + 1);
        const glm::vec3 c = Vec3At(lists.positions, t * 3 + 2);
        // With the sphere centred on the origin, a + b + c points outwards, so a positive dot with
        // the face normal means outward winding.
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f) << "triangle " << t;
    }
}

TEST(IcosphereTest, ATriangleEmitsItsVerticesInReverseWithTheFirstVertexTangent) {
    ShapeLists lists;
    const glm::vec3 p1 = glm::normalize(glm::vec3(0.3f, 0.4f, 0.8f));
    const glm::vec3 p2 = glm::normalize(glm::vec3(0.5f, 0.3f, 0.7f));
    const glm::vec3 p3 = glm::normalize(glm::vec3(0.2f, 0.6f, 0.7f));
    // Depth 0 emits the triangle without splitting: exactly three vertices, in the order p3, p2,
    // p1.
    subdivide_icosphere_triangle(lists, p1, p2, p3, 0, 3.0f);
    ASSERT_EQ(lists.VertexCount(), 3u);
    EXPECT_EQ(Vec3At(lists.normals, 0), p3);
    EXPECT_EQ(Vec3At(lists.normals, 1), p2);
    EXPECT_EQ(Vec3At(lists.normals, 2), p1);
    EXPECT_EQ(Vec3At(lists.positions, 2), p1 * 3.0f);
    // Every vertex carries (-y, x, 0) of p1, which is perpendicular to p1 and lies in the xy
    // plane.
    for (size_t v = 0; v < 3; ++v) EXPECT_EQ(Vec3At(lists.tangents, v), glm::vec3(-p1.y, p1.x, 0.0f));
    const glm::vec2 uv1 = Vec2At(lists.texcoords, 2);
    EXPECT_FLOAT_EQ(uv1.x, 5.0f * URaw(p1));
    // v = asin(y) * 5 / pi + 2.5 maps y = -1 to 0 and y = 1 to 5.
    EXPECT_FLOAT_EQ(uv1.y, std::asin(p1.y) * 5.0f / std::numbers::pi_v<float> + 2.5f);
}

// u of the vertices emitted for a triangle of three equator points, in argument order.
std::vector<float> SeamUs(float u1, float u2, float u3) {
    ShapeLists lists;
    subdivide_icosphere_triangle(lists, AtU(u1), AtU(u2), AtU(u3), 0, 1.0f);
    // Reading vertices 2, 1, 0 undoes the reversed emission, and dividing by 5 undoes the repeat
    // factor.
    return {Vec2At(lists.texcoords, 2).x / 5.0f, Vec2At(lists.texcoords, 1).x / 5.0f,
            Vec2At(lists.texcoords, 0).x / 5.0f};
}

TEST(IcosphereTest, TheSeamRuleMovesOtherVerticesToTheSideOfTheFirst) {
    struct Case {
        float u1, u2, u3;
        float want2, want3;
    };
    const Case cases[] = {
        // First vertex just below 0.75: a vertex just above it comes down by one.
        {0.74f, 0.76f, 0.70f, 0.76f - 1.0f, 0.70f},
        // First vertex above 0.75: vertices below come up by one.
        {0.80f, 0.72f, 0.85f, 0.72f + 1.0f, 0.85f},
        // All on one side: nothing moves.
        {0.20f, 0.30f, 0.25f, 0.30f, 0.25f},
        {0.90f, 0.95f, 0.85f, 0.95f, 0.85f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u1 << " " << c.u2 << " " << c.u3);
        const std::vector<float> us = SeamUs(c.u1, c.u2, c.u3);
        // The first vertex never moves; the tolerance absorbs the sin, cos and atan2 round trip
        // through AtU and URaw.
        EXPECT_NEAR(us[0], c.u1, 1e-5f);
        EXPECT_NEAR(us[1], c.want2, 1e-5f);
        EXPECT_NEAR(us[2], c.want3, 1e-5f);
    }
}

}  // namespace
