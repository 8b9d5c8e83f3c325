#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects3d/animation_channel.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"

class Camera;
class Light;

// Everything one container holds. Entries are never removed, so the indices nodes, meshes and
// primitives keep stay valid for the container's lifetime.
struct SceneContent {
    std::vector<std::shared_ptr<Camera>> cameras;
    std::vector<std::shared_ptr<Light>> lights;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Primitive>> primitives;
    std::vector<std::unique_ptr<Mesh>> meshes;
    // Node 0 is the root, "Master node"; readers add it on first access.
    std::vector<std::shared_ptr<SceneNode>> nodes;
    std::vector<std::unique_ptr<std::vector<AnimationChannel>>> animations;
    int32_t default_material_index = -1;

    SceneContent();
    ~SceneContent();
    SceneContent(const SceneContent&) = delete;
    SceneContent& operator=(const SceneContent&) = delete;

    // Throws when the node list is not empty.
    void AddMasterNode();
    // Does not touch the parent's child list; the caller does. Returned by value (not as a reference
    // into the list), so it stays valid while the caller adds further nodes, as loaders do.
    std::shared_ptr<SceneNode> AddNode(std::string name, int32_t parent = -1);
    // The mesh itself: unlike a reference to its list entry it survives the list growing.
    Mesh& AddMesh();
    // Made as DefaultWhite on the first call, the same entry afterwards.
    std::pair<int32_t, std::shared_ptr<Material>> GetDefaultMaterial();
};
