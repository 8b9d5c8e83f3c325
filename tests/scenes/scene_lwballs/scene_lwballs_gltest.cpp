#include "scenes/scene_lwballs/scene_lwballs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_lwballs/ball_grid.h"
#include "support/depth_picture.h"
#include "support/gl_fixture.h"
#include "support/linked_assets.h"
#include "support/loose_assets.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "util/camera/camera.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"

namespace {

constexpr int kW = 384;
constexpr int kH = 216;

using Picture = DepthPicture;

void LinkContainerAssets(const ScopedWorkDir& dir) {
    LinkAssetFolders(dir.Path(), {"data/objects3d", "data/effects/skybox", "data/util"});
}

// The scene in a folder with the 3D container's shaders and tables, on the silent clock of the
// debug production, a key-less track file for each of its tracks; the common tracks registered
// without files, as the manager registers them first.
class LwBallsGlTest : public GlTest {
protected:
    // The containers' shared programs and tables take seconds to make on a software renderer; one
    // container held for the whole suite keeps them for every test.
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        _suite_dir = std::make_unique<ScopedWorkDir>();
        LinkContainerAssets(*_suite_dir);
        ScopedLooseAssets loose;
        _shared_holder = std::make_unique<Objects3D>();
    }
    static void TearDownTestSuite() {
        _shared_holder.reset();
        _suite_dir.reset();
    }

    void SetUp() override {
        GlTest::SetUp();
        CreateRunSettings(0, 0);
        LinkContainerAssets(_dir);
        WriteKeylessTrackFiles(_dir, lwballs::ball_grid_tracks());
        _music = MakeMusicWithCommonTracks();
        _scene = std::make_unique<LwBalls>();
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
    }

    void TearDown() override {
        _scene.reset();
        glUseProgram(0);
        reset_gl_state();
        glDepthMask(GL_TRUE);
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    void Set(const std::string& name, float value) { HoldSyncValue(*_music, name, value); }
    void Set(const std::map<std::string, float>& values) {
        for (const auto& [name, value] : values) Set(name, value);
    }

    // One frame the way the manager draws a scene, into a target with depth cleared to black and
    // the far plane; the depth mask the scene leaves is kept for the test to see.
    Picture Render() {
        FBO target(kW, kH, FBOType::Rgba8NoMipmap, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        target.Bind(true);
        reset_gl_state();
        _scene->Reshape(kW, kH);
        _scene->Draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glGetBooleanv(GL_DEPTH_WRITEMASK, &_depth_mask);
        Picture picture{kW, ReadPixels(0, 0, kW, kH), std::vector<float>(static_cast<size_t>(kW * kH))};
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kW, kH, GL_DEPTH_COMPONENT, GL_FLOAT, picture.depth.data());
        target.Unbind();
        reset_gl_state();
        glDepthMask(GL_TRUE);
        return picture;
    }

    // For review the picture is shown as the window would show it: without alpha.
    static void Save(const std::string& name, Picture picture) {
        for (glm::u8vec4& p : picture.pixels) p.a = 255;
        SaveArtifactPng(name, kW, kH, picture.pixels);
    }

    // The pixel a world point lands on, with the camera as the last frame placed it.
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        const Camera& camera = *_scene->_camera;
        const glm::vec4 clip = camera.projection * glm::translate(camera.view, camera.shake) * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(kW, kH));
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    std::unique_ptr<Music> _music;
    std::unique_ptr<LwBalls> _scene;
    GLboolean _depth_mask = GL_FALSE;

    static inline std::unique_ptr<ScopedWorkDir> _suite_dir;
    static inline std::unique_ptr<Objects3D> _shared_holder;
};

