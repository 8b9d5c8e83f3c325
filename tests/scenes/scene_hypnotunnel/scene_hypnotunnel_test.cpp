/*
 * Checks the HypnoTunnel scene without GL. Every production scene list whose entry is named
 * HypnoTunnel must build, through its factory, a HypnoTunnel with no music, framebuffer or shader,
 * zero size and a 16:9 aspect. The scene's shared projection must equal a fixed matrix and be the
 * same object on each call.
 */
#include "scenes/scene_hypnotunnel/scene_hypnotunnel.h"

#include <gtest/gtest.h>

#include <memory>

#include <glm/mat4x4.hpp>

#include "scenes/production_scene_lists.h"
#include "scenes/scene_hypnotunnel/hypnotunnel_program.h"

namespace {

TEST(HypnoTunnelTest, EveryProductionListingTheClassBuildsItEmptyWithTheBaseDefaults) {
    int listed = 0;
    // Walks every production's list, so a production that adds or drops the scene changes the
    // count checked at the end.
    for (const ProductionSceneList& list : production_scene_lists()) {
        for (const SceneListEntry& entry : list.scenes) {
            if (entry.name != "HypnoTunnel") continue;
            ++listed;
            ASSERT_NE(entry.factory, nullptr) << list.production;
            const std::unique_ptr<Scene> scene = entry.factory();
            // The factory returns a base Scene pointer, so the cast checks that the entry builds
            // this class and not just any scene.
            auto* tunnel = dynamic_cast<HypnoTunnel*>(scene.get());
            ASSERT_NE(tunnel, nullptr) << list.production;
            EXPECT_EQ(tunnel->_music, nullptr);
            EXPECT_EQ(tunnel->_common_fbo, nullptr);
            EXPECT_FLOAT_EQ(tunnel->_aspect, 16.0f / 9.0f);
            EXPECT_EQ(tunnel->_width, 0);
            EXPECT_EQ(tunnel->_height, 0);
            EXPECT_EQ(tunnel->_shader, nullptr);
        }
    }
    // Exactly two productions list the scene today; each listing found above is checked on its
    // own.
    EXPECT_EQ(listed, 2);
}

TEST(HypnoTunnelTest, TheSharedProjectionMapsTheUnitSquareOntoTheTarget) {
    const glm::mat4& projection = hypnotunnel::hypnotunnel_projection();
    // glm takes the values column by column, so this is x' = 2x - 1, y' = 2y - 1, z' = -z. For
    // example, x = 0 goes to -1 and x = 1 goes to 1, stretching 0..1 over the -1..1 clip range.
    const glm::mat4 expected(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_FLOAT_EQ(projection[column][row], expected[column][row]) << column << ", " << row;
        }
    }
    // The same address on a second call shows that the function hands out one stored matrix and
    // does not build a new one each time.
    EXPECT_EQ(&hypnotunnel::hypnotunnel_projection(), &projection);
}

}  // namespace
