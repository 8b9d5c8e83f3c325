/*
 * Renders the DiscoTiles scene offscreen, and reads its internals to check both its setup and its
 * frames. The fixture builds the scene the way the manager does, at 160 BPM, and seeds the
 * run-time generator before Init. Each test picks a beat and the three track values, then renders
 * into an FBO. The resulting tile alphas are compared with the tile_lights functions recomputed on
 * the scene's own schedules, and the pixels are checked for brightness. TearDown restores GL state
 * so later suites start clean.
 */
#include "scenes/scene_discotiles/scene_discotiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/production_scene_lists.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_discotiles/tile_lights.h"
#include "support/objects3d_scene_gl_test.h"
#include "support/png_artifact.h"
#include "system/os_linux/crt_random.h"
#include "util/texture/texture_cube.h"

namespace {

using ::testing::ElementsAre;

int Luma(const glm::ivec3& p) { return (p.r + p.g + p.b) / 3; }

// The scene in a working folder with the container's shaders and the sky, on the silent clock of
// a 160 BPM production, a key-less track file for each of its tracks; the common tracks registered
// without files, as the manager registers them first. The camera looks down on the middle of the
// floor the way Init places it.
class DiscoTilesGlTest : public Objects3DSceneGlTest {
protected:
    static constexpr std::initializer_list<const char*> kFolders = {"data/objects3d", "data/effects/skybox",
                                                                     "data/util"};

    // The shader and sky containers are prepared once for the suite; each SetUp only links them
    // into its own working folder.
    static void SetUpTestSuite() { SetUpSharedContainers(kFolders); }

    void SetUp() override {
        GlTest::SetUp();
        PrepareSceneFolder(_dir, kFolders, DiscoTiles::Tracks());
        // The music, with its common tracks, must exist before the scene starts. The tempo is set
        // before StartSceneLikeTheManager because Init sizes the schedules from it: 9600 beats
        // give 4800 drops and 38400 spots.
        _music = MakeMusicWithCommonTracks();
        _music->_bpm = 160.0;
        _scene = std::make_unique<DiscoTiles>();
        // The drops and spots fall where the run-time generator puts them: every test starts it
        // from one seed, so that a picture does not depend on what ran before it.
        os::srand(1);
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
        _target = std::make_unique<FBO>(kW, kH, FBOType::Rgba8NoMipmap, 0);
        // Uses the eye and target that the Init test checks on the scene's camera.
        Look({1.0f, 15.0f, -5.0f}, glm::vec3(0.0f));
    }

    void TearDown() override {
        // Releases the FBO and the scene while the context is still current. It then unbinds the
        // framebuffer and the program and restores the default state and the back buffer, so the
        // next test does not inherit this one's bindings.
        _target.reset();
        _scene.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        reset_gl_state();
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    // Track names must match those the scene registers (see the Init test); the scene reads them
    // at render time.
    void Switch(float scroll, float drops, float spots) {
        Set("discScroll", scroll);
        Set("discDrops", drops);
        Set("discSpots", spots);
    }

    std::vector<glm::u8vec4> Render() { return RenderOpaque(*_scene, *_target); }

    // The per-instance colours of the floor; the rendered frame changes only alpha, which carries
    // each tile's light.
    const std::vector<glm::vec4>& Tiles() const { return _scene->_material->instance_base_colors; }
    glm::vec3 TileCentre(uint32_t column, uint32_t row) const {
        // Tiles are stored row by row, 80 to a row, so (79, 79) is index 6399; the fourth matrix
        // column is the translation, that is, the tile's centre.
        return glm::vec3(_scene->_node->transforms.at(80 * row + column)[3]);
    }
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        // Projects through the last camera in the container, which is the one Init creates and
        // Look moves.
        return Objects3DSceneGlTest::PixelOf(*_scene->_container._content.cameras.back(), point);
    }

    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;
    std::unique_ptr<DiscoTiles> _scene;
    std::unique_ptr<FBO> _target;
};

TEST_F(DiscoTilesGlTest, ProductionEightBuildsTheScene) {
    const ProductionSceneList* list = find_scene_list(8);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->scenes.at(7).name, "DiscoTiles");
    ASSERT_NE(list->scenes[7].factory, nullptr);
    // List 8 holds DiscoTiles as its eighth entry, and its factory must build that exact type.
    EXPECT_NE(dynamic_cast<DiscoTiles*>(list->scenes[7].factory().get()), nullptr);
}

