#include "objects3d/gltf_accessor_copy.h"

#include <algorithm>
#include <cstring>
#include <span>


namespace {

// Elements lying kKept floats apart in the output are gathered with a copy of known size.
template <size_t kKept>
void GatherFloats(const AccessorSpan& span, float* out) {
    for (size_t i = 0; i < span.count; ++i) {
        std::memcpy(out + i * kKept, span.first + i * span.stride, kKept * sizeof(float));
    }
}

// Four-float elements narrowed to three: each element is moved whole, its fourth float to be
// overwritten by the next element's first; the last one goes without it.
void GatherThreeOfFour(const AccessorSpan& span, float* out) {
    const size_t last = span.count - 1;
    for (size_t i = 0; i < last; ++i) std::memcpy(out + i * 3, span.first + i * span.stride, 4 * sizeof(float));
    std::memcpy(out + last * 3, span.first + last * span.stride, 3 * sizeof(float));
}

// Whether any value is limit or more. The eight lanes of a block are compared side by side, which
// the compiler turns into vector compares (a scan with std::max_element goes one value at a time).
bool AnyAtLeast(std::span<const uint32_t> values, uint32_t limit) {
    uint32_t over[8] = {};
    size_t i = 0;
    for (; i + 8 <= values.size(); i += 8) {
        for (size_t lane = 0; lane < 8; ++lane) over[lane] |= values[i + lane] >= limit ? 1u : 0u;
    }
    uint32_t any = 0;
    for (const uint32_t lane : over) any |= lane;
    for (; i < values.size(); ++i) any |= values[i] >= limit ? 1u : 0u;
    return any != 0;
}

// How many indices are scanned and copied at a time: 256 KiB, well inside the second-level cache.
constexpr size_t kIndexBlock = 65536;

}  // namespace

template <typename List>
List copy_float_accessor(const AccessorSpan& span, size_t kept) {
    List values;
    if (span.count == 0) return values;
    const size_t total = span.count * kept;
    values.resize(total);
    if (span.component_size == sizeof(double)) {
        for (size_t i = 0; i < span.count; ++i) {
            for (size_t c = 0; c < kept; ++c) {
                double value = 0.0;
                std::memcpy(&value, span.first + i * span.stride + c * sizeof(double), sizeof(double));
                values[i * kept + c] = static_cast<float>(value);
            }
        }
        return values;
    }
    // A view of floats without gaps is one copy; interleaved views, and tangents that drop their
    // fourth component, are gathered element by element.
    const size_t element_size = kept * sizeof(float);
    if (span.stride == element_size) {
        std::memcpy(values.data(), span.first, total * sizeof(float));
        return values;
    }
    if (kept == 3 && span.components == 4) {
        GatherThreeOfFour(span, values.data());
        return values;
    }
    switch (kept) {
        case 1:
            GatherFloats<1>(span, values.data());
            break;
        case 2:
            GatherFloats<2>(span, values.data());
            break;
        case 3:
            GatherFloats<3>(span, values.data());
            break;
        case 4:
            GatherFloats<4>(span, values.data());
            break;
        default:
            for (size_t i = 0; i < span.count; ++i) {
                std::memcpy(&values[i * kept], span.first + i * span.stride, element_size);
            }
    }
    return values;
}

template VertexList<float> copy_float_accessor<VertexList<float>>(const AccessorSpan& span, size_t kept);
template std::vector<float> copy_float_accessor<std::vector<float>>(const AccessorSpan& span, size_t kept);

IndexCopy copy_index_accessor(const AccessorSpan& span, size_t vertices) {
    const auto components = static_cast<size_t>(span.components);
    const size_t total = span.count * components;
    // Past 2^32 - 1 vertices every 32-bit index is in range.
    const bool bounded = vertices <= UINT32_MAX;
    const auto limit = static_cast<uint32_t>(bounded ? vertices : 0);
    IndexCopy indices;
    VertexList<uint32_t>& values = indices.values;
    values.resize(total);
    if (span.component_size == 4 && span.stride == 4 * components &&
        reinterpret_cast<uintptr_t>(span.first) % alignof(uint32_t) == 0) {
        // Scanned and copied a block at a time: the scan's compares overlap the block's way in
        // from memory, and the copy finds it in the cache.
        const std::span<const uint32_t> all(reinterpret_cast<const uint32_t*>(span.first), total);
        for (size_t done = 0; done < total; done += kIndexBlock) {
            const std::span<const uint32_t> block = all.subspan(done, std::min(kIndexBlock, total - done));
            if (bounded && AnyAtLeast(block, limit)) indices.out_of_range = true;
            std::memcpy(values.data() + done, block.data(), block.size_bytes());
        }
        return indices;
    }
    auto widen = [&]<typename T>(T) {
        for (size_t i = 0; i < span.count; ++i) {
            for (size_t c = 0; c < components; ++c) {
                T value;
                std::memcpy(&value, span.first + i * span.stride + c * sizeof(T), sizeof(T));
                values[i * components + c] = value;
            }
        }
    };
    if (span.component_size == 1) {
        widen(uint8_t{});
    } else if (span.component_size == 2) {
        widen(uint16_t{});
    } else {
        widen(uint32_t{});
    }
    indices.out_of_range = bounded && AnyAtLeast(values, limit);
    return indices;
}
