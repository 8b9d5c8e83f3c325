#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "objects3d/render_context_draw_mode.h"

class Camera;
class Primitive;
class RenderContext;

// A named group of primitives. Entry i of primitive_indices is primitive i's position in the
// content's primitive list (or the number its adder chose), so both lists always match.
class Mesh {
public:
    // Fatal when the index or the very same primitive is already in the mesh.
    void AddPrimitive(uint32_t primitive_index, std::shared_ptr<Primitive> primitive);
    // Every primitive in order.
    void Draw(RenderContext& context, RenderContextDrawMode mode, const std::vector<glm::mat4>& instance_matrices,
              const Camera& camera, const std::vector<float>& morph_weights);

    std::string name;
    std::vector<uint32_t> primitive_indices;
    std::vector<std::shared_ptr<Primitive>> primitives;
    bool enabled = true;
};
