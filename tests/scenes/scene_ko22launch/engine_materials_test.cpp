/*
 * Tests the launch scene's material helpers on plain Material values without GL. The styling calls
 * name a flame or a smoke material from a number and make it blended and unlit. show_flame
 * switches colours and textures by whether the flame is lit. feed_smoke uses one texture for both
 * colour and glow. The textures are default-built shared pointers and are compared by identity, so
 * no image is ever loaded.
 */
#include "scenes/scene_ko22launch/engine_materials.h"

#include <gtest/gtest.h>

#include <memory>

#include "objects3d/material.h"
#include "util/texture/texture.h"

namespace {

using namespace ko22launch;

TEST(EngineMaterialsTest, FlamesAndSmokeAreUnlitBlendedAndNamedByTheirNumber) {
    // Starting from DefaultWhite shows the fields that the styling sets, not ones it inherits.
    Material flame(DefaultWhite);
    style_flame_material(flame, 8);
    EXPECT_EQ(flame.name, "Flame material 8");
    EXPECT_EQ(flame.emissive_color, glm::vec3(1.0f));
    EXPECT_EQ(flame.alpha_mode, AlphaMode::BLEND);
    EXPECT_TRUE(flame.unlit);

    // Whatever it held before, smoke is white.
    Material smoke(DefaultRed);
    style_smoke_material(smoke, 3);
    EXPECT_EQ(smoke.name, "Main Rocket Smoke 3");
    EXPECT_EQ(smoke.base_color, glm::vec4(1.0f));
    EXPECT_EQ(smoke.alpha_mode, AlphaMode::BLEND);
    EXPECT_TRUE(smoke.unlit);
}

// When lit, the base and emission become white and the new textures are taken. When unlit, both
// colours go to black, but the textures already set stay, even though null is passed in.
TEST(EngineMaterialsTest, ALitFlameShowsBothFirePicturesAndAnUnlitOneVanishesKeepingItsPictures) {
    const auto old_picture = std::make_shared<Texture>();
    const auto old_glow = std::make_shared<Texture>();
    const auto picture = std::make_shared<Texture>();
    const auto glow = std::make_shared<Texture>();
    const struct {
        bool lit;
        glm::vec4 base;
        glm::vec3 emission;
        std::shared_ptr<Texture> base_texture;
        std::shared_ptr<Texture> emissive_texture;
    } cases[] = {{true, glm::vec4(1.0f), glm::vec3(1.0f), picture, glow},
                 {false, glm::vec4(0.0f), glm::vec3(0.0f), old_picture, old_glow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit);
        Material flame(DefaultWhite);
        style_flame_material(flame, 4);
        // Non-default colour and textures, so each case shows whether show_flame replaced them or
        // kept them.
        flame.base_color = glm::vec4(0.5f);
        flame.base_color_texture = old_picture;
        flame.emissive_texture = old_glow;
        // The unlit case passes null textures to show that show_flame does not install them.
        show_flame(flame, c.lit, c.lit ? picture : nullptr, c.lit ? glow : nullptr);
        EXPECT_EQ(flame.base_color, c.base);
        EXPECT_EQ(flame.emissive_color, c.emission);
        EXPECT_EQ(flame.base_color_texture, c.base_texture);
        EXPECT_EQ(flame.emissive_texture, c.emissive_texture);
    }
}

TEST(EngineMaterialsTest, SmokeShowsAndGlowsWithTheSamePicture) {
    const auto picture = std::make_shared<Texture>();
    Material smoke(DefaultWhite);
    // A different glow texture is set first, so the check shows that feed_smoke replaces it with
    // the picture.
    smoke.emissive_texture = std::make_shared<Texture>();
    feed_smoke(smoke, picture);
    EXPECT_EQ(smoke.base_color_texture, picture);
    EXPECT_EQ(smoke.emissive_texture, picture);
}

}  // namespace
