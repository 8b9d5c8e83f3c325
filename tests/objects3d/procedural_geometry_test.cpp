/*
 * Checks the procedural mesh builders by reading their flat float arrays back as 3D and 2D vectors
 * and comparing positions, normals, texture coordinates and winding with expected values. Each
 * builder returns a non-indexed triangle list, so the tests step through vertices in groups of
 * three, and through cube and box faces in groups of six. One shared face table drives both the
 * cube test and the box test. The final test runs the builder in a child process and expects too
 * many icosahedron subdivisions to end the run with exit code 1 and a fatal message.
 */
#include "objects3d/procedural_geometry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "objects3d/primitive.h"
#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"

namespace {

using ::testing::ContainsRegex;

// Coordinates at which the first icosahedron vertices are expected. They are compared within
// kNear, and the back-seam test reuses them to derive a texture coordinate.
constexpr float kA = 0.525731087f;
constexpr float kB = 0.850650787f;
// Distance tolerance for most float comparisons. Exactly representable values are compared with
// EXPECT_EQ instead.
constexpr float kNear = 1e-5f;

// Reads vertex number `vertex` from a list packed three floats per vertex. at() throws
// std::out_of_range past the end, so a list that is too short fails the test instead of reading
// beyond it.
glm::vec3 Vec3At(const VertexList<float>& list, size_t vertex) {
    return {list.at(vertex * 3), list.at(vertex * 3 + 1), list.at(vertex * 3 + 2)};
}

glm::vec2 Vec2At(const VertexList<float>& list, size_t vertex) {
    return {list.at(vertex * 2), list.at(vertex * 2 + 1)};
}

// Assumes positions are packed three floats per vertex, which the first test checks through
// position_stride.
size_t VertexCount(const Primitive& p) { return p.positions.size() / 3; }

// The triangle's normal as its positions wind, not normalised.
glm::vec3 FaceNormal(const Primitive& p, size_t first) {
    const glm::vec3 corner = Vec3At(p.positions, first);
    return glm::cross(Vec3At(p.positions, first + 1) - corner, Vec3At(p.positions, first + 2) - corner);
}

// Compares by Euclidean distance and prints both vectors on failure. The do/while wrapper makes
// the macro a single statement, so it can follow an unbraced for or if, as the flat-shape and
// cylinder tests do.
#define EXPECT_VEC3_NEAR(actual, expected, tolerance)                                         \
    do {                                                                                      \
        const glm::vec3 a_ = (actual);                                                        \
        const glm::vec3 e_ = (expected);                                                      \
        EXPECT_LE(glm::length(a_ - e_), (tolerance)) << "got (" << a_.x << ", " << a_.y << ", " \
                                                     << a_.z << "), want (" << e_.x << ", "    \
                                                     << e_.y << ", " << e_.z << ")";           \
    } while (0)

// One builder call with its expected name, vertex count and whether tangents are filled. `make` is
// a factory, so every use builds a fresh primitive.
struct ShapeCase {
    std::string what;
    std::function<std::shared_ptr<Primitive>()> make;
    std::string name;
    size_t vertices;
    bool tangents;
};

// Vertex counts are six per cylinder segment (4 give 24, 17 give 102) and 60 for the base
// icosahedron, times four per subdivision: 1 gives 240, 3 gives 60·64 = 3840. A negative
// subdivision count is expected to behave like 0.
std::vector<ShapeCase> AllShapes() {
    return {
        {"plane", [] { return create_plane(2, 4, 3); }, "Plane", 6, true},
        {"cylinder", [] { return create_cylinder({0, 0, 0}, {0, 2, 0}, {1, 0.5f}, 4, 0); }, "Cylinder", 24, false},
        {"oblique cone", [] { return create_cylinder({1, 2, 3}, {-2, 5, 4}, {2, 0.5f}, 17, 1.3f); }, "Cylinder", 102,
         false},
        {"cube", [] { return create_cube({0.1f, 0.2f}, {0.7f, 0.9f}); }, "Cube", 36, false},
        {"box", [] { return create_box({10, 20, 30}, {2, 4, 6}, {2, 3, 5}); }, "Box", 36, false},
        {"icosahedron", [] { return create_icosahedron(1, 0); }, "Icosahedron", 60, false},
        {"icosahedron 1", [] { return create_icosahedron(1, 1); }, "Icosahedron", 240, false},
        {"icosahedron 3", [] { return create_icosahedron(2, 3); }, "Icosahedron", 3840, false},
        {"icosahedron -2", [] { return create_icosahedron(1, -2); }, "Icosahedron", 60, false},
    };
}

TEST(ProceduralGeometryTest, EveryShapeIsAPlainTriangleListWithoutMaterialReadyForUpload) {
    for (const ShapeCase& c : AllShapes()) {
        SCOPED_TRACE(c.what);
        const auto p = c.make();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, c.name);
        EXPECT_EQ(p->position_stride, 3);
        EXPECT_EQ(p->normal_stride, 3);
        EXPECT_EQ(p->texcoord_stride, 2);
        EXPECT_EQ(p->tangent_stride, c.tangents ? 3 : 0);
        EXPECT_EQ(p->color_stride, 0);
        EXPECT_EQ(p->index_stride, 0);
        // Attribute sizes follow the strides: 3 floats per vertex for positions and normals, 2 for
        // texcoords, and tangents only for the plane.
        EXPECT_EQ(p->positions.size(), c.vertices * 3);
        EXPECT_EQ(p->normals.size(), c.vertices * 3);
        EXPECT_EQ(p->texcoords.size(), c.vertices * 2);
        EXPECT_EQ(p->tangents.size(), c.tangents ? c.vertices * 3 : 0);
        EXPECT_TRUE(p->colors.empty());
        EXPECT_TRUE(p->indices.empty());
        EXPECT_TRUE(p->morph_targets.empty());
        EXPECT_EQ(p->material_index, 0u);
        EXPECT_EQ(p->material, nullptr);
        EXPECT_EQ(p->primitive_mode, 4u);
        // Both change flags start set, so a freshly built primitive has all its data marked as
        // changed.
        EXPECT_TRUE(p->vertex_data_changed);
        EXPECT_TRUE(p->indices_changed);
    }
}

