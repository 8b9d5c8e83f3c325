/*
 * Checks that every production's scene list names its classes in order and that each entry's
 * factory builds an object of exactly the named class. The fixture gives the test a GL context and
 * a scratch working folder with the data folder linked in, because some scene constructors load
 * shaders from it. For each production the test first creates that production's run settings. It
 * then looks up the list, compares the names position by position, calls each factory once and
 * compares the dynamic type of what it built with the expected class.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "scenes/production_scene_lists.h"
#include "scenes/scene_box_grid/scene_box_grid.h"
#include "scenes/scene_cubeformers/scene_cubeformers.h"
#include "scenes/scene_discotiles/scene_discotiles.h"
#include "scenes/scene_glowblobs/scene_glowblobs.h"
#include "scenes/scene_glowtext/scene_glowtext.h"
#include "scenes/scene_greetspinner/scene_greetspinner.h"
#include "scenes/scene_hypnotunnel/scene_hypnotunnel.h"
#include "scenes/scene_image/scene_image.h"
#include "scenes/scene_ko22launch/scene_ko22launch.h"
#include "scenes/scene_ko22models/ko22_dazozur.h"
#include "scenes/scene_ko22models/ko22_launch_pad.h"
#include "scenes/scene_ko22models/ko22_probe.h"
#include "scenes/scene_lwballs/scene_lwballs.h"
#include "scenes/scene_lwglowshapes/scene_lwglowshapes.h"
#include "scenes/scene_modulators/scene_modulators.h"
#include "scenes/scene_oscilloscope/scene_oscilloscope.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_text/scene_text.h"
#include "support/gl_fixture.h"
#include "support/linked_assets.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"

namespace {

// The exact class, not a base that several listed classes share.
template <typename SceneClass>
bool Is(const Scene& scene) {
    // typeid of a reference to a polymorphic object yields its dynamic type, so a scene whose
    // class derives from SceneClass does not match here.
    return typeid(scene) == typeid(SceneClass);
}

// The name expected at one place in a list, paired with a check on the class the factory at that
// place must build; made points at an Is instantiation.
struct ListedClass {
    std::string name;
    bool (*made)(const Scene&);
};

// Some scenes load shaders as they are constructed: the data folder is where they look.
class ProductionSceneListsGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Only the data folder is linked into the scratch working folder, so scene constructors
        // that load shaders by a relative path find them there.
        LinkAssetFolders(_dir.Path(), {"data"});
    }

    // SetUp reads this folder's path, so the folder must exist before SetUp runs; member
    // construction ensures that.
    ScopedWorkDir _dir;
    ScopedLooseAssets _loose;
};

TEST_F(ProductionSceneListsGlTest, EachListedClassHasAFactoryThatMakesThatClass) {
    // Productions 1 and 2 have no list and are absent here. Order inside each list is the
    // selection order, so a name in the wrong place fails even when the set of names matches.
    const std::vector<std::pair<int32_t, std::vector<ListedClass>>> lists = {
        {0, {{"Ko22launch", &Is<Ko22launch>}}},
        {3, {{"LwGlowShapes", &Is<LwGlowShapes>}, {"LwBoxes", &Is<LwBoxes>}, {"VizizaText", &Is<VizizaText>}}},
        {4,
         {{"LwGlowShapes", &Is<LwGlowShapes>},
          {"LwBoxes", &Is<LwBoxes>},
          {"VizizaText", &Is<VizizaText>},
          {"HypnoTunnel", &Is<HypnoTunnel>},
          {"LwBalls", &Is<LwBalls>}}},
        {5,
         {{"Murrel22", &Is<Murrel22>},
          {"LwGlowShapes", &Is<LwGlowShapes>},
          {"LwBoxes", &Is<LwBoxes>},
          {"Oscilloscope", &Is<Oscilloscope>},
          {"Modulators", &Is<Modulators>}}},
        {6, {{"CubeFormers", &Is<CubeFormers>}}},
        {7, {{"QXSTrain", &Is<QXSTrain>}, {"ImageDisplay", &Is<ImageDisplay>}, {"TD20Text", &Is<TD20Text>}}},
        {8,
         {{"Ko22text", &Is<Ko22text>},
          {"Ko22LaunchPad", &Is<Ko22LaunchPad>},
          {"Ko22probe", &Is<Ko22probe>},
          {"GreetSpinner", &Is<GreetSpinner>},
          {"Ko22dazozur", &Is<Ko22dazozur>},
          {"Modulators", &Is<Modulators>},
          {"Oscilloscope", &Is<Oscilloscope>},
          {"DiscoTiles", &Is<DiscoTiles>},
          {"HypnoTunnel", &Is<HypnoTunnel>}}},
        {9, {{"GlowBlobs", &Is<GlowBlobs>}, {"GlowText", &Is<GlowText>}}},
    };
    for (const auto& [production, classes] : lists) {
        // The manager builds a production's scenes under that production's settings.
        CreateRunSettings(production, 0);
        const ProductionSceneList* list = find_scene_list(production);
        ASSERT_NE(list, nullptr) << production;
        // ASSERT rather than EXPECT: on a length mismatch the index loop below would read past the
        // end of one of the two vectors.
        ASSERT_EQ(list->scenes.size(), classes.size()) << production;
        for (size_t i = 0; i < classes.size(); ++i) {
            const SceneListEntry& entry = list->scenes[i];
            EXPECT_EQ(entry.name, classes[i].name) << production << " at " << i;
            ASSERT_NE(entry.factory, nullptr) << production << ": " << entry.name;
            // Each factory is called once, and the unique_ptr destroys the scene before the next
            // entry is built, so only one scene exists at a time.
            const std::unique_ptr<Scene> scene = entry.factory();
            ASSERT_NE(scene, nullptr) << production << ": " << entry.name;
            // On failure the message adds the implementation-specific name of the type that was
            // actually built.
            EXPECT_TRUE(classes[i].made(*scene))
                << production << ": " << entry.name << " made " << typeid(*scene).name();
        }
    }
}

}  // namespace
