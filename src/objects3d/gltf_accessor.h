#pragma once

#include <cstddef>
#include <cstdint>

namespace tinygltf {
class Model;
struct Accessor;
}  // namespace tinygltf

// Where the elements of one accessor lie in its buffer. Element i starts at first + i * stride and
// holds components values of component_size bytes each.
struct AccessorSpan {
    const uint8_t* first = nullptr;
    size_t count = 0;
    size_t stride = 0;
    int components = 0;
    size_t component_size = 0;
};

// The accessor of that index; one the file does not have ends the run.
const tinygltf::Accessor& gltf_accessor(const tinygltf::Model& model, int accessor_index);

// A model file is untrusted: the accessor's view must lie inside its buffer and every element
// inside the view (64-bit arithmetic throughout), with a stride of at least one element, else the
// run ends. The component type must be a known one.
AccessorSpan locate_accessor(const tinygltf::Model& model, int accessor_index);
