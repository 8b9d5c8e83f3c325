/*
 * Appends entries to one container's lists and hands out each new node's and default material's
 * position in its list as its index.
 */
#include "objects3d/scene_content.h"

#include <stdexcept>
#include <utility>

#include "util/camera/camera.h"
#include "util/light/light.h"

SceneContent::SceneContent() = default;
SceneContent::~SceneContent() = default;

void SceneContent::AddMasterNode() {
    if (!nodes.empty()) throw std::runtime_error("Tried to add master node to non-empty nodes list");
    nodes.push_back(std::make_shared<SceneNode>("Master node", 0, -1));
}

std::shared_ptr<SceneNode> SceneContent::AddNode(std::string name, int32_t parent) {
    // The index is the list size before the push, so it matches the node's position: after the
    // master node, the first added node gets 1.
    nodes.push_back(std::make_shared<SceneNode>(std::move(name), static_cast<int32_t>(nodes.size()), parent));
    return nodes.back();
}

Mesh& SceneContent::AddMesh() {
    meshes.push_back(std::make_unique<Mesh>());
    return *meshes.back();
}

std::pair<int32_t, std::shared_ptr<Material>> SceneContent::GetDefaultMaterial() {
    if (default_material_index < 0) {
        // With three materials already loaded, the default material becomes index 3, and later
        // calls return that same entry.
        default_material_index = static_cast<int32_t>(materials.size());
        materials.push_back(std::make_shared<Material>(DefaultWhite));
    }
    return {default_material_index, materials[static_cast<size_t>(default_material_index)]};
}
