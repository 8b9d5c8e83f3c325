/*
 * Builds a sphere mesh by recursively splitting the icosahedron's twenty faces and pushing each
 * new corner onto the unit sphere. It writes position, normal, texture coordinate and tangent
 * streams into ShapeLists, three unshared vertices per triangle. draw_icosphere rebuilds into the
 * shared build lists only when the radius differs from its last build, then uploads them into its
 * own static EasyDrawCustom before drawing.
 */
#include "util/easydraw/icosphere.h"

#include <cmath>
#include <numbers>

#include <GL/glew.h>
#include <glm/geometric.hpp>

#include "util/easydraw/easydrawcustom.h"
#include "util/easydraw/shape_lists.h"
#include "util/log/log.h"

namespace {

// kX² + kZ² is 1, so each corner below lies on the unit sphere.
constexpr float kX = 0.525731112119f;
constexpr float kZ = 0.850650808352f;

constexpr glm::vec3 kVertices[12] = {
    {-kX, 0, kZ}, {kX, 0, kZ},   {-kX, 0, -kZ}, {kX, 0, -kZ}, {0, kZ, kX},  {0, kZ, -kX},
    {0, -kZ, kX}, {0, -kZ, -kX}, {kZ, kX, 0},   {-kZ, kX, 0}, {kZ, -kX, 0}, {-kZ, -kX, 0},
};

constexpr int kFaces[20][3] = {
    {0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
    {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
    {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kSeam = 0.75f;

float U(const glm::vec3& p) { return std::atan2(p.x, p.z) / (2.0f * kPi) + 0.5f; }
// v runs from 0 at the south pole (y = -1) through 2.5 at the equator to 5 at the north pole; u
// stays within 0 to 1 until EmitTriangle scales it by 5.
float V(const glm::vec3& p) { return std::asin(p.y) * (5.0f / kPi) + 2.5f; }

// Keeps u continuous across the seam, on the side of the reference u.
float AcrossSeam(float u, float reference) {
    if (u > kSeam && reference < kSeam) return u - 1.0f;
    if (u < kSeam && reference > kSeam) return u + 1.0f;
    return u;
}

glm::vec3 Midpoint(const glm::vec3& a, const glm::vec3& b) { return glm::normalize(b * 0.5f + a * 0.5f); }

void Append(std::vector<float>& list, const glm::vec3& v) { list.insert(list.end(), {v.x, v.y, v.z}); }

void EmitTriangle(ShapeLists& lists, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float radius) {
    // cross((0, 0, 1) - p1, p1), left unnormalised.
    const glm::vec3 tangent(-p1.y, p1.x, 0.0f);
    const float u1 = U(p1);
    const float us[3] = {u1, AcrossSeam(U(p2), u1), AcrossSeam(U(p3), u1)};
    const glm::vec3* points[3] = {&p1, &p2, &p3};
    // Going from index 2 down to 0 writes p3, p2, p1, reversing the order in which each face lists
    // its corners; all three vertices take p1's tangent.
    for (int i = 2; i >= 0; --i) {
        const glm::vec3& p = *points[i];
        Append(lists.tangents, tangent);
        Append(lists.normals, p);
        lists.texcoords.insert(lists.texcoords.end(), {5.0f * us[i], V(p)});
        Append(lists.positions, radius * p);
    }
}

}  // namespace

void subdivide_icosphere_triangle(ShapeLists& lists, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                  int depth, float radius) {
    if (depth <= 0) {
        EmitTriangle(lists, p1, p2, p3, radius);
        return;
    }
    // Each level splits the triangle into four, so depth 3 gives 64 triangles per face and 3840
    // vertices over the whole sphere.
    const glm::vec3 m12 = Midpoint(p1, p2);
    const glm::vec3 m13 = Midpoint(p1, p3);
    const glm::vec3 m23 = Midpoint(p2, p3);
    subdivide_icosphere_triangle(lists, p1, m12, m13, depth - 1, radius);
    subdivide_icosphere_triangle(lists, p2, m23, m12, depth - 1, radius);
    subdivide_icosphere_triangle(lists, p3, m13, m23, depth - 1, radius);
    subdivide_icosphere_triangle(lists, m12, m23, m13, depth - 1, radius);
}

void build_icosphere(ShapeLists& lists, float radius, int depth) {
    lists.Clear();
    for (const auto& face : kFaces) {
        subdivide_icosphere_triangle(lists, kVertices[face[0]], kVertices[face[1]], kVertices[face[2]], depth, radius);
    }
}

void draw_icosphere(float radius) {
    static EasyDrawCustom sphere;
    // Both caches start at -1, so the first call builds even for a radius of -1; any exact change
    // of radius rebuilds.
    static float cached_radius = -1.0f;
    static int cached_depth = -1;
    if (radius != cached_radius || cached_depth != kIcosphereDepth) {
        ShapeLists& lists = shape_build_lists();
        build_icosphere(lists, radius, kIcosphereDepth);
        lists.UploadTo(sphere);
        cached_radius = radius;
        cached_depth = kIcosphereDepth;
        LogVerbose("      Generated Icosahedron subdivided {} times with {} verts", kIcosphereDepth,
                   lists.VertexCount());
    }
    sphere.Draw(GL_TRIANGLES);
}