// Face normal from the positions against the stored normals of its three vertices: +1 when every
// triangle winds counter-clockwise seen from where its normals point, -1 when every one winds the
// other way, 0 when they disagree. Degenerate triangles (a pointed cone's tip) are passed over.
int Winding(const Primitive& p) {
    int outward = 0;
    int inward = 0;
    // Stopping when fewer than three vertices remain means a trailing partial triangle is never
    // read.
    for (size_t t = 0; t + 2 < VertexCount(p); t += 3) {
        const glm::vec3 face = FaceNormal(p, t);
        if (glm::length(face) < 1e-7f) continue;
        for (size_t v = t; v < t + 3; ++v) {
            // Each vertex votes separately, so one triangle adds up to three votes. Normals within
            // about 84° of the face plane (|d| ≤ 0.1) cast no vote.
            const float d = glm::dot(glm::normalize(face), Vec3At(p.normals, v));
            if (d > 0.1f) ++outward;
            if (d < -0.1f) ++inward;
        }
    }
    if (inward == 0 && outward > 0) return 1;
    if (outward == 0 && inward > 0) return -1;
    return 0;
}

// Cylinders, including cones, a pointed start and an awkward axis, are expected to wind clockwise
// as seen from their outward normals (-1). Every other shape is expected to wind counter-clockwise
// (+1). Every stored normal must also be of unit length.
TEST(ProceduralGeometryTest, ShapesWindAsTheirNormalsFaceExceptTheTubeWhichWindsInward) {
    const struct {
        std::string what;
        std::shared_ptr<Primitive> shape;
        int winding;
    } cases[] = {
        {"plane", create_plane(2, 4, 3), 1},
        {"cube", create_cube({0, 0}, {1, 1}), 1},
        {"box", create_box({10, 20, 30}, {2, 4, 6}, {2, 3, 5}), 1},
        {"icosahedron", create_icosahedron(1, 0), 1},
        {"icosahedron 2", create_icosahedron(3, 2), 1},
        {"cylinder", create_cylinder({0, 0, 0}, {0, 2, 0}, {1, 0.5f}, 4, 0), -1},
        {"oblique cone", create_cylinder({1, 2, 3}, {-2, 5, 4}, {2, 0.5f}, 17, 1.3f), -1},
        {"pointed start", create_cylinder({0, 0, 0}, {0, 0, 3}, {0, 1}, 8, 0), -1},
        {"axis along the side reference", create_cylinder({0, 0, 0}, {0.62563f, 0.23412341f, 0.542346f}, {1, 1}, 6, 0),
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Winding(*c.shape), c.winding);
        for (size_t v = 0; v < VertexCount(*c.shape); ++v) {
            EXPECT_NEAR(glm::length(Vec3At(c.shape->normals, v)), 1.0f, kNear) << "vertex " << v;
        }
    }
}

