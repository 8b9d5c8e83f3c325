#pragma once

namespace tinygltf {
class Model;
}

// The file's nodes must form a forest before any of them is added: every child index names one of
// the file's nodes, no node has two parents and none is its own ancestor. Anything else ends the
// run, since drawing walks the children recursively.
void check_node_forest(const tinygltf::Model& model);
