#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "objects3d/shader_feature.h"

class ShaderProgram;

// Generated programs by shader key. The key is a hash, so each program keeps the exact feature set
// and light count it was made for, and a lookup only answers with a program that matches both:
// two sets that happen to share a key get a program each instead of one drawing with the other's.
class RenderContextShaderCache {
public:
    RenderContextShaderCache() = default;
    ~RenderContextShaderCache();
    RenderContextShaderCache(const RenderContextShaderCache&) = delete;
    RenderContextShaderCache& operator=(const RenderContextShaderCache&) = delete;

    // Null when no program of exactly this set and light count is stored under the key.
    ShaderProgram* Find(uint64_t key, const ShaderFeatureSet& features, uint32_t light_count) const;
    // Stores the program (which may be null only in tests of the cache itself) and returns it.
    ShaderProgram* Insert(uint64_t key, const ShaderFeatureSet& features, uint32_t light_count,
                          std::unique_ptr<ShaderProgram> program);
    // Number of programs held.
    size_t Size() const;

private:
    struct Entry {
        std::bitset<kShaderFeatureCount> features;
        uint32_t light_count = 0;
        std::unique_ptr<ShaderProgram> program;
    };
    std::unordered_map<uint64_t, std::vector<Entry>> _entries;
};