TEST_F(LwBallsGlTest, InitBuildsOneTranslucentSphereNodeACameraAndNoLightAndRegistersTheTracks) {
    const size_t common = common_sync_tracks().size();
    const auto& tracks = lwballs::ball_grid_tracks();
    ASSERT_EQ(_music->_sync_values.size(), common + tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
        const SyncValue& value = _music->_sync_values[common + i];
        EXPECT_EQ(value.name, tracks[i].name);
        EXPECT_NE(value.track, nullptr) << value.name;
        EXPECT_EQ(_music->GetSyncValue(value.name), tracks[i].value) << value.name;
    }

    ASSERT_NE(_scene->_sphere, nullptr);
    ASSERT_NE(_scene->_material, nullptr);
    EXPECT_EQ(_scene->_sphere->material, _scene->_material);
    const Material& material = *_scene->_material;
    EXPECT_EQ(material.roughness, 1.0f);
    EXPECT_EQ(material.metallic, 0.0f);
    EXPECT_EQ(material.base_color, glm::vec4(0.5f, 0.75f, 1.0f, 0.5f));
    EXPECT_EQ(material.alpha_mode, AlphaMode::BLEND);
    EXPECT_EQ(material.blend_src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(material.blend_dst, static_cast<GLenum>(GL_ONE));

    const Objects3D& container = _scene->_container;
    ASSERT_NE(_scene->_node, nullptr);
    EXPECT_EQ(_scene->_node->parent, 0);
    ASSERT_EQ(_scene->_node->meshes.size(), 1u);
    EXPECT_EQ(container._content.meshes.at(_scene->_node->meshes[0])->primitives.at(0), _scene->_sphere);
    ASSERT_EQ(container._content.cameras.size(), 1u);
    EXPECT_EQ(container._content.cameras[0], _scene->_camera);
    EXPECT_EQ(_scene->_camera->eye, glm::vec3(5.0f));
    EXPECT_EQ(_scene->_camera->target, glm::vec3(0.0f));
    EXPECT_EQ(_scene->_camera->up, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(container._content.lights.empty());
}

TEST_F(LwBallsGlTest, TheDefaultTracksDrawTheWholeGridGlowingWithoutDepthOrShadows) {
    const Picture picture = Render();
    Save("scene_lwballs_defaults", picture);
    ASSERT_EQ(_scene->_node->transforms.size(), 125u);
    ASSERT_EQ(_scene->_material->instance_base_colors.size(), 125u);
    EXPECT_TRUE(_scene->_container._glow);
    EXPECT_FALSE(_scene->_container._shadows);
    // The common camera tracks took the view over.
    EXPECT_EQ(_scene->_camera->eye, glm::vec3(15.0f));

    EXPECT_GT(picture.Lit(), static_cast<size_t>(kW * kH / 20));
    for (size_t i = 0; i < 125; ++i) {
        const glm::u8vec4 centre = picture.At(PixelOf(glm::vec3(_scene->_node->transforms[i][3])));
        ASSERT_GT(centre.r + centre.g + centre.b, 60) << i;
    }
    // Depth writes are off while the balls draw and back on after.
    EXPECT_EQ(*std::min_element(picture.depth.begin(), picture.depth.end()), 1.0f);
    EXPECT_EQ(_depth_mask, GL_TRUE);
}

TEST_F(LwBallsGlTest, OverlappingBallsAddUp) {
    // Two like balls side by side along x, overlapping from x = 0 to 1, seen head-on along -z. Each
    // has a twin at z = 100 behind the camera, so even one ball is drawn instanced with its own
    // colour.
    Set({{"lwblNumY", 1.0f}, {"lwblNumZ", 2.0f}, {"lwblDistX", 1.0f}, {"lwblDistZ", 100.0f}, {"lwblCol1L", 0.15f},
         {"lwblCol2H", 0.2f}, {"lwblCol2L", 0.15f}, {"lwblCol1A", 0.25f}, {"lwblCol2A", 0.25f}, {"cameraEyeX", 0.5f}, {"cameraEyeY", 0.0f},
         {"cameraEyeZ", 8.0f}, {"cameraDstX", 0.5f}});
    Set("lwblNumX", 1.0f);
    const Picture one = Render();
    Set("lwblNumX", 2.0f);
    const Picture two = Render();
    Save("scene_lwballs_overlap", two);
    // Half way between the centres each ball gives the same light: together twice of one.
    const glm::ivec2 middle = PixelOf({0.5f, 0.0f, 0.0f});
    const glm::ivec3 alone = Rgb(one.At(middle));
    const glm::ivec3 both = Rgb(two.At(middle));
    ASSERT_GT(alone.r + alone.g, 40);
    // Room to add up without saturating.
    EXPECT_LT(std::max({alone.r, alone.g, alone.b}), 120);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(both[c], 2 * alone[c], 3) << c;
    // Where the second ball does not reach, the first is as it was alone.
    const glm::ivec2 left = PixelOf({-0.7f, 0.0f, 0.0f});
    EXPECT_EQ(Rgb(two.At(left)), Rgb(one.At(left)));
}

TEST_F(LwBallsGlTest, EachBallShowsItsOwnColour) {
    // Two balls apart along x, seen head-on: red to blue, the second a quarter of the way.
    Set({{"lwblNumX", 2.0f}, {"lwblNumY", 1.0f}, {"lwblNumZ", 1.0f}, {"lwblDistX", 4.0f}, {"lwblCol1H", 0.0f},
         {"lwblCol2H", 2.0f / 3.0f}, {"cameraEyeX", 2.0f}, {"cameraEyeY", 0.0f}, {"cameraEyeZ", 10.0f},
         {"cameraDstX", 2.0f}});
    const Picture picture = Render();
    Save("scene_lwballs_two_colours", picture);
    const glm::u8vec4 red = picture.At(PixelOf({0.0f, 0.0f, 0.0f}));
    const glm::u8vec4 mixed = picture.At(PixelOf({4.0f, 0.0f, 0.0f}));
    EXPECT_GT(red.r, 40);
    EXPECT_LT(std::max(red.g, red.b), red.r / 8);
    EXPECT_GT(mixed.b, red.b + 10);
    EXPECT_GT(mixed.r, mixed.b);
    EXPECT_EQ(Rgb(picture.At(PixelOf({2.0f, 0.0f, 0.0f}))), glm::ivec3(0));
}

TEST_F(LwBallsGlTest, AnEmptyAxisDrawsNothingAndTheListsKeepTheirStorage) {
    Render();
    const glm::mat4* transforms = _scene->_node->transforms.data();
    const glm::vec4* colours = _scene->_material->instance_base_colors.data();
    Set("lwblNumX", 0.0f);
    const Picture none = Render();
    EXPECT_TRUE(_scene->_node->transforms.empty());
    EXPECT_TRUE(_scene->_material->instance_base_colors.empty());
    EXPECT_EQ(none.Lit(), 0u);
    EXPECT_EQ(_depth_mask, GL_TRUE);
    Set("lwblNumX", 5.0f);
    EXPECT_GT(Render().Lit(), 0u);
    EXPECT_EQ(_scene->_node->transforms.data(), transforms);
    EXPECT_EQ(_scene->_material->instance_base_colors.data(), colours);
}

TEST_F(LwBallsGlTest, ANegativeExponentDrawsTheFiniteBallsOnly) {
    Set("lwblDistXMul", -1.0f);
    const Picture picture = Render();
    Save("scene_lwballs_negative_exponent", picture);
    EXPECT_EQ(_scene->_node->transforms.size(), 100u);
    EXPECT_GT(picture.Lit(), static_cast<size_t>(kW * kH / 50));
}

}  // namespace
