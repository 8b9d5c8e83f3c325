/*
 * Checks, without GL, that production 7's scene list builds an ImageDisplay as its second entry.
 * The new scene must have loaded nothing: the texture carries its placeholder name and zero width,
 * and the aspect is the Scene default.
 */
#include "scenes/scene_image/scene_image.h"

#include <gtest/gtest.h>

#include <memory>

#include "scenes/production_scene_lists.h"

namespace {

// The recycling production selects its picture as scene 1.
TEST(ImageDisplayTest, TheRecyclingProductionBuildsItAsItsSecondScene) {
    // The lookup can come back null, so the test stops there and does not read through it.
    const ProductionSceneList* list = find_scene_list(7);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->scenes.size(), 1u);
    const SceneListEntry& entry = list->scenes[1];
    EXPECT_EQ(entry.name, "ImageDisplay");
    ASSERT_NE(entry.factory, nullptr);
    const std::unique_ptr<Scene> scene = entry.factory();
    const auto* image = dynamic_cast<const ImageDisplay*>(scene.get());
    ASSERT_NE(image, nullptr);
    // Nothing is loaded before Init.
    EXPECT_EQ(image->_texture.name, "Uninitialized");
    EXPECT_EQ(image->_texture.width, 0);
    // Compared exactly, because a new scene should hold the default unchanged, not a value
    // computed from it.
    EXPECT_EQ(image->_aspect, Scene::kDefaultAspect);
}

}  // namespace