// Each vertex normal must equal its triangle's normalised cross product. This also fixes the
// corner order, because reversing it would flip the expected normal.
TEST(ProceduralGeometryTest, FlatShapesStoreTheirFacesExactNormal) {
    const auto flat_shapes = {create_plane(2, 4, 3), create_cube({0, 0}, {1, 1}),
                              create_box({1, 2, 3}, {4, 5, 6}, {1, 1, 1})};
    for (const auto& shape : flat_shapes) {
        SCOPED_TRACE(shape->name);
        for (size_t t = 0; t < VertexCount(*shape); t += 3) {
            const glm::vec3 face = glm::normalize(FaceNormal(*shape, t));
            for (size_t v = t; v < t + 3; ++v) EXPECT_VEC3_NEAR(Vec3At(shape->normals, v), face, kNear);
        }
    }
}

// With arguments 2, 4, 3 the plane spans x from -1 to 1 and z from -2 to 2 at y = 0, and its
// texture runs 0 to 3 both ways. All values are exact, so EXPECT_EQ is used.
TEST(ProceduralGeometryTest, PlaneIsCentredOnYZeroWithItsTextureRepeated) {
    const auto p = create_plane(2, 4, 3);
    const struct {
        glm::vec3 position;
        glm::vec2 texcoord;
    } expected[] = {
        {{-1, 0, -2}, {0, 0}}, {{-1, 0, 2}, {0, 3}}, {{1, 0, -2}, {3, 0}},
        {{-1, 0, 2}, {0, 3}},  {{1, 0, 2}, {3, 3}},  {{1, 0, -2}, {3, 0}},
    };
    ASSERT_EQ(VertexCount(*p), 6u);
    for (size_t v = 0; v < 6; ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v + 1));
        EXPECT_EQ(Vec3At(p->positions, v), expected[v].position);
        EXPECT_EQ(Vec2At(p->texcoords, v), expected[v].texcoord);
        EXPECT_EQ(Vec3At(p->normals, v), glm::vec3(0, 1, 0));
        EXPECT_EQ(Vec3At(p->tangents, v), glm::vec3(1, 0, 0));
    }
}

TEST(ProceduralGeometryTest, CylinderStartsAtTheReferenceSideTurnedByTheAngle) {
    const auto straight = create_cylinder({0, 0, 0}, {0, 2, 0}, {1, 0.5f}, 4, 0);
    // The expected values are rounded to four digits, hence the 1e-3 tolerance. The point lies at
    // radius 1, since 0.655² + 0.7556² ≈ 1.
    EXPECT_VEC3_NEAR(Vec3At(straight->positions, 0), glm::vec3(0.655f, 0, -0.7556f), 1e-3f);
    const auto turned = create_cylinder({0, 0, 0}, {0, 2, 0}, {1, 0.5f}, 4, glm::half_pi<float>());
    // An angle of π/2 moves the first point a quarter turn around the y axis, from (0.655, 0,
    // -0.7556) to (-0.7556, 0, -0.655).
    EXPECT_VEC3_NEAR(Vec3At(turned->positions, 0), glm::vec3(-0.7556f, 0, -0.655f), 1e-3f);
    EXPECT_EQ(VertexCount(*straight), 24u);
    EXPECT_TRUE(straight->tangents.empty());
    // No caps: every point lies on one of the two rims.
    for (size_t v = 0; v < 24; ++v) {
        const glm::vec3 p = Vec3At(straight->positions, v);
        // The rim is picked by height: y = 0 is the start rim with radius 1, and y = 2 is the end
        // rim with radius 0.5.
        const float rim = p.y == 0.0f ? 1.0f : 0.5f;
        EXPECT_TRUE(p.y == 0.0f || p.y == 2.0f) << v;
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), rim, kNear) << v;
    }
}