TEST_F(DiscoTilesGlTest, InitLaysEightyByEightyTilesAndBothSchedulesAndRegistersTheTracks) {
    const size_t common = common_sync_tracks().size();
    std::vector<std::string> registered;
    // Tracks the scene registers follow the common ones, in its own order, each starting at 1.0.
    for (size_t i = common; i < _music->_sync_values.size(); ++i) registered.push_back(_music->_sync_values[i].name);
    EXPECT_THAT(registered, ElementsAre("discScroll", "discDrops", "discSpots"));
    for (const std::string& name : registered) EXPECT_EQ(_music->GetSyncValue(name), 1.0f) << name;

    const SceneNode& node = *_scene->_node;
    EXPECT_EQ(node.parent, 0);
    ASSERT_EQ(node.transforms.size(), 6400u);
    ASSERT_EQ(Tiles().size(), 6400u);
    for (uint32_t row = 0; row < 80; ++row) {
        for (uint32_t column = 0; column < 80; ++column) {
            // Centres step 1.1 apart from column or row 40, so column 0 sits at -44 and 79 at
            // 42.9; the floor is not centred on the origin.
            const glm::vec3 expected((static_cast<float>(column) - 40.0f) * 1.1f, 0.0f,
                                     (static_cast<float>(row) - 40.0f) * 1.1f);
            ASSERT_NEAR(glm::distance(TileCentre(column, row), expected), 0.0f, 1e-5f) << column << ", " << row;
            ASSERT_EQ(Tiles()[80 * row + column], glm::vec4(1.0f)) << column << ", " << row;
        }
    }
    EXPECT_FLOAT_EQ(TileCentre(0, 0).x, -44.0f);
    EXPECT_NEAR(TileCentre(79, 79).z, 42.9f, 1e-4f);

    EXPECT_EQ(_scene->_plane->material, _scene->_material);
    EXPECT_EQ(_scene->_material->name, "DefaultWhite");
    EXPECT_EQ(_scene->_material->base_color, glm::vec4(1.0f));
    EXPECT_EQ(_scene->_material->alpha_mode, AlphaMode::BLEND);

    const auto& cameras = _scene->_container._content.cameras;
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0]->eye, glm::vec3(1.0f, 15.0f, -5.0f));
    EXPECT_EQ(cameras[0]->target, glm::vec3(0.0f));
    EXPECT_EQ(cameras[0]->zfar, 1500.0f);
    EXPECT_TRUE(_scene->_container._content.lights.empty());

    EXPECT_TRUE(_scene->_sky_box._initialized);
    ASSERT_NE(_scene->_sky_box._cube, nullptr);

    // The silent clock's hour at 160 BPM.
    EXPECT_EQ(_scene->_drops.size(), 4800u);
    EXPECT_EQ(_scene->_spots.size(), 38400u);
}

