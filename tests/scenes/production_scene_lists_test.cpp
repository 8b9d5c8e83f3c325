/*
 * Pins the built-in production scene lists without a GL context: the class names each production
 * lists and their order, that every entry has a factory, which production numbers have no list,
 * that no list repeats a name, and how ScopedSceneLists temporarily replaces the whole set of
 * lists. ClassNames flattens a production's list into its names, so a missing production shows up
 * as an element mismatch rather than a crash.
 */
#include "scenes/production_scene_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ClassNames(int32_t production) {
    std::vector<std::string> names;
    const ProductionSceneList* list = find_scene_list(production);
    // No list gives an empty vector, which ElementsAre reports as a size mismatch.
    if (list == nullptr) return names;
    for (const SceneListEntry& entry : list->scenes) names.push_back(entry.name);
    return names;
}

TEST(ProductionSceneListsTest, EachProductionListsItsClassesInSelectionOrder) {
    using ::testing::ElementsAre;
    EXPECT_THAT(ClassNames(0), ElementsAre("Ko22launch"));
    EXPECT_THAT(ClassNames(3), ElementsAre("LwGlowShapes", "LwBoxes", "VizizaText"));
    EXPECT_THAT(ClassNames(4), ElementsAre("LwGlowShapes", "LwBoxes", "VizizaText", "HypnoTunnel", "LwBalls"));
    EXPECT_THAT(ClassNames(5), ElementsAre("Murrel22", "LwGlowShapes", "LwBoxes", "Oscilloscope", "Modulators"));
    EXPECT_THAT(ClassNames(6), ElementsAre("CubeFormers"));
    EXPECT_THAT(ClassNames(7), ElementsAre("QXSTrain", "ImageDisplay", "TD20Text"));
    EXPECT_THAT(ClassNames(8), ElementsAre("Ko22text", "Ko22LaunchPad", "Ko22probe", "GreetSpinner", "Ko22dazozur",
                                           "Modulators", "Oscilloscope", "DiscoTiles", "HypnoTunnel"));
    EXPECT_THAT(ClassNames(9), ElementsAre("GlowBlobs", "GlowText"));
    // The selecting index of a class shared by two productions is its place in each list.
    EXPECT_EQ(ClassNames(5).at(4), "Modulators");
    // at() throws on a list that is too short, so a short list becomes a test failure rather than
    // an out-of-range read.
    EXPECT_EQ(ClassNames(8).at(5), "Modulators");
}

// The names are pinned above; what each factory makes is checked with a GL context.
TEST(ProductionSceneListsTest, TheClassesTheEngineHasComeWithAFactory) {
    // Only compares each factory with null, because building scenes needs the GL context that the
    // gl test provides.
    for (const ProductionSceneList& list : production_scene_lists()) {
        for (const SceneListEntry& entry : list.scenes) {
            EXPECT_NE(entry.factory, nullptr) << list.production << ": " << entry.name;
        }
    }
}

TEST(ProductionSceneListsTest, ProductionsOneAndTwoAndUnknownNumbersHaveNoList) {
    // 10 lies just past the highest listed production, 9, and -1 just below the lowest, 0, so a
    // lookup must not fall back to a neighbouring list.
    for (const int32_t production : {1, 2, 10, -1}) EXPECT_EQ(find_scene_list(production), nullptr) << production;
    // Eight lists: productions 0 and 3 to 9.
    EXPECT_EQ(production_scene_lists().size(), 8u);
}

TEST(ProductionSceneListsTest, NoListHoldsAClassTwice) {
    for (const ProductionSceneList& list : production_scene_lists()) {
        std::vector<std::string> names = ClassNames(list.production);
        // Sorting puts equal names next to each other, so adjacent_find returns end only when
        // every name is distinct.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << list.production;
    }
}

TEST(ProductionSceneListsTest, ScopedListsStandInForTheProductionsOwnAndNest) {
    {
        // A null factory is allowed here, since this test only looks names up and never builds a
        // scene.
        ScopedSceneLists outer({ProductionSceneList{1, {SceneListEntry{"A", nullptr}}}});
        // The scoped set replaces the built-in lists entirely rather than adding to them: the
        // built-in production 9 is not found while outer lives.
        EXPECT_EQ(find_scene_list(9), nullptr);
        EXPECT_THAT(ClassNames(1), ::testing::ElementsAre("A"));
        {
            // An empty scene list still counts as a list, so find_scene_list(2) returns non-null.
            ScopedSceneLists inner({ProductionSceneList{2, {}}});
            // The inner set hides the outer one completely, so production 1 from outer is gone
            // until inner ends.
            EXPECT_EQ(find_scene_list(1), nullptr);
            EXPECT_NE(find_scene_list(2), nullptr);
        }
        // Leaving the inner scope brings back the outer set, not the built-in lists.
        EXPECT_THAT(ClassNames(1), ::testing::ElementsAre("A"));
    }
    // Once both scopes have ended, the eight built-in lists are back and production 1 again has
    // none.
    EXPECT_EQ(production_scene_lists().size(), 8u);
    EXPECT_EQ(find_scene_list(1), nullptr);
}

}  // namespace
