#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "objects3d/gltf_accessor.h"
#include "objects3d/vertex_list.h"

// The copies of a model's vertex data into its primitives, listed while the loader checks the
// accessors and made once every one of them has passed: the copying itself meets no fault of the
// file and ends no run, so it can go on beside other work.
class GltfVertexCopies {
public:
    // The first kept components of every element.
    void AddFloats(VertexList<float>& list, const AccessorSpan& span, size_t kept);
    void AddFloats(std::vector<float>& list, const AccessorSpan& span, size_t kept);
    // One index per element, each to be below vertices.
    void AddIndices(VertexList<uint32_t>& list, const AccessorSpan& span, size_t vertices);

    void Run();

    // After Run: the first index that is not below its primitive's vertex count, with that count.
    struct BadIndex {
        uint32_t index;
        size_t vertices;
    };
    std::optional<BadIndex> FirstIndexOutOfRange() const;

private:
    template <typename List>
    struct FloatCopy {
        List* list;
        AccessorSpan span;
        size_t kept;
    };
    struct IndexCopyJob {
        VertexList<uint32_t>* list;
        AccessorSpan span;
        size_t vertices;
        bool out_of_range = false;
    };
    std::vector<FloatCopy<VertexList<float>>> _streams;
    std::vector<FloatCopy<std::vector<float>>> _targets;
    std::vector<IndexCopyJob> _indices;
};
