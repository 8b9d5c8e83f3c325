/*
 * Renders the two box-grid scene classes of production 5, Murrel22 and LwBoxes, into an offscreen
 * target and checks both the picture and the GL state they leave. SetUp writes an empty track file
 * for each of the 18 tracks under both prefixes, so every track registers and reads its default
 * until a test holds a value. Build picks the class from the production's list, gives it a music
 * object with the common tracks and starts it as the scene manager would. Render draws one frame
 * after a state reset, as between scenes, and returns colour and depth. PixelOf projects a world
 * point with the camera as last drawn, so checks can sample a pixel that a known box covers.
 */
#include "scenes/scene_box_grid/scene_box_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/production_scene_lists.h"
#include "scenes/reset_gl_state.h"
#include "support/depth_picture.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/music/sync/track_file.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

// The offscreen target size; the fixture's back buffer of kWidth by kHeight is bound again in
// TearDown.
constexpr int kW = 384;
constexpr int kH = 216;

// Track name suffixes in registration order. Each scene puts its own prefix in front, and
// kDefaults gives the value each track reads when it has no keys.
const char* const kSuffixes[] = {"Col1H",   "Col1S",  "Col1L",      "Col1A",       "Col2H",      "Col2S",
                                 "Col2L",   "Col2A",  "Width1",     "Height1",     "Depth1",     "Width2",
                                 "Height2", "Depth2", "WidthSpace", "HeightSpace", "WidthCount", "HeightCount"};
const float kDefaults[] = {0.2f, 0.2f, 0.5f, 0.5f, 0.8f, 0.5f, 0.5f, 0.5f, 1, 1, 10, 5, 5, 50, 5, 5, 2, 2};

using Picture = DepthPicture;

// Either class as production 5's list makes it, in a working folder with a key-less track file for
// each of its tracks, on the silent clock. The common tracks are registered without files.
class BoxGridGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Production 0's run settings, although Build takes the classes from production 5's list.
        CreateRunSettings(0, 0);
        for (const char* prefix : {"pfx1", "lwbx"}) {
            for (const char* suffix : kSuffixes) {
                // A track file with no keys, so the track exists and its value falls back to the
                // default.
                const std::vector<char> bytes = EncodeTrackFile({});
                _dir.Write(TrackFilePath("data/sync_tracker/", std::string(prefix) + suffix),
                           std::string(bytes.begin(), bytes.end()));
            }
        }
    }

    void TearDown() override {
        // The scene goes first, then any program is unbound and the state reset. The next test
        // starts from the reset's defaults with depth writes on and the back buffer bound.
        _scene.reset();
        glUseProgram(0);
        reset_gl_state();
        glDepthMask(GL_TRUE);
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    void Build(const std::string& name) {
        const ProductionSceneList* list = find_scene_list(5);
        ASSERT_NE(list, nullptr);
        const auto entry = std::find_if(list->scenes.begin(), list->scenes.end(),
                                        [&](const SceneListEntry& e) { return e.name == name; });
        ASSERT_NE(entry, list->scenes.end());
        ASSERT_NE(entry->factory, nullptr) << name;
        // A fresh music object for each build, so a second Build in one test starts with only the
        // common tracks before the scene adds its own.
        _music = MakeMusicWithCommonTracks();
        std::unique_ptr<Scene> scene = entry->factory();
        // The tests read BoxGridScene members, so the cast must succeed for the named class.
        _scene.reset(dynamic_cast<BoxGridScene*>(scene.release()));
        ASSERT_NE(_scene, nullptr) << name;
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
    }

    // Sets a track by its name without the scene's prefix.
    void SetOwn(const std::string& suffix, float value) { Set(_scene->GetLook().track_prefix + suffix, value); }
    void Set(const std::string& name, float value) { HoldSyncValue(*_music, name, value); }

    // One frame the way the manager draws a scene, into a target cleared to black, its depth
    // buffer at the near plane as if an earlier scene had drawn everywhere; with keep_state the scene's GL state is left for the caller to inspect.
    Picture Render(bool keep_state = false) {
        FBO target(kW, kH, FBOType::Rgba8NoMipmap, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // Clearing depth to 0 puts every pixel at the near plane, so any depth-tested fragment
        // would fail with the LESS test; the pictures show the scene draws without depth.
        glClearDepth(0.0);
        target.Bind(true);
        // The manager resets state before each scene, so the scene starts from the same point
        // here.
        reset_gl_state();
        _scene->Reshape(kW, kH);
        _scene->Draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Colour comes from ReadPixels; depth gets one float per pixel, filled below.
        Picture picture{kW, ReadPixels(0, 0, kW, kH), std::vector<float>(static_cast<size_t>(kW * kH))};
        // glReadPixels spaces the rows it writes by the pack alignment, so it is set before the
        // depth read.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kW, kH, GL_DEPTH_COMPONENT, GL_FLOAT, picture.depth.data());
        target.Unbind();
        // With keep_state the scene's state is left for the caller, which must then reset it
        // itself, as the state test does.
        if (!keep_state) {
            reset_gl_state();
            glDepthMask(GL_TRUE);
        }
        return picture;
    }

    // The pixel a world point lands on, with the camera as the last frame placed it.
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        const Camera& camera = _scene->_camera;
        // The scene sends the view translated by the shake as its model-view, so this same product
        // lands on the same pixels.
        const glm::vec4 clip = camera.projection * glm::translate(camera.view, camera.shake) * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // NDC from -1 to 1 maps to 0 to the size, truncated toward zero; the centre (0, 0) lands
        // on pixel (192, 108).
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(kW, kH));
    }

    // Two grey boxes 4 x 4 x 1, side by side and overlapping over x from 0 to 2, seen head-on
    // along -z from in front of the overlap.
    void OverlappingPair() {
        // The same HSL values for both colours, fully opaque, so each drawn face adds the same
        // fixed grey.
        for (const char* colour : {"Col1", "Col2"}) {
            for (const char* channel : {"H", "S", "L"}) SetOwn(std::string(colour) + channel, 0.2f);
            SetOwn(std::string(colour) + "A", 1.0f);
        }
        for (const char* n : {"1", "2"}) {
            SetOwn(std::string("Width") + n, 4.0f);
            SetOwn(std::string("Height") + n, 4.0f);
            SetOwn(std::string("Depth") + n, 1.0f);
        }
        // A space of -2 with a width of 4 gives a pitch of 2: box 0 covers x from -2 to 2 and box
        // 1 covers 0 to 4, overlapping from 0 to 2.
        SetOwn("WidthSpace", -2.0f);
        SetOwn("HeightCount", 1.0f);
        // The eye sits above x = 1, the middle of the overlap, 20 units in front, and looks along
        // -z at x = 1.
        Set("cameraEyeX", 1.0f);
        Set("cameraEyeY", 0.0f);
        Set("cameraEyeZ", 20.0f);
        Set("cameraDstX", 1.0f);
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    std::unique_ptr<Music> _music;
    std::unique_ptr<BoxGridScene> _scene;
};

