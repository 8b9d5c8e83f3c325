#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Small glTF models made in memory for loader tests. The JSON document is open for a test to
// change; data added through the writer go into one binary buffer, each in a view of its own.
class GltfWriter {
public:
    GltfWriter();

    // Appends the bytes (4-byte aligned) as a buffer view; returns the view's index.
    int AddView(const std::string& bytes, int stride = 0);
    int AddAccessor(int view, int component_type, size_t count, const std::string& type, size_t offset = 0);
    // A tightly packed accessor of floats of that type ("SCALAR", "VEC2" ...).
    int AddFloats(const std::vector<float>& values, const std::string& type);
    int AddIndices8(const std::vector<uint8_t>& indices);
    int AddIndices16(const std::vector<uint16_t>& indices);
    int AddIndices32(const std::vector<uint32_t>& indices);
    // Appends a JSON object to a top-level list; returns its index.
    int Append(const std::string& list, nlohmann::json object);

    // ".glb": header, JSON chunk, BIN chunk when there are data.
    std::string Glb() const;
    // ".glb" without a BIN chunk, naming the buffer by that URI.
    std::string GlbWithBufferUri(const std::string& uri) const;
    // ".gltf" with the buffer inline as a base64 data URI.
    std::string Gltf() const;
    // ".gltf" naming the buffer by that URI; Bin() is the file to put there.
    std::string GltfWithBufferUri(const std::string& uri) const;
    const std::string& Bin() const { return _bin; }

    nlohmann::json json;

private:
    nlohmann::json WithBuffer(const nlohmann::json& buffer) const;
    static std::string GlbFile(const nlohmann::json& document, const std::string& bin);

    std::string _bin;
};

// One triangle: material "Red", mesh "Tri" (POSITION and 16-bit indices 0, 1, 2), node "Cube" with
// the mesh, one scene.
GltfWriter TriangleModel();

// The bytes of the values, as a buffer holds them.
template <typename T>
std::string RawBytes(const std::vector<T>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

std::string Base64(const std::string& bytes);
