#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects3d/gltf_accessor.h"
#include "objects3d/vertex_list.h"

// The first kept components of every element of a float or double accessor, back to back,
// doubles narrowed to floats. Fills a primitive's stream, or a plain list (morph targets,
// animations).
template <typename List>
List copy_float_accessor(const AccessorSpan& span, size_t kept);

// An index accessor's values widened to 32 bits (without sign, whatever the type's signedness),
// and whether any is the vertex count or more.
struct IndexCopy {
    VertexList<uint32_t> values;
    bool out_of_range = false;
};
IndexCopy copy_index_accessor(const AccessorSpan& span, size_t vertices);