TEST_F(BoxGridGlTest, BothClassesRegisterTheirEighteenTracksInOrderAndSetUpShaderAndCamera) {
    const struct {
        const char* name;
        const char* prefix;
        const char* shader;
    } classes[] = {{"Murrel22", "pfx1", "Murrel22Color3d"}, {"LwBoxes", "lwbx", "LwBoxesColor3d"}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        Build(c.name);
        const size_t common = common_sync_tracks().size();
        // The scene registers exactly 18 tracks, right after the common ones.
        ASSERT_EQ(_music->_sync_values.size(), common + std::size(kSuffixes));
        for (size_t i = 0; i < std::size(kSuffixes); ++i) {
            const SyncValue& value = _music->_sync_values[common + i];
            EXPECT_EQ(value.name, std::string(c.prefix) + kSuffixes[i]);
            EXPECT_NE(value.track, nullptr) << value.name;
            // With key-less files each track reads its kDefaults value; WidthCount and
            // HeightCount, for example, read 2.
            EXPECT_FLOAT_EQ(_music->GetSyncValue(value.name), kDefaults[i]) << value.name;
        }
        ASSERT_NE(_scene->_shader, nullptr);
        EXPECT_EQ(_scene->_shader->GetName(), c.shader);
        // The camera values as constructed, before any frame has applied the camera tracks.
        EXPECT_EQ(_scene->_camera.eye, glm::vec3(15.0f, 7.5f, 0.0f));
        EXPECT_EQ(_scene->_camera.target, glm::vec3(0.0f));
        EXPECT_EQ(_scene->_camera.up, glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_FLOAT_EQ(_scene->_camera.yfov, 57.3302f);
        EXPECT_FLOAT_EQ(_scene->_camera.znear, 0.00001f);
        EXPECT_FLOAT_EQ(_scene->_camera.zfar, 500.0f);
    }
}

TEST_F(BoxGridGlTest, TheDefaultPictureShowsTheGridAndTheCameraTracksTakeOverKeepingThePlanes) {
    for (const char* name : {"Murrel22", "LwBoxes"}) {
        SCOPED_TRACE(name);
        Build(name);
        const Picture picture = Render();
        SaveArtifactPng(std::string("scene_box_grid_") + name + "_defaults", kW, kH, picture.pixels);
        // The default four boxes light more than a tenth of the pixels.
        EXPECT_GT(picture.Lit(), static_cast<size_t>(kW * kH / 10));
        // After one frame the camera tracks have set the eye and the field of view, while the near
        // and far planes keep the constructor's values.
        EXPECT_EQ(_scene->_camera.eye, glm::vec3(15.0f));
        EXPECT_FLOAT_EQ(_scene->_camera.yfov, 45.0f);
        EXPECT_FLOAT_EQ(_scene->_camera.znear, 0.00001f);
        EXPECT_FLOAT_EQ(_scene->_camera.zfar, 500.0f);
    }
}

TEST_F(BoxGridGlTest, OverlapsAddUpWithoutDepthAndOnlyMurrel22AddsOutlines) {
    Picture pictures[2];
    const char* const names[] = {"Murrel22", "LwBoxes"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(names[k]);
        Build(names[k]);
        OverlappingPair();
        pictures[k] = Render();
        SaveArtifactPng(std::string("scene_box_grid_") + names[k] + "_overlap", kW, kH, pictures[k].pixels);
        // Front and back face of one box: 2 x 0.2; both boxes: 4 x 0.2. Depth would hide the
        // back faces.
        const glm::u8vec4 single_left = pictures[k].At(PixelOf({-1.0f, 0.5f, 0.0f}));
        const glm::u8vec4 both = pictures[k].At(PixelOf({1.0f, 0.5f, 0.0f}));
        const glm::u8vec4 single_right = pictures[k].At(PixelOf({3.0f, 0.5f, 0.0f}));
        EXPECT_EQ(Rgb(single_left), glm::ivec3(102));
        EXPECT_EQ(Rgb(single_right), glm::ivec3(102));
        EXPECT_EQ(Rgb(both), glm::ivec3(204));
        // x = 6 lies beyond box 1's right edge at 4, so nothing is drawn there.
        EXPECT_EQ(Rgb(pictures[k].At(PixelOf({6.0f, 0.0f, 0.0f}))), glm::ivec3(0));
        // Nor is depth written for what comes after.
        EXPECT_EQ(*std::max_element(pictures[k].depth.begin(), pictures[k].depth.end()), 0.0f);
    }
    // The outlines come on top of the same faces: never darker, the same inside a face, brighter
    // on an edge.
    const Picture& murrel = pictures[0];
    // Both pictures come from the same setup, so they can be compared pixel for pixel.
    const Picture& boxes = pictures[1];
    size_t brighter = 0;
    for (size_t i = 0; i < murrel.pixels.size(); ++i) {
        // ASSERT stops at the first darker channel instead of reporting every pixel.
        for (int c = 0; c < 3; ++c) ASSERT_GE(murrel.pixels[i][c], boxes.pixels[i][c]) << i;
        if (murrel.pixels[i].r > boxes.pixels[i].r) ++brighter;
    }
    // More than 100 pixels gain something from the outlines.
    EXPECT_GT(brighter, 100u);
    // Inside a face, away from any edge, the outline adds nothing.
    EXPECT_EQ(Rgb(murrel.At(PixelOf({-1.0f, 0.5f, 0.0f}))), Rgb(boxes.At(PixelOf({-1.0f, 0.5f, 0.0f}))));
    // Around the left edge of the first box's front face one line of 0.2 at least.
    const glm::ivec2 edge = PixelOf({-2.0f, 0.5f, 0.5f});
    // The projected edge may fall a pixel to either side, so the largest red gain over three
    // neighbouring pixels is taken. 50 is just under one line of 0.2, which is 51 out of 255.
    int gain = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        const glm::ivec2 p = edge + glm::ivec2(dx, 0);
        gain = std::max(gain, static_cast<int>(murrel.At(p).r) - static_cast<int>(boxes.At(p).r));
    }
    EXPECT_GE(gain, 50);
}

