/*
 * Checks the scene as each production list builds it, before any Init. For every LwGlowShapes
 * entry in every production, the factory must produce that class with no music, framebuffer,
 * shader or vertex data, a 16:9 aspect and a size of zero.
 */
#include "scenes/scene_lwglowshapes/scene_lwglowshapes.h"

#include <gtest/gtest.h>

#include <memory>

#include "scenes/production_scene_lists.h"

namespace {

TEST(LwGlowShapesTest, EveryProductionListingTheClassBuildsItEmptyWithTheBaseDefaults) {
    int listed = 0;
    for (const ProductionSceneList& list : production_scene_lists()) {
        for (const SceneListEntry& entry : list.scenes) {
            if (entry.name != "LwGlowShapes") continue;
            ++listed;
            ASSERT_NE(entry.factory, nullptr) << list.production;
            const std::unique_ptr<Scene> scene = entry.factory();
            // The dynamic_cast fails the test if the entry's factory builds some other scene class
            // under this name.
            auto* shapes = dynamic_cast<LwGlowShapes*>(scene.get());
            ASSERT_NE(shapes, nullptr) << list.production;
            EXPECT_EQ(shapes->_music, nullptr);
            EXPECT_EQ(shapes->_common_fbo, nullptr);
            EXPECT_FLOAT_EQ(shapes->_aspect, 16.0f / 9.0f);
            EXPECT_EQ(shapes->_width, 0);
            EXPECT_EQ(shapes->_height, 0);
            EXPECT_EQ(shapes->_shader, nullptr);
            EXPECT_TRUE(shapes->_positions.empty());
            EXPECT_TRUE(shapes->_colours.empty());
        }
    }
    // Exactly three productions list the scene.
    EXPECT_EQ(listed, 3);
}

}  // namespace
