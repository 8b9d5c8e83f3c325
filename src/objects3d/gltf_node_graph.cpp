/*
 * Checks that the file's nodes form a forest in two passes. The first records each child's single
 * parent and ends the run on a child index outside the file or on a second parent. The second pass
 * follows each node's parent chain, marking nodes as it goes, so that no node is walked twice
 * across the whole pass.
 */
#include "objects3d/gltf_node_graph.h"

#include <cstdint>
#include <vector>

#include "objects3d/gltf_parser.h"
#include "util/exit/exit.h"

void check_node_forest(const tinygltf::Model& model) {
    const size_t count = model.nodes.size();
    std::vector<int64_t> parent(count, -1);
    for (size_t i = 0; i < count; ++i) {
        for (const int child : model.nodes[i].children) {
            if (child < 0 || static_cast<size_t>(child) >= count) {
                ExitMsgFmt(__FILE__, __LINE__, "GLTF node {} names child {}, but the file has {} nodes", i, child,
                           count);
            }
            const auto c = static_cast<size_t>(child);
            // Entries start at -1, so any value at or above zero means an earlier node already
            // claimed this child.
            if (parent[c] >= 0) {
                ExitMsgFmt(__FILE__, __LINE__, "GLTF node {} is a child of both node {} and node {}", c, parent[c], i);
            }
            parent[c] = static_cast<int64_t>(i);
        }
    }
    // With one parent each, a node belongs to a tree exactly when its chain of parents ends; a
    // chain that meets itself is a cycle.
    enum : uint8_t { kUnknown, kOnPath, kRooted };
    std::vector<uint8_t> state(count, kUnknown);
    std::vector<size_t> path;
    for (size_t i = 0; i < count; ++i) {
        path.clear();
        int64_t node = static_cast<int64_t>(i);
        // The walk stops at a root (-1), or at a node that is either known to reach a root or
        // marked on this same walk.
        while (node >= 0 && state[static_cast<size_t>(node)] == kUnknown) {
            state[static_cast<size_t>(node)] = kOnPath;
            path.push_back(static_cast<size_t>(node));
            node = parent[static_cast<size_t>(node)];
        }
        // A finished walk always marks its whole path rooted, so a node still marked on-path
        // belongs to this walk and the chain has looped. For example, with parent[0]=1 and
        // parent[1]=0, the walk from 0 marks 0 and 1, then reaches 0 again.
        if (node >= 0 && state[static_cast<size_t>(node)] == kOnPath) {
            ExitMsgFmt(__FILE__, __LINE__, "GLTF node {} is its own ancestor", node);
        }
        // Later walks stop as soon as they meet these nodes, which keeps the whole pass linear in
        // the node count.
        for (const size_t on_path : path) state[on_path] = kRooted;
    }
}