TEST_F(BoxGridGlTest, TheSceneLeavesItsBlendingDepthAndPolygonStateAndSendsTheShakenView) {
    for (const char* name : {"Murrel22", "LwBoxes"}) {
        SCOPED_TRACE(name);
        Build(name);
        // A non-zero shake makes the sent model-view differ from camera.view, so the uniform check
        // below shows the shake is applied.
        Set("cameraShake", 2.0f);
        // keep_state, so the state is read as the scene left it.
        Render(true);
        // Depth writes are back on after the boxes: the state reset would leave them off.
        GLboolean depth_mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
        EXPECT_EQ(depth_mask, GL_TRUE);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint src = 0;
        GLint dst = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &src);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst);
        EXPECT_EQ(src, GL_SRC_ALPHA);
        // Source alpha with destination one is additive blending, which is why overlaps add up in
        // the picture test.
        EXPECT_EQ(dst, GL_ONE);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        GLint polygon_mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, polygon_mode);
        EXPECT_EQ(polygon_mode[0], GL_FILL);
        GLfloat line_width = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &line_width);
        // Only a class whose look sets outline leaves the line width at 2.
        EXPECT_EQ(line_width, _scene->GetLook().outline ? 2.0f : 1.0f);

        const Camera& camera = _scene->_camera;
        EXPECT_NE(camera.shake, glm::vec3(0.0f));
        const GLuint program = _scene->_shader->GetProgramId();
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), program);
        glm::mat4 model_view(0.0f);
        glm::mat4 projection(0.0f);
        glGetUniformfv(program, _scene->_shader->GetUniformLocation("ModelViewMatrix"), &model_view[0][0]);
        glGetUniformfv(program, _scene->_shader->GetUniformLocation("ProjectionMatrix"), &projection[0][0]);
        // The uniforms read back as exactly the shaken view and the projection.
        EXPECT_EQ(model_view, glm::translate(camera.view, camera.shake));
        EXPECT_EQ(projection, camera.projection);
        // Undoes the scene's state before the next class is built, as Render does without
        // keep_state.
        reset_gl_state();
        glDepthMask(GL_TRUE);
    }
}

