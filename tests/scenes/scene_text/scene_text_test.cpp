/*
 * Checks that each production's scene list builds its text class with that class's look. Each test
 * case finds the entry by name, calls its factory, and casts the result to TextScene. It then
 * compares the look's font, line table, track table and colours, and checks that nothing is loaded
 * before the scene starts.
 */
#include "scenes/scene_text/scene_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scenes/production_scene_lists.h"

namespace {

// Each production's list builds the class it names, with its own font, tracks, lines and colours,
// and nothing loaded yet.
TEST(TextSceneTest, TheProductionListsBuildEachClassWithItsLookAndTheBaseDefaults) {
    // Productions 3 and 4 both list VizizaText and must give it the same look.
    const struct {
        int32_t production;
        const char* name;
        const TextSceneLook& look;
    } cases[] = {{3, "VizizaText", VizizaText::kLook},
                 {4, "VizizaText", VizizaText::kLook},
                 {7, "TD20Text", TD20Text::kLook},
                 {8, "Ko22text", Ko22text::kLook}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.production) + " " + c.name);
        const ProductionSceneList* list = find_scene_list(c.production);
        ASSERT_NE(list, nullptr);
        const SceneListEntry* entry = nullptr;
        for (const SceneListEntry& e : list->scenes) {
            // If a list named a class twice, the last entry would be the one tested.
            if (e.name == c.name) entry = &e;
        }
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->factory, nullptr);
        const std::unique_ptr<Scene> scene = entry->factory();
        const auto* text = dynamic_cast<const TextScene*>(scene.get());
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->GetLook().font_file, c.look.font_file);
        EXPECT_EQ(text->GetLook().lines, c.look.lines);
        // The track tables are compared by address, so the scene must refer to the class's own
        // table rather than to a table with equal contents.
        EXPECT_EQ(text->GetLook().tracks.data(), c.look.tracks.data());
        EXPECT_EQ(text->GetLook().colours, c.look.colours);
        // Before start-up, the text, music and shared framebuffer are null, the size is 0 x 0 and
        // the aspect is 16:9.
        EXPECT_EQ(text->_text, nullptr);
        EXPECT_EQ(text->_music, nullptr);
        EXPECT_EQ(text->_common_fbo, nullptr);
        EXPECT_FLOAT_EQ(text->_aspect, 16.0f / 9.0f);
        EXPECT_EQ(text->_width, 0);
        EXPECT_EQ(text->_height, 0);
    }
    // Two classes share one font file, and Ko22text uses another.
    EXPECT_STREQ(VizizaText::kLook.font_file, "data/common/fonts/GeosansLight.ttf");
    EXPECT_STREQ(TD20Text::kLook.font_file, "data/common/fonts/GeosansLight.ttf");
    EXPECT_STREQ(Ko22text::kLook.font_file, "data/common/fonts/SegUIVar.ttf");
}

}  // namespace
