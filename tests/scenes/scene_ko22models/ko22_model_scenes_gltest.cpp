// What the three model scenes share: how the production builds them and how they follow the size
// they are drawn at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ko22_test_models.h"
#include "ko22models_gl_fixture.h"
#include "scenes/production_scene_lists.h"

namespace {

using Ko22ModelSceneGlTest = Ko22ModelsGlTest<Ko22dazozur>;

// Returns false on a name mismatch or a null factory without calling it. at throws for an index
// past the list's end.
template <typename S>
bool BuildsAs(const ProductionSceneList& list, size_t index, const std::string& name) {
    const SceneListEntry& entry = list.scenes.at(index);
    if (entry.name != name || entry.factory == nullptr) return false;
    return dynamic_cast<S*>(entry.factory().get()) != nullptr;
}

TEST_F(Ko22ModelSceneGlTest, ProductionEightBuildsTheThreeScenesAtTheirPlaces) {
    // Production list 8 holds the three scenes at positions 1, 2 and 4.
    const ProductionSceneList* list = find_scene_list(8);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(BuildsAs<Ko22LaunchPad>(*list, 1, "Ko22LaunchPad"));
    EXPECT_TRUE(BuildsAs<Ko22probe>(*list, 2, "Ko22probe"));
    EXPECT_TRUE(BuildsAs<Ko22dazozur>(*list, 4, "Ko22dazozur"));
}

TEST_F(Ko22ModelSceneGlTest, ReshapeSizesTheContainerAndItsLightAtTheScenesAspect) {
    // The fixture builds a Ko22dazozur, so its saucer must be written before Build.
    ko22_test_models::WriteSaucer(_dir);
    Build();
    // The content's aspect comes from _aspect as set beforehand, 21/9, not from 200 / 100 = 2,
    // while its width and height follow Reshape.
    _scene->_aspect = 21.0f / 9.0f;
    _scene->Reshape(200, 100);
    EXPECT_EQ(_scene->_width, 200);
    EXPECT_EQ(Content()._width, 200);
    EXPECT_EQ(Content()._height, 100);
    EXPECT_FLOAT_EQ(Content()._aspect, 21.0f / 9.0f);
}

}  // namespace