// What each track setting lights, on the tile alphas of the frame.
TEST_F(DiscoTilesGlTest, TheTracksChooseTheSources) {
    // 9.6 is a beat at which each chosen source lights at least one tile, as the lit count below
    // requires.
    AtBeat(9.6);
    const float beat = _music->GetBeat();
    auto alphas = [&](float scroll, float drops, float spots) {
        Switch(scroll, drops, spots);
        Render();
        std::vector<float> a;
        for (const glm::vec4& tile : Tiles()) a.push_back(tile.a);
        return a;
    };
    // Rebuilds the frame's alphas from white tiles with zero alpha, adding the chosen sources in
    // order: scroll, drops (ring when drops == 2), spots.
    auto expected = [&](bool scroll, int drops, bool spots) {
        std::vector<glm::vec4> tiles(6400, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
        if (scroll) discotiles::add_scroll(beat, tiles);
        if (drops > 0) discotiles::update_drops(_scene->_drops, beat, drops == 2, 80, tiles);
        // update_spots rewrites intensities, so it works on a copy and leaves the scene's own spot
        // schedule as it was for later cases.
        std::vector<discotiles::Spot> spot_copy = _scene->_spots;
        if (spots) discotiles::update_spots(spot_copy, beat, 80, tiles);
        std::vector<float> a;
        for (const glm::vec4& tile : tiles) a.push_back(tile.a);
        return a;
    };
    struct Case {
        float scroll, drops, spots;
        bool want_scroll;
        int want_drops;
        bool want_spots;
    };
    // Cases pin the switching points: 0.5 leaves each source off and 0.6 turns it on; drops up to
    // 1.5 give discs and 1.6 gives rings.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, false, 0, false}, {1.0f, 0.0f, 0.0f, true, 0, false},  {0.5f, 0.5f, 0.5f, false, 0, false},
        {0.0f, 0.6f, 0.0f, false, 1, false}, {0.0f, 1.5f, 0.0f, false, 1, false}, {0.0f, 1.6f, 0.0f, false, 2, false},
        {0.0f, 0.0f, 0.6f, false, 0, true},  {1.0f, 2.0f, 1.0f, true, 2, true},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = alphas(c.scroll, c.drops, c.spots);
        const std::vector<float> want = expected(c.want_scroll, c.want_drops, c.want_spots);
        ASSERT_EQ(got.size(), want.size());
        size_t lit = 0;
        for (size_t k = 0; k < got.size(); ++k) {
            ASSERT_FLOAT_EQ(got[k], want[k]) << c.scroll << " " << c.drops << " " << c.spots << " tile " << k;
            lit += got[k] > 0.0f ? 1 : 0;
        }
        const bool any = c.want_scroll || c.want_drops > 0 || c.want_spots;
        EXPECT_EQ(lit > 0, any) << c.scroll << " " << c.drops << " " << c.spots;
    }
    // Rendering changes no tile's colour, only its alpha.
    for (const glm::vec4& tile : Tiles()) ASSERT_EQ(glm::vec3(tile), glm::vec3(1.0f));
}

// The frame with the floor's node hidden: what shows where no tile adds light.
TEST_F(DiscoTilesGlTest, WithEveryTrackOffTheFloorAddsNothingToThePicture) {
    AtBeat(9.6);
    Switch(0.0f, 0.0f, 0.0f);
    const std::vector<glm::u8vec4> floor = Render();
    SaveArtifactPng("scene_discotiles_all_off", kW, kH, floor);
    for (const glm::vec4& tile : Tiles()) ASSERT_EQ(tile.a, 0.0f);
    _scene->_node->visible = false;
    // Hiding the floor node lets the same frame be drawn without the tiles; a difference of at
    // most 1 per channel allows for rounding.
    const std::vector<glm::u8vec4> without = Render();
    int worst = 0;
    for (size_t p = 0; p < floor.size(); ++p) {
        const glm::ivec3 d = glm::abs(glm::ivec3(floor[p]) - glm::ivec3(without[p]));
        worst = std::max({worst, d.r, d.g, d.b});
    }
    EXPECT_LE(worst, 1);
    // A 4-pixel mean around the centre tile stays dark: unlit tiles add nothing there.
    EXPECT_LT(Luma(Mean(floor, PixelOf(TileCentre(40, 40)), 4)), 30);
    // The dimmed sky is behind it: dark, yet not black, with its stars.
    int sum = 0;
    int brightest = 0;
    for (const glm::u8vec4& p : floor) {
        const int luma = Luma(glm::ivec3(p));
        sum += luma;
        brightest = std::max(brightest, luma);
    }
    const int mean = sum / static_cast<int>(floor.size());
    EXPECT_GT(mean, 3);
    EXPECT_LT(mean, 30);
    EXPECT_GT(brightest, 40);
}