TEST(ProceduralGeometryTest, CylinderSegmentsRunOnceAroundWithRadialNormalsFromTheStartRadius) {
    const glm::vec3 start(1, 2, 3);
    const glm::vec3 end(-2, 5, 4);
    const glm::vec2 radii(2, 0.5f);
    const int segments = 7;
    const auto p = create_cylinder(start, end, radii, segments, 1.3f);
    ASSERT_EQ(VertexCount(*p), 42u);
    const glm::vec3 axis = glm::normalize(end - start);
    // Direction of a vertex from its own rim centre; bottom corners are 0, 2, 3, top ones 1, 4, 5.
    const auto side_of = [&](size_t v) {
        const bool top = v % 6 == 1 || v % 6 == 4 || v % 6 == 5;
        return (Vec3At(p->positions, v) - (top ? end : start)) / (top ? radii.y : radii.x);
    };
    // With 7 segments each one spans 2π/7 ≈ 0.898 radians.
    const float seg_angle = glm::two_pi<float>() / segments;
    for (size_t s = 0; s < segments; ++s) {
        SCOPED_TRACE("segment " + std::to_string(s));
        const size_t first = s * 6;
        const float t0 = static_cast<float>(s) / segments;
        const float t1 = static_cast<float>(s + 1) / segments;
        // u runs from s/7 to (s+1)/7 across the segment, and v is 0 on the start rim and 1 on the
        // end rim.
        const glm::vec2 uv[] = {{t0, 0}, {t0, 1}, {t1, 0}, {t1, 0}, {t0, 1}, {t1, 1}};
        // Corners 0, 1, 4 sit at the segment's first angle, 2, 3, 5 at its second.
        const int angle_of[] = {0, 0, 1, 1, 0, 1};
        const glm::vec3 d0 = side_of(first);
        const glm::vec3 d1 = side_of(first + 2);
        // The clamp keeps acos in its domain when rounding pushes the dot product of two unit
        // vectors just past ±1.
        EXPECT_NEAR(std::acos(std::clamp(glm::dot(d0, d1), -1.0f, 1.0f)), seg_angle, 1e-4f);
        // The second angle is the first turned right-handed about the axis.
        EXPECT_GT(glm::dot(glm::cross(d0, d1), axis), 0.0f);
        for (size_t k = 0; k < 6; ++k) {
            const glm::vec3 d = angle_of[k] == 0 ? d0 : d1;
            EXPECT_NEAR(glm::length(side_of(first + k)), 1.0f, kNear) << k;
            EXPECT_NEAR(glm::dot(side_of(first + k), axis), 0.0f, kNear) << k;
            EXPECT_VEC3_NEAR(side_of(first + k), d, kNear);
            // The normal equals the radial direction itself. It does not tilt with the cone's
            // slope, even though the two radii differ.
            EXPECT_VEC3_NEAR(Vec3At(p->normals, first + k), d, kNear);
            EXPECT_NEAR(Vec2At(p->texcoords, first + k).x, uv[k].x, 1e-6f) << k;
            EXPECT_EQ(Vec2At(p->texcoords, first + k).y, uv[k].y) << k;
        }
        // Consecutive segments share an angle: the next segment's first corner lies where this
        // segment's second corner does.
        if (s + 1 < segments) EXPECT_VEC3_NEAR(side_of(first + 6), d1, kNear);
    }
    // The seam repeats its points: the last segment ends where the first began.
    EXPECT_VEC3_NEAR(Vec3At(p->positions, 41), Vec3At(p->positions, 1), 1e-4f);
    EXPECT_EQ(Vec2At(p->texcoords, 41), glm::vec2(1, 1));
}

