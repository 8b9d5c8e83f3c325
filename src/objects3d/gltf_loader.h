#pragma once

#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "objects3d/gltf_accessor.h"
#include "objects3d/scene_content.h"

class GltfVertexCopies;
class Texture;

namespace tinygltf {
class Model;
struct Parameter;
}  // namespace tinygltf

// Makes the texture of a model image: name, four 8-bit components per pixel (eight bytes for
// 16-bit images), width, height.
using GltfTextureMaker = std::function<std::shared_ptr<Texture>(
    const std::string& name, std::span<const uint8_t> pixels, int components, int width, int height)>;

// The GL texture a model image becomes: mipmapped, repeating.
std::shared_ptr<Texture> make_gltf_texture(const std::string& name, std::span<const uint8_t> pixels, int components,
                                           int width, int height);

// Reads one glTF file (".gltf" or ".glb") through the data file and appends its materials,
// meshes, primitives, nodes and animations to the content, every index rebased onto what the
// content already held. Anything it does not understand ends the run. Does all its work in the
// constructor; the parsed model goes with it.
class GLTF_Loader {
public:
    // With wrap, all of the file's nodes go under one extra node named after the file's stem.
    GLTF_Loader(const std::string& file_name, SceneContent& content, bool wrap,
                GltfTextureMaker texture_maker = make_gltf_texture);
    GLTF_Loader(const GLTF_Loader&) = delete;
    GLTF_Loader& operator=(const GLTF_Loader&) = delete;

    // "translation" 0, "rotation" 1, "scale" 2, "weights" 3; any other path ends the run.
    static int32_t get_target_path(const std::string& path);

private:
    void Load(bool wrap);
    void Parse(tinygltf::Model& model, std::span<const char> bytes, const std::string& extension);
    void get_materials(const tinygltf::Model& model);
    // Makes the meshes and primitives and checks their accessors; the vertex data is listed in
    // copies, for the caller to copy.
    void get_objects(const tinygltf::Model& model, GltfVertexCopies& copies);
    // Ends the run for nodes get_nodes could not place: a child or mesh the file does not have,
    // a node in two places or in a cycle, a transform of the wrong length.
    static void check_nodes(const tinygltf::Model& model);
    // Checked nodes only: it may run beside get_objects, on another thread.
    void get_nodes(const tinygltf::Model& model, bool wrap);
    void get_animations(const tinygltf::Model& model);
    std::shared_ptr<Texture> get_texture(const tinygltf::Model& model, const std::string& fallback_name,
                                         const tinygltf::Parameter& reference);
    std::pair<std::vector<float>, int32_t> get_float_accessor(const tinygltf::Model& model, int accessor);
    // Where an index accessor's values lie; a sparse one, or one of floats, ends the run.
    AccessorSpan locate_index_accessor(const tinygltf::Model& model, int accessor);
    // A node named after the candidate, numbered when the name is taken, added to the content.
    std::shared_ptr<SceneNode> add_unique_node(const std::string& candidate, int32_t parent);
    glm::mat4 NodeTransform(const tinygltf::Model& model, size_t node) const;

    std::string _file;
    int32_t _mesh_base = 0;
    int32_t _material_base = 0;
    // Content index of the file's first node.
    size_t _node_offset = 0;
    SceneContent& _content;
    GltfTextureMaker _texture_maker;
    // Every node name of the content, so that unique names need no scan per node: views of the
    // nodes' own names, which stay as they are while a file's nodes are added.
    std::unordered_set<std::string_view> _node_names;
    // Per candidate name, the last counter add_unique_node gave it.
    std::unordered_map<std::string, int> _name_counters;
};
