/*
 * Checks what a Material holds when default-constructed and when built from an integer preset. A
 * plain Material is an opaque white named "Uninitialized", and presets 0 to 5 change only its name
 * and base colour. The helper checks every other field against the shared defaults.
 */
#include "objects3d/material.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Everything but name and base colour, which presets set.
void ExpectDefaultsBesideTheLook(const Material& m) {
    EXPECT_EQ(m.emissive_color, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(m.roughness, 0.9f);
    EXPECT_FLOAT_EQ(m.metallic, 0.1f);
    EXPECT_FLOAT_EQ(m.normal_scale, 1.0f);
    EXPECT_EQ(m.base_color_texture, nullptr);
    EXPECT_EQ(m.normal_texture, nullptr);
    EXPECT_EQ(m.emissive_texture, nullptr);
    EXPECT_EQ(m.occlusion_texture, nullptr);
    EXPECT_EQ(m.metallic_roughness_texture, nullptr);
    EXPECT_TRUE(m.instance_base_colors.empty());
    EXPECT_TRUE(m.instance_emission_colors.empty());
    EXPECT_EQ(m.alpha_mode, AlphaMode::OPAQUE);
    EXPECT_FLOAT_EQ(m.alpha_cutoff, 0.95f);
    EXPECT_FALSE(m.unlit);
    EXPECT_TRUE(m.double_sided);
    EXPECT_EQ(m.blend_src, 770u);
    EXPECT_EQ(m.blend_dst, 771u);
}

TEST(MaterialTest, APlainMaterialIsAMatteWhiteNamedUninitialized) {
    const Material m;
    EXPECT_EQ(m.name, "Uninitialized");
    EXPECT_EQ(m.base_color, glm::vec4(1.0f));
    ExpectDefaultsBesideTheLook(m);
    // Pins the enumerators' integer values, so any reordering of AlphaMode fails here.
    EXPECT_EQ(static_cast<int>(AlphaMode::MASK), 0);
    EXPECT_EQ(static_cast<int>(AlphaMode::BLEND), 1);
    EXPECT_EQ(static_cast<int>(AlphaMode::OPAQUE), 2);
}

TEST(MaterialTest, PresetsSetOnlyNameAndOpaqueBaseColour) {
    const struct {
        int32_t preset;
        std::string name;
        glm::vec3 color;
    } cases[] = {
        {DefaultRed, "DefaultRed", {0.67f, 0.12f, 0.12f}},
        {DefaultGreen, "DefaultGreen", {0.0f, 0.75f, 0.18f}},
        {DefaultBlue, "DefaultBlue", {0.0f, 0.45f, 0.63f}},
        {DefaultYellow, "DefaultYellow", {0.94f, 0.75f, 0.18f}},
        {DefaultBlack, "DefaultBlack", {0.0f, 0.0f, 0.0f}},
        {DefaultWhite, "DefaultWhite", {1.0f, 1.0f, 1.0f}},
        {6, "Uninitialized", {1.0f, 1.0f, 1.0f}},
        {7, "Uninitialized", {1.0f, 1.0f, 1.0f}},
        {-1, "Uninitialized", {1.0f, 1.0f, 1.0f}},
    };
    EXPECT_EQ(DefaultRed, 0);
    EXPECT_EQ(DefaultWhite, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE("preset " + std::to_string(c.preset));
        // Whatever the preset, the fields other than name and base colour stay at the defaults the
        // helper checks.
        const Material m(c.preset);
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(m.base_color, glm::vec4(c.color, 1.0f));
        ExpectDefaultsBesideTheLook(m);
    }
}

}  // namespace