// Zero and negative segment counts both give a named primitive with empty attribute lists.
TEST(ProceduralGeometryTest, CylinderWithoutSegmentsHasNoVertices) {
    for (const int segments : {0, -3}) {
        const auto p = create_cylinder({0, 0, 0}, {0, 1, 0}, {1, 1}, segments, 0);
        EXPECT_EQ(p->name, "Cylinder");
        EXPECT_TRUE(p->positions.empty()) << segments;
        EXPECT_TRUE(p->normals.empty()) << segments;
        EXPECT_TRUE(p->texcoords.empty()) << segments;
    }
}

TEST(ProceduralGeometryTest, CylinderInputsWithoutANaturalSideStillGiveFiniteRadialNormals) {
    const glm::vec3 reference(0.62563f, 0.23412341f, 0.542346f);
    const struct {
        std::string what;
        glm::vec3 start;
        glm::vec3 end;
        glm::vec2 radii;
        glm::vec3 axis;
    } cases[] = {
        {"pointed start", {0, 0, 0}, {0, 0, 3}, {0, 1}, {0, 0, 1}},
        {"pointed at both ends", {0, 0, 0}, {0, 0, 3}, {0, 0}, {0, 0, 1}},
        {"axis along the reference", {1, 1, 1}, glm::vec3(1, 1, 1) + 4.0f * reference, {1, 2},
         glm::normalize(reference)},
        {"axis against the reference", {0, 0, 0}, -reference, {1, 1}, -glm::normalize(reference)},
        {"no length", {1, 2, 3}, {1, 2, 3}, {1, 1}, {0, 1, 0}},
        {"next to no length", {1, 2, 3}, {1, 2, 3.0000005f}, {1, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = create_cylinder(c.start, c.end, c.radii, 6, 0.5f);
        ASSERT_EQ(VertexCount(*p), 36u);
        // Every float must be finite, so degenerate input produces no NaN or infinity in any list.
        for (const auto* list : {&p->positions, &p->normals, &p->texcoords}) {
            EXPECT_TRUE(std::ranges::all_of(*list, [](float f) { return std::isfinite(f); }));
        }
        for (size_t v = 0; v < 36; ++v) {
            const glm::vec3 n = Vec3At(p->normals, v);
            EXPECT_NEAR(glm::length(n), 1.0f, kNear) << v;
            EXPECT_NEAR(glm::dot(n, c.axis), 0.0f, kNear) << v;
        }
        // The normal still points from the axis towards the wider rim's points.
        const bool top = c.radii.x == 0.0f;
        // When both radii are 0 every point lies on the axis and no direction can be measured, so
        // only the normal checks above apply.
        if (c.radii.x != 0.0f || c.radii.y != 0.0f) {
            const glm::vec3 rim_point = Vec3At(p->positions, top ? 1 : 0) - (top ? c.end : c.start);
            EXPECT_VEC3_NEAR(Vec3At(p->normals, 0), glm::normalize(rim_point), kNear);
        }
    }
}

// The face tables: corner signs and, for the cube, which texture corner (l low, h high) per axis;
// for the box which repeat (0 none, x, y, z) goes into u and v.
struct FaceTable {
    const char* face;
    glm::vec3 normal;
    const char* corners[6];
    const char* cube[6];
    const char* box[6];
};

// Faces appear in the order the builders emit them: +z, -z, +y, -y, +x, -x. Index 3 is the bottom
// face used by the cube-versus-box test.
constexpr FaceTable kFaces[] = {
    {"+z", {0, 0, 1}, {"--+", "+-+", "-++", "-++", "+-+", "+++"}, {"ll", "hl", "lh", "lh", "hl", "hh"},
     {"00", "x0", "0y", "0y", "x0", "xy"}},
    {"-z", {0, 0, -1}, {"---", "-+-", "+--", "+--", "-+-", "++-"}, {"hl", "hh", "ll", "ll", "hh", "lh"},
     {"x0", "xy", "00", "00", "xy", "0y"}},
    {"+y", {0, 1, 0}, {"-+-", "-++", "++-", "++-", "-++", "+++"}, {"lh", "ll", "hh", "hh", "ll", "hl"},
     {"0z", "00", "xz", "xz", "00", "x0"}},
    {"-y", {0, -1, 0}, {"---", "+--", "--+", "--+", "+--", "+-+"}, {"ll", "hl", "lh", "lh", "hl", "hh"},
     {"xz", "0z", "x0", "x0", "0z", "00"}},
    {"+x", {1, 0, 0}, {"+--", "++-", "+-+", "+-+", "++-", "+++"}, {"hl", "hh", "ll", "ll", "hh", "lh"},
     {"z0", "zy", "00", "00", "zy", "0y"}},
    {"-x", {-1, 0, 0}, {"---", "--+", "-+-", "-+-", "--+", "-++"}, {"ll", "hl", "lh", "lh", "hl", "hh"},
     {"00", "z0", "0y", "0y", "z0", "zy"}},
};

// Any character other than '+' yields -1.
glm::vec3 Signs(const char* corner) {
    return {corner[0] == '+' ? 1.0f : -1.0f, corner[1] == '+' ? 1.0f : -1.0f, corner[2] == '+' ? 1.0f : -1.0f};
}

TEST(ProceduralGeometryTest, CubeFacesFollowTheTableInsideTheGivenTextureRectangle) {
    const glm::vec2 low(0.1f, 0.2f);
    const glm::vec2 high(0.7f, 0.9f);
    const auto p = create_cube(low, high);
    ASSERT_EQ(VertexCount(*p), 36u);
    for (size_t f = 0; f < 6; ++f) {
        for (size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(std::string(kFaces[f].face) + " vertex " + std::to_string(k + 1));
            const size_t v = f * 6 + k;
            // The cube has unit size around the origin, so every corner lies at ±0.5 on each axis.
            EXPECT_EQ(Vec3At(p->positions, v), 0.5f * Signs(kFaces[f].corners[k]));
            EXPECT_EQ(Vec3At(p->normals, v), kFaces[f].normal);
            const glm::vec2 expected(kFaces[f].cube[k][0] == 'h' ? high.x : low.x,
                                     kFaces[f].cube[k][1] == 'h' ? high.y : low.y);
            EXPECT_EQ(Vec2At(p->texcoords, v), expected);
        }
    }
}

TEST(ProceduralGeometryTest, BoxFacesFollowTheTableAroundItsCentreWithRepeatsPerAxis) {
    const glm::vec3 centre(10, 20, 30);
    const glm::vec3 size(2, 4, 6);
    const glm::vec3 repeat(2, 3, 5);
    const auto p = create_box(centre, size, repeat);
    ASSERT_EQ(VertexCount(*p), 36u);
    // Returns the repeat for 'x', 'y' or 'z' and 0 for '0'. For example, "x0" on the +z face gives
    // texture coordinate (2, 0).
    const auto repeat_of = [&](char axis) {
        return axis == 'x' ? repeat.x : axis == 'y' ? repeat.y : axis == 'z' ? repeat.z : 0.0f;
    };
    for (size_t f = 0; f < 6; ++f) {
        for (size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(std::string(kFaces[f].face) + " vertex " + std::to_string(k + 1));
            const size_t v = f * 6 + k;
            EXPECT_EQ(Vec3At(p->positions, v), centre + 0.5f * size * Signs(kFaces[f].corners[k]));
            EXPECT_EQ(Vec3At(p->normals, v), kFaces[f].normal);
            const char* texture = kFaces[f].box[k];
            EXPECT_EQ(Vec2At(p->texcoords, v), glm::vec2(repeat_of(texture[0]), repeat_of(texture[1])));
        }
    }

    // The same read as ranges: x 9..11, y 18..22, z 27..33; u up to 2 on the z faces, 5 on the x faces.
    glm::vec3 lowest(std::numeric_limits<float>::max());
    glm::vec3 highest(std::numeric_limits<float>::lowest());
    for (size_t v = 0; v < 36; ++v) {
        lowest = glm::min(lowest, Vec3At(p->positions, v));
        highest = glm::max(highest, Vec3At(p->positions, v));
    }
    EXPECT_EQ(lowest, glm::vec3(9, 18, 27));
    EXPECT_EQ(highest, glm::vec3(11, 22, 33));
    const auto max_u = [&](size_t face) {
        float u = 0;
        for (size_t k = 0; k < 6; ++k) u = std::max(u, Vec2At(p->texcoords, face * 6 + k).x);
        return u;
    };
    // Faces 0 and 1 are the z faces, whose u is scaled by repeat.x = 2. Faces 4 and 5 are the x
    // faces, scaled by repeat.z = 5.
    EXPECT_EQ(max_u(0), 2.0f);
    EXPECT_EQ(max_u(1), 2.0f);
    EXPECT_EQ(max_u(4), 5.0f);
    EXPECT_EQ(max_u(5), 5.0f);
}

TEST(ProceduralGeometryTest, BoxTurnsOnlyTheBottomTextureHalfATurnAgainstTheCube) {
    const auto cube = create_cube({0, 0}, {1, 1});
    const auto box = create_box({0, 0, 0}, {1, 1, 1}, {1, 1, 1});
    EXPECT_EQ(cube->positions, box->positions);
    for (size_t v = 0; v < 36; ++v) {
        const glm::vec2 c = Vec2At(cube->texcoords, v);
        const bool bottom = v / 6 == 3;
        // On the -y face the box's texture coordinate is 1 minus the cube's. For example, cube
        // "ll" (0, 0) becomes box "xz" with repeat 1, i.e. (1, 1).
        EXPECT_EQ(Vec2At(box->texcoords, v), bottom ? glm::vec2(1.0f) - c : c) << "vertex " << v;
    }
}

TEST(ProceduralGeometryTest, IcosahedronStartsWithTheFirstBaseFaceLastPointFirst) {
    const auto base = create_icosahedron(1, 0);
    ASSERT_EQ(VertexCount(*base), 60u);
    EXPECT_VEC3_NEAR(Vec3At(base->positions, 0), glm::vec3(kA, 0, kB), kNear);
    EXPECT_VEC3_NEAR(Vec3At(base->positions, 1), glm::vec3(0, kB, kA), kNear);
    EXPECT_VEC3_NEAR(Vec3At(base->positions, 2), glm::vec3(-kA, 0, kB), kNear);

    const auto split = create_icosahedron(1, 1);
    ASSERT_EQ(VertexCount(*split), 240u);
    // After one split the first vertex is the midpoint of (kA, 0, kB) and (-kA, 0, kB), which is
    // (0, 0, kB), pushed out to the unit sphere as (0, 0, 1).
    EXPECT_VEC3_NEAR(Vec3At(split->positions, 0), glm::vec3(0, 0, 1), kNear);
    // That midpoint is of (0, kB, kA) and (-kA, 0, kB), which is (-kA, kB, kA + kB)/2, normalised
    // onto the sphere.
    EXPECT_VEC3_NEAR(Vec3At(split->positions, 1), glm::normalize(glm::vec3(-kA, kB, kA + kB)), kNear);
    EXPECT_VEC3_NEAR(Vec3At(split->positions, 2), glm::vec3(-kA, 0, kB), kNear);
}

TEST(ProceduralGeometryTest, IcosahedronScalesPositionsByTheRadiusAndKeepsUnitNormalsOnTheSphere) {
    const auto unit = create_icosahedron(1, 2);
    const auto doubled = create_icosahedron(2, 2);
    // Two subdivisions give 60·16 = 960 vertices.
    ASSERT_EQ(VertexCount(*unit), 960u);
    // Normals and texture coordinates must not depend on the radius; only positions scale.
    EXPECT_EQ(unit->normals, doubled->normals);
    EXPECT_EQ(unit->texcoords, doubled->texcoords);
    for (size_t v = 0; v < 960; ++v) {
        // At radius 1 each position is exactly its normal, not merely close to it.
        EXPECT_EQ(Vec3At(unit->positions, v), Vec3At(unit->normals, v)) << v;
        EXPECT_VEC3_NEAR(Vec3At(doubled->positions, v), 2.0f * Vec3At(unit->normals, v), kNear);
        EXPECT_NEAR(glm::length(Vec3At(doubled->normals, v)), 1.0f, kNear) << v;
    }
}

TEST(ProceduralGeometryTest, IcosahedronTilesItsTextureFiveTimesShiftedOnlyByTheSeamRule) {
    for (const int subdivisions : {0, 1, 2, 3}) {
        SCOPED_TRACE("subdivisions " + std::to_string(subdivisions));
        const auto p = create_icosahedron(1, subdivisions);
        size_t shifted = 0;
        for (size_t t = 0; t < VertexCount(*p); t += 3) {
            const auto raw_u = [&](size_t v) {
                const glm::vec3 n = Vec3At(p->normals, v);
                // Raw u is the longitude, atan2(x, z)/2π + 0.5, in the range 0 to 1. The texture
                // repeats five times, so both u and v are scaled by 5.
                return std::atan2(n.x, n.z) / glm::two_pi<float>() + 0.5f;
            };
            const float reference = raw_u(t + 2);
            for (size_t v = t; v < t + 3; ++v) {
                const float raw = raw_u(v);
                float shift = 0.0f;
                // The triangle's last vertex is the reference. Another vertex on the other side of
                // 0.75 is moved a whole turn towards it, so the triangle does not stretch across
                // the texture.
                if (v != t + 2 && raw < 0.75f && reference > 0.75f) shift = 1.0f;
                if (v != t + 2 && raw > 0.75f && reference < 0.75f) shift = -1.0f;
                shifted += shift != 0.0f ? 1 : 0;
                const glm::vec2 uv = Vec2At(p->texcoords, v);
                EXPECT_NEAR(uv.x, 5.0f * (raw + shift), 1e-4f) << v;
                EXPECT_NEAR(uv.y, 5.0f * (std::asin(Vec3At(p->normals, v).y) / glm::pi<float>() + 0.5f), 1e-4f) << v;
                // The bounds follow from the shift rule: raw u below 0.75 shifted by +1 stays
                // below 1.75, and 5·1.75 = 8.75. Raw u above 0.75 shifted by -1 stays above -0.25,
                // and 5·-0.25 = -1.25.
                EXPECT_GT(uv.x, -1.25f) << v;
                EXPECT_LT(uv.x, 8.75f) << v;
                EXPECT_GE(uv.y, 0.0f) << v;
                EXPECT_LE(uv.y, 5.0f) << v;
            }
        }
        // At least one shifted vertex is required at every level, so the seam rule is actually
        // exercised.
        EXPECT_GT(shifted, 0u);
    }
}

TEST(ProceduralGeometryTest, IcosahedronTriangleAcrossTheBackSeamIsPulledToItsLastPoint) {
    // Base face (2, 7, 3), emitted as (3, 7, 2): u 0.912 and 1.0 come down next to the last point's 0.088.
    const auto p = create_icosahedron(1, 0);
    // This is the raw u of the triangle's last point, asserted below to be about 0.0881.
    const float last = std::atan2(-kA, -kB) / glm::two_pi<float>() + 0.5f;
    // Vertex 27 is the first vertex of triangle 9. Its raw u of about 0.912 is shifted by -1 to
    // -0.0881, which scales to about -0.44. Vertex 28's raw 1.0 becomes 0, and the last point
    // stays at about 0.44.
    EXPECT_NEAR(Vec2At(p->texcoords, 27).x, 5.0f * -last, 1e-4f);
    EXPECT_NEAR(Vec2At(p->texcoords, 28).x, 0.0f, 1e-4f);
    EXPECT_NEAR(Vec2At(p->texcoords, 29).x, 5.0f * last, 1e-4f);
    EXPECT_NEAR(last, 0.0881f, 1e-4f);
}

TEST(ProceduralGeometryDeathTest, MoreThanEightIcosahedronSubdivisionsEndTheRun) {
    for (const int subdivisions : {9, 40}) {
        // The child process moves stdout and message boxes onto stderr, so the regex can see the
        // fatal message. 9 is the smallest refused count; 40 checks a much larger one.
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                create_icosahedron(1, subdivisions);
            },
            ::testing::ExitedWithCode(1),
            ContainsRegex(FatalMessageRegex("src/objects3d/procedural_geometry.cpp",
                                            "Icosahedron with " + std::to_string(subdivisions) +
                                                " subdivisions refused, at most 8 are supported")));
    }
}

}  // namespace
