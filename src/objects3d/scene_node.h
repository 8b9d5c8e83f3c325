#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

// One node of a container's scene graph. Children and meshes are positions in the content's
// lists; more than one transform draws the subtree instanced, none hides it.
class SceneNode {
public:
    SceneNode(std::string node_name, int32_t node_index, int32_t parent_index = -1)
        : name(std::move(node_name)), index(node_index), parent(parent_index) {}

    // Scenes show or hide a node by setting both flags together.
    bool meshes_enabled = true;
    bool visible = true;
    std::string name;
    int32_t index;
    std::vector<uint32_t> children;
    std::vector<uint32_t> meshes;
    std::vector<float> morph_weights;
    int32_t parent;
    std::vector<glm::mat4> transforms{glm::mat4(1.0f)};
};
