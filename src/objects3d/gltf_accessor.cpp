/*
 * Resolves a glTF accessor index to a raw byte span in its buffer. It checks each link of the
 * chain in turn (accessor, buffer view, buffer) before it forms any address. A failed check ends
 * the run through ExitMsgFmt with the indices and sizes involved. A caller therefore either gets a
 * span whose count elements all lie inside the view, or the run stops. gltf_accessor is the
 * bounds-checked lookup where every other step starts.
 */
#include "objects3d/gltf_accessor.h"

#include "objects3d/gltf_parser.h"
#include "util/exit/exit.h"

namespace {

// Byte ranges are compared without overflow: offset + length <= size.
bool RangeFits(size_t offset, size_t length, size_t size) { return offset <= size && length <= size - offset; }

}  // namespace

const tinygltf::Accessor& gltf_accessor(const tinygltf::Model& model, int accessor_index) {
    if (accessor_index < 0 || static_cast<size_t>(accessor_index) >= model.accessors.size()) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF accessor {} does not exist ({} accessors)", accessor_index,
                   model.accessors.size());
    }
    return model.accessors[static_cast<size_t>(accessor_index)];
}

AccessorSpan locate_accessor(const tinygltf::Model& model, int accessor_index) {
    const tinygltf::Accessor& accessor = gltf_accessor(model, accessor_index);
    // The number of components per element comes from the accessor type (a VEC3 gives 3); zero or
    // less marks a type the library does not know.
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    if (components <= 0) ExitMsgFmt(__FILE__, __LINE__, "Unknown GLTF accessor type {}", accessor.type);
    const int component_size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    if (component_size <= 0) {
        ExitMsgFmt(__FILE__, __LINE__, "Unknown GLTF component type {}", accessor.componentType);
    }
    // Accessors without a view (all zeros, or sparse only) are not among what the loader reads.
    if (accessor.bufferView < 0) ExitMsgFmt(__FILE__, __LINE__, "GLTF accessor {} has no buffer view", accessor_index);
    if (static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size()) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF accessor {} names buffer view {} of {}", accessor_index,
                   accessor.bufferView, model.bufferViews.size());
    }
    // The view index was range-checked just above, so this lookup and the buffer lookup below it
    // only follow indices already shown to exist.
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF buffer view {} names buffer {} of {}", accessor.bufferView, view.buffer,
                   model.buffers.size());
    }
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
    // The view must fit in its buffer first; the accessor check further down only measures against
    // the view's length, and this step anchors that length to real bytes.
    if (!RangeFits(view.byteOffset, view.byteLength, buffer.size())) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF buffer view {} (offset {}, length {}) lies outside its buffer of {} bytes",
                   accessor.bufferView, view.byteOffset, view.byteLength, buffer.size());
    }

    AccessorSpan span;
    span.components = components;
    span.component_size = static_cast<size_t>(component_size);
    const size_t element_size = span.component_size * static_cast<size_t>(components);
    // A byteStride of 0 means the elements are packed tightly, so the stride falls back to the
    // element size; a VEC3 of floats gets 12.
    span.stride = view.byteStride != 0 ? view.byteStride : element_size;
    if (span.stride < element_size) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF accessor {} has a byte stride of {} below its element size of {}",
                   accessor_index, span.stride, element_size);
    }
    span.count = accessor.count;
    // An empty accessor returns with first still null, so no pointer into the buffer is ever
    // formed for it and no range is checked.
    if (span.count == 0) return span;
    // The last element ends at offset + (count - 1) * stride + element size. The view lies inside a
    // buffer read into memory (below 2^31 bytes) and the parser keeps strides at most 252, so once
    // count is known to be below the view's length the product cannot overflow 64 bits.
    const bool fits = span.count - 1 < view.byteLength &&
                      RangeFits(accessor.byteOffset, (span.count - 1) * span.stride + element_size, view.byteLength);
    // Example: 10 elements of 12 bytes, one every 16 bytes, starting at offset 4, need 4 + 9 * 16
    // + 12 = 160 bytes of the view.
    if (!fits) {
        ExitMsgFmt(__FILE__, __LINE__,
                   "GLTF accessor {} ({} elements of {} bytes every {} bytes from offset {}) lies outside its buffer "
                   "view of {} bytes",
                   accessor_index, span.count, element_size, span.stride, accessor.byteOffset, view.byteLength);
    }
    // The view offset was checked against the buffer and the accessor's whole extent against the
    // view, so this address and every element after it lie inside the buffer's data.
    span.first = buffer.data() + view.byteOffset + accessor.byteOffset;
    return span;
}
