#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenes/scene.h"

// Makes a new, default-constructed scene of one class.
using SceneFactory = std::unique_ptr<Scene> (*)();

template <typename SceneClass>
std::unique_ptr<Scene> make_scene() {
    return std::make_unique<SceneClass>();
}

// One entry of a production's list: the class name and its factory (none while the class is not
// part of the engine yet).
struct SceneListEntry {
    std::string name;
    SceneFactory factory = nullptr;
};

struct ProductionSceneList {
    int32_t production = 0;
    std::vector<SceneListEntry> scenes;
};

// The lists in force: the productions' own, or those a ScopedSceneLists put in their place.
const std::vector<ProductionSceneList>& production_scene_lists();
// The list of one production, or null when the production has none.
const ProductionSceneList* find_scene_list(int32_t production);

// Puts other lists in place of the productions' own for its lifetime (tests and tools that build
// a scene manager without a production's scenes).
class ScopedSceneLists {
public:
    explicit ScopedSceneLists(std::vector<ProductionSceneList> lists);
    ~ScopedSceneLists();
    ScopedSceneLists(const ScopedSceneLists&) = delete;
    ScopedSceneLists& operator=(const ScopedSceneLists&) = delete;

private:
    std::vector<ProductionSceneList> _lists;
    const std::vector<ProductionSceneList>* _previous;
};
