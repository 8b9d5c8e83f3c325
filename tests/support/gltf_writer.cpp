/*
 * Builds glTF 2.0 documents in memory: data is appended to one binary string through views and
 * accessors, and the JSON grows through Append. Output copies the JSON, adds the buffer entry, and
 * writes either GLB chunks or text with a data URI or an external URI.
 */
#include "support/gltf_writer.h"

#include <cstring>

namespace {

// Writes the value in host byte order through memcpy.
void AppendUint32(std::string& out, uint32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

}  // namespace

GltfWriter::GltfWriter() { json["asset"] = {{"version", "2.0"}}; }

int GltfWriter::Append(const std::string& list, nlohmann::json object) {
    // push_back on a missing key first creates the array, so the first object in any list gets
    // index 0.
    json[list].push_back(std::move(object));
    return static_cast<int>(json[list].size()) - 1;
}

int GltfWriter::AddView(const std::string& bytes, int stride) {
    // The view starts at the buffer's current end. Example: after 6 bytes have been added, the
    // next view has byteOffset 8.
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", _bin.size()}, {"byteLength", bytes.size()}};
    if (stride != 0) view["byteStride"] = stride;
    _bin += bytes;
    while (_bin.size() % 4 != 0) _bin += '\0';
    return Append("bufferViews", std::move(view));
}

int GltfWriter::AddAccessor(int view, int component_type, size_t count, const std::string& type, size_t offset) {
    nlohmann::json accessor = {
        {"bufferView", view}, {"componentType", component_type}, {"count", count}, {"type", type}};
    // A zero offset is left out, so the field appears only when it is set.
    if (offset != 0) accessor["byteOffset"] = offset;
    return Append("accessors", std::move(accessor));
}

int GltfWriter::AddFloats(const std::vector<float>& values, const std::string& type) {
    // Any type other than the four listed counts as 16 components. Example: 9 floats as "VEC3"
    // give count 3.
    const size_t components = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 16;
    return AddAccessor(AddView(RawBytes(values)), 5126, values.size() / components, type);
}

int GltfWriter::AddIndices8(const std::vector<uint8_t>& indices) {
    return AddAccessor(AddView(RawBytes(indices)), 5121, indices.size(), "SCALAR");
}

int GltfWriter::AddIndices16(const std::vector<uint16_t>& indices) {
    return AddAccessor(AddView(RawBytes(indices)), 5123, indices.size(), "SCALAR");
}

int GltfWriter::AddIndices32(const std::vector<uint32_t>& indices) {
    return AddAccessor(AddView(RawBytes(indices)), 5125, indices.size(), "SCALAR");
}

nlohmann::json GltfWriter::WithBuffer(const nlohmann::json& buffer) const {
    nlohmann::json document = json;
    // The buffer entry is added only when data exists, so a model without data has no "buffers"
    // list; it goes into a copy, leaving json unchanged.
    if (!_bin.empty()) document["buffers"] = nlohmann::json::array({buffer});
    return document;
}

std::string GltfWriter::GlbFile(const nlohmann::json& document, const std::string& bin) {
    std::string text = document.dump();
    while (text.size() % 4 != 0) text += ' ';
    std::string out = "glTF";
    AppendUint32(out, 2);
    // Total length: a 12-byte header, 8 bytes of chunk header plus the JSON, and 8 bytes plus the
    // data when a BIN chunk follows. Example: 32 bytes of JSON and 8 of data give 68.
    AppendUint32(out, static_cast<uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size())));
    AppendUint32(out, static_cast<uint32_t>(text.size()));
    AppendUint32(out, 0x4E4F534A);
    out += text;
    if (!bin.empty()) {
        AppendUint32(out, static_cast<uint32_t>(bin.size()));
        AppendUint32(out, 0x004E4942);
        out += bin;
    }
    return out;
}

std::string GltfWriter::Glb() const { return GlbFile(WithBuffer({{"byteLength", _bin.size()}}), _bin); }

std::string GltfWriter::GlbWithBufferUri(const std::string& uri) const {
    // An empty bin leaves out the BIN chunk, while byteLength still reports the data's size.
    return GlbFile(WithBuffer({{"byteLength", _bin.size()}, {"uri", uri}}), "");
}

std::string GltfWriter::Gltf() const {
    // Indented by one space per level.
    return WithBuffer({{"byteLength", _bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(_bin)}})
        .dump(1);
}

std::string GltfWriter::GltfWithBufferUri(const std::string& uri) const {
    return WithBuffer({{"byteLength", _bin.size()}, {"uri", uri}}).dump(1);
}

// Node "Cube" points at mesh 0 and the scene at node 0, both correct because each is the first in
// its list.
GltfWriter TriangleModel() {
    GltfWriter model;
    const int positions = model.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int indices = model.AddIndices16({0, 1, 2});
    model.Append("materials", {{"name", "Red"}});
    model.Append("meshes", {{"name", "Tri"},
                            {"primitives",
                             {{{"attributes", {{"POSITION", positions}}}, {"indices", indices}, {"material", 0}}}}});
    model.Append("nodes", {{"name", "Cube"}, {"mesh", 0}});
    model.Append("scenes", {{"nodes", {0}}});
    return model;
}

std::string Base64(const std::string& bytes) {
    static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Encodes whole 3-byte groups into 4 digits each; i stops at the leftover bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    // One leftover byte gives 2 digits and "=="; two give 3 digits and "=". Example: 5 bytes give
    // 4 digits from the first three, then 3 digits and "=".
    if (i + 1 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return out;
}
