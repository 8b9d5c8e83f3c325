/*
 * Builds glTF test meshes out of axis-aligned boxes: Boxes collects vertices and indices, and
 * AddMesh and AddMaterial write them into a GltfWriter as accessors, meshes and materials.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "support/gltf_writer.h"

// Test models built of axis-aligned boxes.
namespace gltf_boxes {

// Boxes gathered into one primitive, each face with its own outward normals.
struct Boxes {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<uint16_t> indices;

    // For each axis and each side, emits one quad of 4 vertices and 2 triangles, so each box adds
    // 24 vertices and 36 indices. The vertex count must stay within 16 bits, because indices are
    // uint16_t offsets from first.
    void Add(const glm::vec3& lo, const glm::vec3& hi) {
        for (int axis = 0; axis < 3; ++axis) {
            for (const float side : {-1.0f, 1.0f}) {
                // u and v are the two other axes in cyclic order; for axis 0 (x) they are y and z.
                const int u = (axis + 1) % 3;
                const int v = (axis + 2) % 3;
                const auto first = static_cast<uint16_t>(positions.size() / 3);
                for (const auto& [a, b] : std::array<std::array<int, 2>, 4>{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}) {
                    glm::vec3 p;
                    // The face lies on the low or high plane of its axis, and the corner's a and b
                    // pick lo or hi on the other two axes.
                    p[axis] = side < 0.0f ? lo[axis] : hi[axis];
                    p[u] = a == 0 ? lo[u] : hi[u];
                    p[v] = b == 0 ? lo[v] : hi[v];
                    glm::vec3 n(0.0f);
                    n[axis] = side;
                    positions.insert(positions.end(), {p.x, p.y, p.z});
                    normals.insert(normals.end(), {n.x, n.y, n.z});
                }
                // Splits the quad along corners 0 and 2; both sides of an axis use the same corner
                // order.
                for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(first + k));
            }
        }
    }
};

inline int AddMesh(GltfWriter& model, const char* name, const Boxes& boxes, int material) {
    const int positions = model.AddFloats(boxes.positions, "VEC3");
    const int normals = model.AddFloats(boxes.normals, "VEC3");
    const int indices = model.AddIndices16(boxes.indices);
    // Returns the new mesh's index; positions, normals and indices each go into their own view and
    // accessor.
    return model.Append("meshes", {{"name", name},
                                   {"primitives",
                                    {{{"attributes", {{"POSITION", positions}, {"NORMAL", normals}}},
                                      {"indices", indices},
                                      {"material", material}}}}});
}

inline int AddMaterial(GltfWriter& model, const char* name, const glm::vec3& color) {
    // Returns the material's index; alpha is fixed at 1.0 and the material is non-metallic.
    return model.Append("materials", {{"name", name},
                                      {"doubleSided", true},
                                      {"pbrMetallicRoughness",
                                       {{"baseColorFactor", {color.r, color.g, color.b, 1.0}},
                                        {"metallicFactor", 0.0},
                                        {"roughnessFactor", 0.7}}}});
}

inline Boxes OneBox(const glm::vec3& lo, const glm::vec3& hi) {
    Boxes boxes;
    boxes.Add(lo, hi);
    return boxes;
}

}  // namespace gltf_boxes
