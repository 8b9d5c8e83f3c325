#pragma once

#include <memory>
#include <utility>
#include <vector>

// Allocates like std::allocator, but growing a list without a value leaves the new elements
// unset instead of zeroing them: a list about to be filled from a file is not cleared first.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    using std::allocator<T>::allocator;

    template <typename U>
    void construct(U* place) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// A primitive's vertex stream or index list. resize(n) leaves new elements unset: whoever grows a
// list this way writes every element it adds.
template <typename T>
using VertexList = std::vector<T, DefaultInitAllocator<T>>;
