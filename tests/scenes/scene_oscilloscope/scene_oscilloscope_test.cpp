/*
 * Checks that productions 5 and 8 each hold, at a fixed index of their scene list, a factory that
 * builds an Oscilloscope scene, and that a newly built one has no effect yet, since only Init
 * creates it.
 */
#include "scenes/scene_oscilloscope/scene_oscilloscope.h"

#include <gtest/gtest.h>

#include <memory>

#include "scenes/production_scene_lists.h"

namespace {

TEST(OscilloscopeSceneTest, ProductionsFiveAndEightBuildItAtItsIndexWithoutAnEffectBeforeInit) {
    for (const auto& [production, index] : {std::pair{5, 3}, std::pair{8, 6}}) {
        const ProductionSceneList* list = find_scene_list(production);
        ASSERT_NE(list, nullptr);
        const SceneListEntry& entry = list->scenes.at(static_cast<size_t>(index));
        ASSERT_NE(entry.factory, nullptr) << production;
        const std::unique_ptr<Scene> scene = entry.factory();
        const auto* scope = dynamic_cast<const Oscilloscope*>(scene.get());
        ASSERT_NE(scope, nullptr) << production;
        EXPECT_EQ(scope->_effect, nullptr);
    }
}

}  // namespace
