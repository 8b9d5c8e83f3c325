/*
 * Stores programs in buckets by hash key. Find scans a bucket for an entry with the same feature
 * bits and light count, Insert appends to a bucket, and Size counts entries across all buckets.
 */
#include "objects3d/render_context_shader_cache.h"

#include <utility>

#include "util/shaderprogram/shaderprogram.h"

RenderContextShaderCache::~RenderContextShaderCache() = default;

ShaderProgram* RenderContextShaderCache::Find(uint64_t key, const ShaderFeatureSet& features,
                                              uint32_t light_count) const {
    const auto found = _entries.find(key);
    if (found == _entries.end()) return nullptr;
    const std::bitset<kShaderFeatureCount> bits = features.Bits();
    for (const Entry& entry : found->second) {
        if (entry.features == bits && entry.light_count == light_count) return entry.program.get();
    }
    return nullptr;
}

ShaderProgram* RenderContextShaderCache::Insert(uint64_t key, const ShaderFeatureSet& features, uint32_t light_count,
                                                std::unique_ptr<ShaderProgram> program) {
    // operator[] creates the bucket on first use. Nothing checks for an existing match, so
    // inserting the same set and light count twice adds a second entry that Find never reaches.
    std::vector<Entry>& entries = _entries[key];
    entries.push_back(Entry{features.Bits(), light_count, std::move(program)});
    return entries.back().program.get();
}

size_t RenderContextShaderCache::Size() const {
    size_t size = 0;
    for (const auto& [key, entries] : _entries) size += entries.size();
    return size;
}