TEST_F(BoxGridGlTest, ACountTrackChangesTheNumberOfBoxesOnTheNextFrame) {
    for (const char* name : {"Murrel22", "LwBoxes"}) {
        SCOPED_TRACE(name);
        Build(name);
        // Boxes of one size with gaps, all in view from the front, so a column more is more light.
        for (const char* n : {"1", "2"}) {
            SetOwn(std::string("Width") + n, 2.0f);
            SetOwn(std::string("Height") + n, 2.0f);
            SetOwn(std::string("Depth") + n, 1.0f);
        }
        // With a width of 2 and a space of 2 the boxes are 4 apart: columns at x 0 and 4 (and
        // later 8), rows at y 0 and 4. The eye at (4, 2) faces the middle of the three-column
        // grid, so all boxes stay in view.
        SetOwn("WidthSpace", 2.0f);
        SetOwn("HeightSpace", 2.0f);
        Set("cameraEyeX", 4.0f);
        Set("cameraEyeY", 2.0f);
        Set("cameraEyeZ", 20.0f);
        Set("cameraDstX", 4.0f);
        Set("cameraDstY", 2.0f);
        const Picture two_by_two = Render();
        // Four boxes of 24 vertices each.
        EXPECT_EQ(_scene->_geometry.GetVertexCount(), 4u * 24);
        // 2.5 rounds up to 3 columns, giving six boxes on the next frame.
        SetOwn("WidthCount", 2.5f);
        const Picture three_by_two = Render();
        EXPECT_EQ(_scene->_geometry.GetVertexCount(), 6u * 24);
        EXPECT_EQ(_scene->_positions.size(), 6u * 24 * 3);
        EXPECT_EQ(_scene->_colours.size(), 6u * 24 * 4);
        // Three columns light half again as many pixels as two, within 5%.
        EXPECT_NEAR(static_cast<double>(three_by_two.Lit()) / static_cast<double>(two_by_two.Lit()), 1.5, 0.05);
        SetOwn("HeightCount", 0.0f);
        // A zero row count leaves an empty geometry and a black picture.
        const Picture none = Render();
        EXPECT_EQ(_scene->_geometry.GetVertexCount(), 0u);
        EXPECT_EQ(none.Lit(), 0u);
        SetOwn("HeightCount", 1.0f);
        // A negative column count also gives no boxes, even with one row.
        SetOwn("WidthCount", -2.0f);
        EXPECT_EQ(Render().Lit(), 0u);
        SetOwn("WidthCount", 2.0f);
        SetOwn("HeightCount", 2.0f);
        // Going back to 2 by 2 reproduces the first picture exactly, so nothing from the larger
        // grids is left behind.
        EXPECT_EQ(Render().pixels, two_by_two.pixels);
    }
}

}  // namespace
