/*
 * Builds the simple shapes as non-indexed triangle lists. The plane, box, cube and cylinder use
 * six vertices per quad. NewPrimitive sets the strides and reserves space, and AddVertex appends a
 * position, normal and texture coordinate. Each create function walks a fixed corner table or an
 * angle loop, so the vertex order stays fixed. The box and cube share one face table and differ
 * only in how they pick texture coordinates. The sphere recursively splits icosahedron faces,
 * projecting each new point to length 1.
 */
#include "objects3d/procedural_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "objects3d/primitive.h"
#include "util/exit/exit.h"

namespace {

// Positions, normals and texture coordinates are always present, and tangents only when asked for.
// The vertex count only sizes the reservations; nothing is appended here.
std::shared_ptr<Primitive> NewPrimitive(const char* name, bool with_tangents, size_t vertices) {
    auto primitive = std::make_shared<Primitive>();
    primitive->name = name;
    primitive->position_stride = 3;
    primitive->normal_stride = 3;
    primitive->texcoord_stride = 2;
    primitive->tangent_stride = with_tangents ? 3 : 0;
    primitive->positions.reserve(vertices * 3);
    primitive->normals.reserve(vertices * 3);
    primitive->texcoords.reserve(vertices * 2);
    if (with_tangents) primitive->tangents.reserve(vertices * 3);
    return primitive;
}

// Tangents are not written here, so a caller with tangent_stride 3 must append one tangent per
// vertex itself, as create_plane does.
void AddVertex(Primitive& primitive, glm::vec3 position, glm::vec3 normal, glm::vec2 texcoord) {
    primitive.positions.insert(primitive.positions.end(), {position.x, position.y, position.z});
    primitive.normals.insert(primitive.normals.end(), {normal.x, normal.y, normal.z});
    primitive.texcoords.insert(primitive.texcoords.end(), {texcoord.x, texcoord.y});
}

// Plane

struct PlaneCorner {
    // Signs of the corner along x and z, and u and v as 0 or 1. create_plane scales them by half
    // the size and by the repeat.
    float x;
    float z;
    float u;
    float v;
};

// Signs of the corner and texture corner (0 or the repeat), counter-clockwise seen from +y.
constexpr std::array<PlaneCorner, 6> kPlaneCorners{{
    {-1, -1, 0, 0},
    {-1, 1, 0, 1},
    {1, -1, 1, 0},
    {-1, 1, 0, 1},
    {1, 1, 1, 1},
    {1, -1, 1, 0},
}};

// Cylinder

// Any fixed direction off the usual axes works; this one keeps the seam where scenes expect it.
constexpr glm::vec3 kSideReference{0.62563f, 0.23412341f, 0.542346f};
// For an axis along kSideReference; not parallel to it, so no axis runs along both.
constexpr glm::vec3 kFallbackSideReference{0.0f, 1.0f, 0.0f};
// If the cross product with kSideReference is shorter than this, the axis runs nearly along it,
// and TubeSide switches to the fallback reference.
constexpr float kParallelLimit = 1e-6f;
// Shorter vectors (or their underflowing squares) have no direction to normalise.
constexpr float kNoLength = 1e-12f;

// The vector is rotated with w = 0, so only the rotation part of the matrix acts on it.
glm::vec3 RotatedAbout(glm::vec3 v, float angle, glm::vec3 axis) {
    return glm::vec3(glm::rotate(glm::mat4(1.0f), angle, axis) * glm::vec4(v, 0.0f));
}

// A tube of no length still gets a ring of finite points rather than NaNs.
glm::vec3 TubeAxis(glm::vec3 start, glm::vec3 end) {
    const glm::vec3 along = end - start;
    // A zero-length tube uses +y as its axis, so the ring is still built around a valid direction.
    if (glm::length(along) < kNoLength) return {0.0f, 1.0f, 0.0f};
    return glm::normalize(along);
}

glm::vec3 TubeSide(glm::vec3 axis) {
    glm::vec3 side = glm::cross(axis, kSideReference);
    // The fallback is crossed only when the first product is too short, so the side is always
    // perpendicular to the axis before it is normalised.
    if (glm::length(side) < kParallelLimit) side = glm::cross(axis, kFallbackSideReference);
    return glm::normalize(side);
}

// Normals take the start radius's direction; a pointed start (radius 0) takes the end's instead.
float NormalRadius(glm::vec2 radii) {
    // Only the sign of the result matters, because the normals are normalised after scaling. A
    // negative start radius turns them inward, and radii (0, 0) fall back to 1.
    if (radii.x != 0.0f) return radii.x;
    if (radii.y != 0.0f) return radii.y;
    return 1.0f;
}

// Box and cube

struct BoxCorner {
    // Each component is -1 or 1 and is scaled by the half extent, so a corner sits at center +
    // sign * half.
    std::array<int8_t, 3> sign;
    // 0 picks the low texture value, 1 the high one.
    std::array<int8_t, 2> texture;
};

// repeat_axes indexes texture_repeat in create_box. The +y face uses {0, 2}, so its u repeats
// along x and its v along z.
struct BoxFace {
    glm::vec3 normal;
    // Which repeat of the box goes along u and v.
    std::array<int8_t, 2> repeat_axes;
    std::array<BoxCorner, 6> corners;
};

// Counter-clockwise seen from outside, faces in the order +z, -z, +y, -y, +x, -x.
constexpr std::array<BoxFace, 6> kBoxFaces{{
    {{0, 0, 1},
     {0, 1},
     {{{{-1, -1, 1}, {0, 0}},
       {{1, -1, 1}, {1, 0}},
       {{-1, 1, 1}, {0, 1}},
       {{-1, 1, 1}, {0, 1}},
       {{1, -1, 1}, {1, 0}},
       {{1, 1, 1}, {1, 1}}}}},
    {{0, 0, -1},
     {0, 1},
     {{{{-1, -1, -1}, {1, 0}},
       {{-1, 1, -1}, {1, 1}},
       {{1, -1, -1}, {0, 0}},
       {{1, -1, -1}, {0, 0}},
       {{-1, 1, -1}, {1, 1}},
       {{1, 1, -1}, {0, 1}}}}},
    {{0, 1, 0},
     {0, 2},
     {{{{-1, 1, -1}, {0, 1}},
       {{-1, 1, 1}, {0, 0}},
       {{1, 1, -1}, {1, 1}},
       {{1, 1, -1}, {1, 1}},
       {{-1, 1, 1}, {0, 0}},
       {{1, 1, 1}, {1, 0}}}}},
    {{0, -1, 0},
     {0, 2},
     {{{{-1, -1, -1}, {0, 0}},
       {{1, -1, -1}, {1, 0}},
       {{-1, -1, 1}, {0, 1}},
       {{-1, -1, 1}, {0, 1}},
       {{1, -1, -1}, {1, 0}},
       {{1, -1, 1}, {1, 1}}}}},
    {{1, 0, 0},
     {2, 1},
     {{{{1, -1, -1}, {1, 0}},
       {{1, 1, -1}, {1, 1}},
       {{1, -1, 1}, {0, 0}},
       {{1, -1, 1}, {0, 0}},
       {{1, 1, -1}, {1, 1}},
       {{1, 1, 1}, {0, 1}}}}},
    {{-1, 0, 0},
     {2, 1},
     {{{{-1, -1, -1}, {0, 0}},
       {{-1, -1, 1}, {1, 0}},
       {{-1, 1, -1}, {0, 1}},
       {{-1, 1, -1}, {0, 1}},
       {{-1, -1, 1}, {1, 0}},
       {{-1, 1, 1}, {1, 1}}}}},
}};
// Index 3 is the -y face in the table order.
constexpr size_t kBottomFace = 3;

template <typename TexcoordOf>
std::shared_ptr<Primitive> MakeBox(const char* name, glm::vec3 center, glm::vec3 half, TexcoordOf texcoord_of) {
    // Six faces of two triangles each give 36 vertices. The face index is passed on so a texture
    // mapper can treat single faces differently.
    auto primitive = NewPrimitive(name, false, 36);
    for (size_t f = 0; f < kBoxFaces.size(); ++f) {
        const BoxFace& face = kBoxFaces[f];
        for (const BoxCorner& corner : face.corners) {
            const glm::vec3 sign(corner.sign[0], corner.sign[1], corner.sign[2]);
            AddVertex(*primitive, center + sign * half, face.normal, texcoord_of(f, face, corner));
        }
    }
    return primitive;
}

// Icosahedron

constexpr float kA = 0.525731087f;
constexpr float kB = 0.850650787f;

constexpr std::array<glm::vec3, 12> kIcosahedronPoints{{
    {-kA, 0, kB},
    {kA, 0, kB},
    {-kA, 0, -kB},
    {kA, 0, -kB},
    {0, kB, kA},
    {0, kB, -kA},
    {0, -kB, kA},
    {0, -kB, -kA},
    {kB, kA, 0},
    {-kB, kA, 0},
    {kB, -kA, 0},
    {-kB, -kA, 0},
}};

// Each face is emitted last index first, which winds it counter-clockwise seen from outside.
constexpr std::array<std::array<uint8_t, 3>, 20> kIcosahedronFaces{{
    {0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
    {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
    {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
}};

// Five texture tiles around and five from pole to pole.
constexpr float kSphereTextureTiles = 5.0f;
// In texture units: u is in [0, 1] before tiling, and this splits the values on either side of the
// seam.
constexpr float kSeam = 0.75f;

glm::vec3 UnitMidpoint(glm::vec3 p, glm::vec3 q) {
    // The midpoint is scaled to length 1, so every split point lies on the same sphere as the
    // unit-length corners feeding it.
    const glm::vec3 mid = (p + q) / 2.0f;
    return mid / glm::length(mid);
}

// u comes from atan2(x, z) mapped from [-pi, pi] to [0, 1], and v from asin(y) mapped to [0, 1].
// The point (0, 0, 1) gives (0.5, 0.5), which tiling turns into (2.5, 2.5). The unit point itself
// is the normal, and the radius scales only the position.
void EmitSphereTriangle(Primitive& primitive, float radius, const std::array<glm::vec3, 3>& points) {
    std::array<float, 3> u{};
    for (size_t i = 0; i < 3; ++i) {
        u[i] = std::atan2(points[i].x, points[i].z) / glm::two_pi<float>() + 0.5f;
    }
    // Keeps a triangle across the seam from stretching over the whole texture.
    const float reference = u[2];
    // The last corner is the reference. For u = {0.1, 0.2, 0.9}, the reference 0.9 lies above the
    // seam, so corners 0 and 1 become 1.1 and 1.2. All three then stay within one texture width.
    for (const size_t i : {size_t{1}, size_t{0}}) {
        if (u[i] < kSeam && reference > kSeam) {
            u[i] += 1.0f;
        } else if (u[i] > kSeam && reference < kSeam) {
            u[i] -= 1.0f;
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        const float v = std::asin(points[i].y) / glm::pi<float>() + 0.5f;
        AddVertex(primitive, radius * points[i], points[i], kSphereTextureTiles * glm::vec2(u[i], v));
    }
}

// Each level replaces a triangle with four, each of which keeps the parent's winding. Depth 1
// turns one face into 12 vertices, so the 20 faces give 240. Negative depth acts as 0.
void SubdivideSphereTriangle(Primitive& primitive, float radius, const std::array<glm::vec3, 3>& p, int depth) {
    if (depth <= 0) {
        EmitSphereTriangle(primitive, radius, p);
        return;
    }
    const glm::vec3 m01 = UnitMidpoint(p[0], p[1]);
    const glm::vec3 m02 = UnitMidpoint(p[0], p[2]);
    const glm::vec3 m12 = UnitMidpoint(p[1], p[2]);
    // The three corner children keep the parent's corner last, which makes it their seam
    // reference. The centre child comes last.
    SubdivideSphereTriangle(primitive, radius, {m02, m12, p[2]}, depth - 1);
    SubdivideSphereTriangle(primitive, radius, {m12, m01, p[1]}, depth - 1);
    SubdivideSphereTriangle(primitive, radius, {m01, m02, p[0]}, depth - 1);
    SubdivideSphereTriangle(primitive, radius, {m02, m01, m12}, depth - 1);
}

}  // namespace

std::shared_ptr<Primitive> create_plane(float width, float depth, float texture_repeat) {
    // Two triangles give six vertices, each with normal +y and tangent +x. Width 4 puts the
    // corners at x = -2 and x = 2.
    auto primitive = NewPrimitive("Plane", true, kPlaneCorners.size());
    const glm::vec3 normal(0.0f, 1.0f, 0.0f);
    const glm::vec3 tangent(1.0f, 0.0f, 0.0f);
    for (const PlaneCorner& c : kPlaneCorners) {
        AddVertex(*primitive, {c.x * width / 2.0f, 0.0f, c.z * depth / 2.0f}, normal,
                  {c.u * texture_repeat, c.v * texture_repeat});
        primitive->tangents.insert(primitive->tangents.end(), {tangent.x, tangent.y, tangent.z});
    }
    return primitive;
}

std::shared_ptr<Primitive> create_cylinder(glm::vec3 start, glm::vec3 end, glm::vec2 radii, int segments, float angle) {
    // Six vertices per segment, so 8 segments reserve 48. A zero or negative count reserves
    // nothing.
    const size_t vertices = segments > 0 ? static_cast<size_t>(segments) * 6 : 0;
    auto primitive = NewPrimitive("Cylinder", false, vertices);
    // With no segments the primitive keeps its strides but has no vertices.
    if (segments <= 0) return primitive;

    const glm::vec3 axis = TubeAxis(start, end);
    // The seam starts at the side direction turned by angle about the axis. Each segment then
    // turns it on by 2 pi / segments.
    const glm::vec3 side = RotatedAbout(TubeSide(axis), angle, axis);
    const float normal_radius = NormalRadius(radii);
    for (int i = 0; i < segments; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(segments);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 d0 = RotatedAbout(side, t0 * glm::two_pi<float>(), axis);
        const glm::vec3 d1 = RotatedAbout(side, t1 * glm::two_pi<float>(), axis);
        // Normals are radial only, with no tilt for differing radii, so a cone gets the same
        // normals as a straight tube.
        const glm::vec3 n0 = glm::normalize(normal_radius * d0);
        const glm::vec3 n1 = glm::normalize(normal_radius * d1);
        const glm::vec3 bottom0 = start + radii.x * d0;
        const glm::vec3 bottom1 = start + radii.x * d1;
        const glm::vec3 top0 = end + radii.y * d0;
        const glm::vec3 top1 = end + radii.y * d1;
        // Two triangles per segment share the bottom1 and top0 vertices. Texture u runs from 0 to
        // 1 around the tube and v from the start (0) to the end (1).
        AddVertex(*primitive, bottom0, n0, {t0, 0.0f});
        AddVertex(*primitive, top0, n0, {t0, 1.0f});
        AddVertex(*primitive, bottom1, n1, {t1, 0.0f});
        AddVertex(*primitive, bottom1, n1, {t1, 0.0f});
        AddVertex(*primitive, top0, n0, {t0, 1.0f});
        AddVertex(*primitive, top1, n1, {t1, 1.0f});
    }
    return primitive;
}

std::shared_ptr<Primitive> create_cube(glm::vec2 texture_min, glm::vec2 texture_max) {
    // The unit cube is centred on the origin, and each corner's 0 or 1 picks texture_min or
    // texture_max per axis, so every face shows the same rectangle.
    return MakeBox("Cube", glm::vec3(0.0f), glm::vec3(0.5f), [&](size_t, const BoxFace&, const BoxCorner& corner) {
        return glm::vec2(corner.texture[0] != 0 ? texture_max.x : texture_min.x,
                         corner.texture[1] != 0 ? texture_max.y : texture_min.y);
    });
}

std::shared_ptr<Primitive> create_box(glm::vec3 center, glm::vec3 size, glm::vec3 texture_repeat) {
    return MakeBox("Box", center, size / 2.0f, [&](size_t face_index, const BoxFace& face, const BoxCorner& corner) {
        // The box shows its bottom face's texture half a turn against the cube's.
        const bool turned = face_index == kBottomFace;
        const auto pick = [&](size_t k) {
            // On the bottom face a 0 or 1 is flipped. The corner with texture {0, 0} on -y
            // therefore gets (texture_repeat.x, texture_repeat.z), where other faces give that
            // corner (0, 0).
            const bool high = (corner.texture[k] != 0) != turned;
            return high ? texture_repeat[face.repeat_axes[k]] : 0.0f;
        };
        return glm::vec2(pick(0), pick(1));
    });
}

std::shared_ptr<Primitive> create_icosahedron(float radius, int subdivisions) {
    // The check comes before any reservation, so an oversized request ends the run without
    // allocating.
    if (subdivisions > kMaxIcosahedronSubdivisions) {
        ExitMsgFmt(__FILE__, __LINE__, "Icosahedron with {} subdivisions refused, at most {} are supported",
                   subdivisions, kMaxIcosahedronSubdivisions);
    }
    // A negative count is treated as 0, which gives the 20 faces as 60 vertices.
    const int depth = std::max(subdivisions, 0);
    // 60 shifted left by 2 * depth is 60 * 4^depth. Depth 2 gives 960 and the maximum of 8 gives
    // 3932160.
    auto primitive = NewPrimitive("Icosahedron", false, size_t{60} << (2 * depth));
    for (const auto& face : kIcosahedronFaces) {
        const std::array<glm::vec3, 3> triangle{kIcosahedronPoints[face[2]], kIcosahedronPoints[face[1]],
                                                kIcosahedronPoints[face[0]]};
        SubdivideSphereTriangle(*primitive, radius, triangle, depth);
    }
    return primitive;
}
