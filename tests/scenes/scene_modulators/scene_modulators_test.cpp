/*
 * Checks that the scene lists of productions 5 and 8 each hold, at a fixed index, a factory that
 * builds a Modulators scene, and that a newly built one stays empty until Init: no tracks, write
 * slot 0, head beat 0 and no font.
 */
#include "scenes/scene_modulators/scene_modulators.h"

#include <gtest/gtest.h>

#include <memory>

#include "scenes/production_scene_lists.h"

namespace {

TEST(ModulatorsSceneTest, ProductionsFiveAndEightBuildItAtItsIndexEmptyUntilInit) {
    for (const auto& [production, index] : {std::pair{5, 4}, std::pair{8, 5}}) {
        const ProductionSceneList* list = find_scene_list(production);
        ASSERT_NE(list, nullptr);
        const SceneListEntry& entry = list->scenes.at(static_cast<size_t>(index));
        ASSERT_NE(entry.factory, nullptr) << production;
        const std::unique_ptr<Scene> scene = entry.factory();
        // The cast yields null when the factory builds some other Scene, and the next assertion
        // turns that into a failure.
        const auto* plot = dynamic_cast<const Modulators*>(scene.get());
        ASSERT_NE(plot, nullptr) << production;
        EXPECT_EQ(plot->_history.TrackCount(), 0u);
        EXPECT_EQ(plot->_history._write_slot, 0);
        EXPECT_EQ(plot->_history._head_beat, 0.0f);
        EXPECT_EQ(plot->_font, nullptr);
    }
}

}  // namespace