// The tiles blend without writing depth; the depth writes are on again for the scenes after it.
TEST_F(DiscoTilesGlTest, TheFrameLeavesDepthWritesOn) {
    // Beat 21 is one where drops and spots are active, so the blended tile pass has run.
    AtBeat(21.0);
    Render();
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
}

TEST_F(DiscoTilesGlTest, ALitTileIsBrighterThanADarkOne) {
    AtBeat(0.0);
    Switch(1.0f, 0.0f, 0.0f);
    const std::vector<glm::u8vec4> picture = Render();
    // The brightest and the darkest tile of the wave near the middle of the view.
    uint32_t lit = 0;
    uint32_t dark = 0;
    for (uint32_t row = 37; row <= 43; ++row) {
        for (uint32_t column = 37; column <= 43; ++column) {
            const uint32_t k = 80 * row + column;
            if (Tiles()[k].a > Tiles()[lit].a) lit = k;
            if (Tiles()[k].a < Tiles()[dark].a || dark == 0) dark = k;
        }
    }
    ASSERT_GT(Tiles()[lit].a, 0.95f);
    ASSERT_LT(Tiles()[dark].a, 0.05f);
    // The index splits back into column (k % 80) and row (k / 80).
    const int lit_luma = Luma(Mean(picture, PixelOf(TileCentre(lit % 80, lit / 80)), 1));
    const int dark_luma = Luma(Mean(picture, PixelOf(TileCentre(dark % 80, dark / 80)), 1));
    EXPECT_GT(lit_luma, 150);
    EXPECT_GT(lit_luma, dark_luma + 100);
}

// Pictures for review: each source alone over the sky, seen as Init places the camera and from
// higher up over the whole floor.
TEST_F(DiscoTilesGlTest, PicturesOfEachSource) {
    struct Shot {
        const char* name;
        float scroll, drops, spots;
        double beat;
    };
    const Shot shots[] = {
        {"scroll", 1.0f, 0.0f, 0.0f, 3.2}, {"drop_rings", 0.0f, 2.0f, 0.0f, 21.0},
        {"drop_discs", 0.0f, 1.0f, 0.0f, 21.0}, {"spots", 0.0f, 0.0f, 1.0f, 21.0}, {"all", 1.0f, 1.0f, 1.0f, 21.0},
    };
    for (const bool overview : {false, true}) {
        // The second pass lifts the camera to (0, 60, -70), looking at (0, 0, -5), to take in the
        // whole floor.
        if (overview) Look({0.0f, 60.0f, -70.0f}, glm::vec3(0.0f, 0.0f, -5.0f));
        for (const Shot& shot : shots) {
            AtBeat(shot.beat);
            Switch(shot.scroll, shot.drops, shot.spots);
            const std::vector<glm::u8vec4> picture = Render();
            SaveArtifactPng(std::string("scene_discotiles_") + shot.name + (overview ? "_overview" : ""), kW, kH, picture);
            // Init's close view may miss the random sources; the overview shows the whole floor.
            if (overview) {
                const auto lit = std::count_if(picture.begin(), picture.end(),
                                               [](const glm::u8vec4& p) { return Luma(glm::ivec3(p)) > 120; });
                // Requires more than one pixel in 200 with luma above 120; for example, 40000
                // pixels need over 200 bright ones.
                EXPECT_GT(lit, static_cast<long>(picture.size() / 200)) << shot.name;
            }
        }
    }
}

}  // namespace
