/*
 * Collects copy jobs, each a pointer to a destination list together with its accessor span, and
 * Run fills every list in one go. The pointed-to lists must stay alive until Run. Index jobs only
 * record whether some value reached the vertex count. FirstIndexOutOfRange then rescans the copied
 * list to report the offending index.
 */
#include "objects3d/gltf_vertex_copies.h"

#include <algorithm>

#include "objects3d/gltf_accessor_copy.h"

void GltfVertexCopies::AddFloats(VertexList<float>& list, const AccessorSpan& span, size_t kept) {
    _streams.push_back({&list, span, kept});
}

void GltfVertexCopies::AddFloats(std::vector<float>& list, const AccessorSpan& span, size_t kept) {
    _targets.push_back({&list, span, kept});
}

void GltfVertexCopies::AddIndices(VertexList<uint32_t>& list, const AccessorSpan& span, size_t vertices) {
    _indices.push_back({&list, span, vertices});
}

void GltfVertexCopies::Run() {
    for (const auto& copy : _streams) *copy.list = copy_float_accessor<VertexList<float>>(copy.span, copy.kept);
    for (const auto& copy : _targets) *copy.list = copy_float_accessor<std::vector<float>>(copy.span, copy.kept);
    for (IndexCopyJob& copy : _indices) {
        IndexCopy indices = copy_index_accessor(copy.span, copy.vertices);
        *copy.list = std::move(indices.values);
        // Only a flag is kept here, so Run itself never ends the run. The caller asks for the bad
        // index after Run.
        copy.out_of_range = indices.out_of_range;
    }
}

std::optional<GltfVertexCopies::BadIndex> GltfVertexCopies::FirstIndexOutOfRange() const {
    for (const IndexCopyJob& copy : _indices) {
        if (!copy.out_of_range) continue;
        const size_t vertices = copy.vertices;
        // The flag set during Run guarantees a match, so bad never reaches end here.
        const auto bad = std::find_if(copy.list->begin(), copy.list->end(),
                                      [vertices](uint32_t index) { return index >= vertices; });
        return BadIndex{*bad, vertices};
    }
    return std::nullopt;
}
