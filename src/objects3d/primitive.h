#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include "objects3d/render_context_draw_mode.h"
#include "objects3d/vertex_list.h"

#include "util/easydraw/easydrawcustom.h"

class Camera;
class Material;
class RenderContext;

struct MorphTarget {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> tangents;
};

// Geometry of one draw call: flat float streams (stride floats per vertex, 0 = absent) and
// 32-bit indices. Whoever changes a stream sets the matching mark; upload clears both.
class Primitive {
public:
    Primitive() = default;
    Primitive(const Primitive&) = delete;
    Primitive& operator=(const Primitive&) = delete;

    // Sets the render context up for this primitive and draws it once per instance matrix.
    void Draw(RenderContext& context, RenderContextDrawMode mode, const std::vector<glm::mat4>& instance_matrices,
              const Camera& camera, const std::vector<float>& morph_weights);
    // Uploads the streams and indices whose marks are set; clears the marks.
    bool UpdateBufferObjects();
    void SetMaterial(uint32_t new_material_index, std::shared_ptr<Material> new_material);
    // Moves the positions in place; normals, tangents and marks stay.
    void Transform(const glm::mat4& matrix);

    std::string name;
    int32_t index_stride = 0;
    int32_t position_stride = 0;
    int32_t normal_stride = 0;
    int32_t tangent_stride = 0;
    int32_t texcoord_stride = 0;
    int32_t color_stride = 0;
    VertexList<uint32_t> indices;
    VertexList<float> positions;
    VertexList<float> normals;
    VertexList<float> tangents;
    VertexList<float> texcoords;
    VertexList<float> colors;
    std::vector<MorphTarget> morph_targets;
    uint32_t material_index = 0;
    std::shared_ptr<Material> material;
    EasyDrawCustom drawable;
    GLenum primitive_mode = GL_TRIANGLES;
    bool vertex_data_changed = true;
    bool indices_changed = true;
    // Written by drawing.
    int32_t instance_count = 0;
};
