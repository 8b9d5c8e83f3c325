#include "objects3d/mesh.h"

#include "objects3d/primitive.h"
#include "util/exit/exit.h"

// Kept apart from the list handling, which the model readers use without any drawing code.
void Mesh::Draw(RenderContext& context, RenderContextDrawMode mode, const std::vector<glm::mat4>& instance_matrices,
                const Camera& camera, const std::vector<float>& morph_weights) {
    if (primitive_indices.size() != primitives.size()) {
        ExitMsg(__FILE__, __LINE__, "Primitive indexes size doesn't match primitives size");
    }
    if (!enabled) return;
    for (auto& primitive : primitives) primitive->Draw(context, mode, instance_matrices, camera, morph_weights);
}
