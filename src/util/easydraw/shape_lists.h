#pragma once

#include <cstddef>
#include <vector>

class EasyDrawCustom;

// The per-vertex streams of a generated shape: positions, normals and tangents of 3 floats,
// texture coordinates of 2.
struct ShapeLists {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texcoords;
    std::vector<float> tangents;

    void Clear();
    size_t VertexCount() const { return positions.size() / 3; }
    // Positions, texture coordinates, normals and tangents to their attribute locations.
    void UploadTo(EasyDrawCustom& draw) const;
};

// The build area the shape generators share; a shape is drawn from its own uploaded copy, so
// overwriting the lists afterwards changes nothing on screen.
ShapeLists& shape_build_lists();
