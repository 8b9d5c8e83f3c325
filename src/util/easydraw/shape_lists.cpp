/*
 * Holds the float streams a shape generator writes and hands each one to an EasyDrawCustom as a
 * per-vertex attribute; shape_build_lists gives every caller the same static instance.
 */
#include "util/easydraw/shape_lists.h"

#include "util/easydraw/easydrawcustom.h"
#include "util/shaderprogram/vertex_attrib.h"

void ShapeLists::Clear() {
    positions.clear();
    normals.clear();
    texcoords.clear();
    tangents.clear();
}

void ShapeLists::UploadTo(EasyDrawCustom& draw) const {
    // Divisor 0 makes each stream per-vertex.
    const auto upload = [&draw](VertexAttrib slot, unsigned components, const std::vector<float>& values) {
        draw.SetAttribute(slot, components, static_cast<unsigned>(values.size()), values.data(), 0);
    };
    upload(VertexAttribPosition, 3, positions);
    upload(VertexAttribTexCoord1, 2, texcoords);
    upload(VertexAttribNormal, 3, normals);
    upload(VertexAttribTangent, 3, tangents);
}

ShapeLists& shape_build_lists() {
    static ShapeLists lists;
    return lists;
}
