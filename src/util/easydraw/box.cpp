/*
 * Builds a box centred on the origin from the six face descriptions in kFaces, each scaled by the
 * half extents, and draws it through one EasyDrawCustom kept across calls. build_box gives every
 * corner its own face's normal, tangent and texture coordinate, so the 24 vertices are not shared
 * between faces.
 */
#include "util/easydraw/box.h"

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "util/easydraw/easydrawcustom.h"
#include "util/easydraw/shape_lists.h"

namespace {

struct Face {
    glm::vec3 normal;
    glm::vec3 tangent;
    // Corners as signs of the half extents, each with its texture coordinate.
    glm::vec3 corners[4];
    glm::vec2 texcoords[4];
};

constexpr Face kFaces[6] = {
    {{0, -1, 0}, {-1, 0, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
    {{0, 0, 1}, {1, 0, 0}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {{0, 0, -1}, {-1, 0, 0}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
    {{1, 0, 0}, {0, 0, -1}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
    {{-1, 0, 0}, {0, 0, 1}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {{0, 1, 0}, {1, 0, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}},
};

void Append(std::vector<float>& list, const glm::vec3& v) { list.insert(list.end(), {v.x, v.y, v.z}); }

}  // namespace

void append_box_corners(std::vector<float>& positions, const glm::vec3& size) {
    const glm::vec3 half = size / 2.0f;
    for (const Face& face : kFaces) {
        // Each corner is a sign times the half extent: size (2, 4, 6) turns (-1, -1, -1) into (-1,
        // -2, -3).
        for (const glm::vec3& corner : face.corners) Append(positions, corner * half);
    }
}

void build_box(ShapeLists& lists, float width, float height, float depth) {
    // The lists are cleared first, so they hold this box alone: 72 position, 72 normal, 72 tangent
    // and 48 texture-coordinate floats.
    lists.Clear();
    append_box_corners(lists.positions, {width, height, depth});
    for (const Face& face : kFaces) {
        for (int i = 0; i < 4; ++i) {
            Append(lists.normals, face.normal);
            Append(lists.tangents, face.tangent);
            lists.texcoords.insert(lists.texcoords.end(), {face.texcoords[i].x, face.texcoords[i].y});
        }
    }
}

void draw_box(float width, float height, float depth) {
    // Made at the first call and refilled on each one.
    static EasyDrawCustom box;
    ShapeLists& lists = shape_build_lists();
    build_box(lists, width, height, depth);
    lists.UploadTo(box);
    box.Draw(GL_QUADS);
}
