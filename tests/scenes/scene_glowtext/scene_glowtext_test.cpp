/*
 * Checks two parts of the glow-text scene that need no GL context. glowtext_lines maps a scene
 * number to its two text lines: numbers 0 to 2 have their own pair, and every other number,
 * including the int32 extremes, gets the placeholder pair. The factory must return a GlowText with
 * the base scene defaults and no loaded resources.
 */
#include "scenes/scene_glowtext/scene_glowtext.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(GlowTextLinesTest, EachSceneNumberHasItsPairAndEveryOtherOneThePlaceholder) {
    struct Case {
        int32_t scene;
        std::string line1;
        std::string line2;
    };
    // INT_MIN and INT_MAX show that the lookup handles the full int32 range, not only small
    // numbers.
    const Case cases[] = {
        {0, "Go Live", "Go Live"},
        {1, "Fuck It", "Fuck It"},
        {2, "Something else", "Entirely"},
        {3, "Placeholder text", "is placeholding"},
        {-1, "Placeholder text", "is placeholding"},
        {-2, "Placeholder text", "is placeholding"},
        {INT_MIN, "Placeholder text", "is placeholding"},
        {INT_MAX, "Placeholder text", "is placeholding"},
    };
    for (const Case& c : cases) {
        const GlowTextLines lines = glowtext_lines(c.scene);
        EXPECT_EQ(lines.line1, c.line1) << c.scene;
        EXPECT_EQ(lines.line2, c.line2) << c.scene;
    }
}

TEST(GlowTextTest, TheFactoryBuildsAnEmptySceneWithTheBaseDefaults) {
    const std::unique_ptr<Scene> scene = GlowText::Create();
    // Create returns a Scene pointer; the cast checks that the object is really a GlowText.
    auto* text = dynamic_cast<GlowText*>(scene.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->_music, nullptr);
    EXPECT_EQ(text->_common_fbo, nullptr);
    EXPECT_FLOAT_EQ(text->_aspect, 16.0f / 9.0f);
    EXPECT_EQ(text->_width, 0);
    EXPECT_EQ(text->_height, 0);
    EXPECT_TRUE(text->_fonts.empty());
    EXPECT_TRUE(text->_fbos.empty());
    EXPECT_EQ(text->_text_shader, nullptr);
    EXPECT_EQ(text->_glow_shader, nullptr);
    EXPECT_EQ(text->_material_texture.name, "Uninitialized");
    EXPECT_EQ(text->_material_texture.wrap, static_cast<GLenum>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(text->_material_texture.minFilter, static_cast<GLenum>(GL_LINEAR));
    EXPECT_EQ(text->_material_texture.magFilter, static_cast<GLenum>(GL_LINEAR));
    // Id 0 means no GL texture has been created yet.
    EXPECT_EQ(text->_material_texture.GetId(), 0u);
}

}  // namespace
