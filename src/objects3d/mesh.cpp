/*
 * Adds primitives to a mesh, with primitive_indices and primitives kept as parallel lists.
 */
#include "objects3d/mesh.h"

#include <algorithm>

#include "util/exit/exit.h"

void Mesh::AddPrimitive(uint32_t primitive_index, std::shared_ptr<Primitive> primitive) {
    // A repeated index or the same shared primitive ends the run. This keeps both lists free of
    // duplicates and equal in length.
    if (std::ranges::find(primitive_indices, primitive_index) != primitive_indices.end()) {
        ExitMsgFmt(__FILE__, __LINE__, "Tried to add already existing primitive index {} to Mesh {}",
                   primitive_index, name);
    }
    if (std::ranges::find(primitives, primitive) != primitives.end()) {
        ExitMsgFmt(__FILE__, __LINE__, "Tried to add already existing primitive to Mesh {}", name);
    }
    primitive_indices.push_back(primitive_index);
    primitives.push_back(std::move(primitive));
}
