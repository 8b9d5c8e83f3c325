/*
 * Uploads a primitive's vertex streams and indices to its drawable and draws it with its material.
 * Draw checks the material and strides, uploads the per-instance matrices, their inverses and any
 * per-instance colours, and has the render context pick and configure a shader. It then calls
 * UpdateBufferObjects, which sends only the streams whose marks are set, and draws. SetMaterial
 * must run before Draw. Transform edits positions on the CPU side only.
 */
#include "objects3d/primitive.h"

#include <span>

#include <glm/matrix.hpp>

#include "objects3d/material.h"
#include "objects3d/render_context.h"
#include "util/exit/exit.h"
#include "util/shaderprogram/vertex_attrib.h"

void Primitive::Draw(RenderContext& context, RenderContextDrawMode mode, const std::vector<glm::mat4>& instance_matrices,
                     const Camera& camera, const std::vector<float>& morph_weights) {
    if (!material) ExitMsg(__FILE__, __LINE__, "Primitive::Draw called without material being set first");
    // An unlit or blended material writes no shadow depth, and an unlit one gets no shadow
    // lighting pass. Both return before any attribute, context or GL state is touched.
    if (mode == RenderContextDrawMode::ShadowDepthWrite && (material->unlit || material->alpha_mode == AlphaMode::BLEND)) {
        return;
    }
    if (mode == RenderContextDrawMode::ShadowLighting && material->unlit) return;
    // Normals and tangents are taken only as three floats per vertex or as absent. The context
    // learns which through _has_normals and _has_tangents, and SelectFeatures turns these into
    // shader features.
    if (normal_stride != 0 && normal_stride != 3) ExitMsgFmt(__FILE__, __LINE__, "Unexpected normals stride of {}", normal_stride);
    context._has_normals = normal_stride == 3;
    if (tangent_stride != 0 && tangent_stride != 3) ExitMsgFmt(__FILE__, __LINE__, "Unexpected tangets stride of {}", tangent_stride);
    context._has_tangents = tangent_stride == 3;
    if (!instance_matrices.empty()) {
        const auto count = static_cast<int>(instance_matrices.size());
        const auto& base_colors = material->instance_base_colors;
        const auto& emission_colors = material->instance_emission_colors;
        // Checked before anything is uploaded, so a bad frame draws nothing.
        if (!base_colors.empty() && base_colors.size() != instance_matrices.size()) {
            ExitMsgFmt(__FILE__, __LINE__, "Material {}: Instance base colors size {} differs from matrices size {}",
                       material->name, base_colors.size(), instance_matrices.size());
        }
        if (!emission_colors.empty() && emission_colors.size() != instance_matrices.size()) {
            ExitMsgFmt(__FILE__, __LINE__, "Instance emission colors size {} differs from matrices size {}",
                       emission_colors.size(), instance_matrices.size());
        }
        instance_count = count;
        // Each matrix is 16 floats, so three instances upload 48. The inverses go to the
        // normal-matrix slot in the same order, so instance i gets matrix i and its inverse.
        drawable.SetMat4Attribute(VertexAttribMatrix, count * 16, &instance_matrices[0][0][0]);
        std::vector<glm::mat4> inverses;
        inverses.reserve(instance_matrices.size());
        for (const auto& m : instance_matrices) inverses.push_back(glm::inverse(m));
        drawable.SetMat4Attribute(VertexAttribNormalMatrix, count * 16, &inverses[0][0][0]);
        // Colours are uploaded only when present: four floats per instance for base colours and
        // three for emission colours. Their last argument is 1, where the vertex streams in
        // UpdateBufferObjects pass 0.
        if (!base_colors.empty()) {
            drawable.SetAttribute(VertexAttribInstancedBaseColor, 4, static_cast<unsigned>(count * 4), &base_colors[0][0], 1);
        }
        if (!emission_colors.empty()) {
            drawable.SetAttribute(VertexAttribInstancedEmissionColor, 3, static_cast<unsigned>(count * 3),
                                  &emission_colors[0][0], 1);
        }
    }
    // The stride must be set before SetUpContext, which picks the vec3 or vec4 colour feature from
    // it. Any other value ends the run there.
    context._colors_stride = color_stride;
    context.SetUpContext(mode, instance_matrices, *material, camera, morph_targets, morph_weights);
    // Buffers are refreshed after the shader is set up, right before the draw call.
    if (!UpdateBufferObjects()) ExitMsg(__FILE__, __LINE__, "Failed to update buffer objects!");
    drawable.Draw(primitive_mode);
    // SetUpProgram turns depth writes off for blended materials. Switching them back on here keeps
    // later draws and depth clears writing depth.
    glDepthMask(GL_TRUE);
}

// Sends only marked data. When vertex_data_changed is set it sends the five main streams and every
// morph target's streams; when indices_changed is set it sends the indices. It clears each mark
// after sending. With nothing marked it uploads nothing and still returns true.
bool Primitive::UpdateBufferObjects() {
    if (vertex_data_changed) {
        // A stream with stride 0 is skipped, so its slot keeps whatever it held. The count passed
        // is the total number of floats, not vertices.
        const auto set = [this](int slot, int32_t stride, std::span<const float> data) {
            if (stride != 0) {
                drawable.SetAttribute(slot, static_cast<unsigned>(stride), static_cast<unsigned>(data.size()), data.data(), 0);
            }
        };
        set(VertexAttribPosition, position_stride, positions);
        set(VertexAttribNormal, normal_stride, normals);
        set(VertexAttribTangent, tangent_stride, tangents);
        set(VertexAttribTexCoord1, texcoord_stride, texcoords);
        set(VertexAttribColor, color_stride, colors);
        // Target i goes to the slots at base + i, one per kind, and uses the main stream's stride.
        // Its arrays must therefore match the main arrays in length, as the asserts check.
        for (size_t i = 0; i < morph_targets.size(); ++i) {
            const MorphTarget& target = morph_targets[i];
            const int offset = static_cast<int>(i);
            if (!target.positions.empty()) {
                Assert(__FILE__, __LINE__, target.positions.size() == positions.size());
                set(VertexAttribTargetPosition0 + offset, position_stride, target.positions);
            }
            if (!target.normals.empty()) {
                Assert(__FILE__, __LINE__, target.normals.size() == normals.size());
                set(VertexAttribTargetNormal0 + offset, normal_stride, target.normals);
            }
            if (!target.tangents.empty()) {
                Assert(__FILE__, __LINE__, target.tangents.size() == tangents.size());
                set(VertexAttribTargetTangent0 + offset, tangent_stride, target.tangents);
            }
        }
        vertex_data_changed = false;
    }
    if (indices_changed) {
        drawable.SetIndices(static_cast<unsigned>(indices.size()), indices.data());
        indices_changed = false;
    }
    return true;
}

// The index and the shared material are kept together. Draw ends the run while material is still
// null.
void Primitive::SetMaterial(uint32_t new_material_index, std::shared_ptr<Material> new_material) {
    material_index = new_material_index;
    material = std::move(new_material);
}

// Each group of three floats is taken as a point with w = 1, so translation applies. A trailing
// incomplete group is left as it is. vertex_data_changed is not touched, so positions that were
// already uploaded reach the GPU again only once that mark is set.
void Primitive::Transform(const glm::mat4& matrix) {
    Assert(__FILE__, __LINE__, position_stride == 3);
    for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        const glm::vec4 p = matrix * glm::vec4(positions[i], positions[i + 1], positions[i + 2], 1.0f);
        positions[i] = p.x;
        positions[i + 1] = p.y;
        positions[i + 2] = p.z;
    }
}
