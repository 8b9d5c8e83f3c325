/*
 * Renders the greetspinner scene on a GL context, checks what its Init builds, and checks what
 * frames show. SetUpTestSuite builds the scene, music and render target in a fixed order. SetUp
 * then holds every track back to its default, plus a fixed camera and light, so each test starts
 * the same. A frame is judged two ways: GlowingPlaces reads the brightest pixel over each
 * character place's front face in an emissive-only render, and GlowingBoxes reads which alphabet
 * boxes carry the glow material. Cell reads atlas cells straight from their framebuffers, and
 * larger frames are saved as PNG artifacts for review.
 */
#include "scenes/scene_greetspinner/scene_greetspinner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/scene_greetspinner/greet_spinner_layout.h"
#include "scenes/scene_greetspinner/greetings.h"
#include "support/objects3d_scene_gl_test.h"
#include "support/png_artifact.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/texture/texture.h"

namespace {

using namespace greetspinner;

// Depth of the box front faces that FrontFaceMax samples; the 7.5 equals the grspWheelRad default
// the first test expects and the cameraDstZ that SetUp holds.
constexpr float kFrontZ = 7.5f + 0.5f;

// One scene for the whole suite: its two 3584 x 3584 atlases take seconds to render on a software
// renderer. Every test starts from the scene's track defaults and a camera square in front of the
// row of wheels, lit from the front, a soft glow and the light gizmo off.
class GreetSpinnerGlTest : public Objects3DSceneGlTest {
protected:
    // Asset folders for the shared containers; SetUpTestSuite passes them to
    // SetUpSharedContainers.
    static constexpr std::initializer_list<const char*> kFolders = {
        "data/objects3d", "data/effects/skybox", "data/util", "data/common/fonts", "data/materials"};

    // Order matters: the run settings and a key-less file for each scene track exist before the
    // scene starts. The music is made with the common tracks first, so the scene's tracks register
    // after them, which the first test's common + i indexing relies on.
    static void SetUpTestSuite() {
        SetUpSharedContainers(kFolders);
        CreateRunSettings(0, 0);
        WriteKeylessTrackFiles(*_suite_dir, GreetSpinner::Tracks());
        ScopedLooseAssets loose;
        _suite_music = MakeMusicWithCommonTracks();
        _scene = std::make_unique<GreetSpinner>();
        StartSceneLikeTheManager(*_scene, *_suite_music, kW, kH);
        _target = std::make_unique<FBO>(kW, kH, FBOType::Rgba8NoMipmap, 0);
    }
    // Releases the statics that hold GL objects and the music before the base class tears down the
    // shared suite state.
    static void TearDownTestSuite() {
        _target.reset();
        _scene.reset();
        _suite_music.reset();
        Objects3DSceneGlTest::TearDownTestSuite();
    }

    void SetUp() override {
        GlTest::SetUp();
        // The scene and music are shared, so values held by an earlier test (grspProgress,
        // grspGroup, EmissiveOnly's zeros) are put back to their defaults first; the holds below
        // then fix the camera, light and glow.
        for (const TrackDefault& track : GreetSpinner::Tracks()) Hold(track.name, track.value);
        for (const CommonSyncTrack& track : common_sync_tracks()) Hold(track.name, track.default_value);
        // Eye, target and light share x = Middle(), so the view is square on the centre of the
        // row; the eye sits at z 18, looking at z 7.5.
        Hold({{"cameraEyeX", Middle()}, {"cameraEyeY", 1.5f}, {"cameraEyeZ", 18.0f}, {"cameraDstX", Middle()},
              {"cameraDstY", 0.0f}, {"cameraDstZ", 7.5f}, {"lightX", Middle()}, {"lightY", 5.0f}, {"lightZ", 14.0f},
              {"lightIntensity", 4.0f}, {"lightDrawSize", 0.0f}, {"sceneGlowIntensity", 1.0f},
              {"sceneGlowScale", 1.0f}});
    }

    void TearDown() override {
        // Undoes whatever a test left bound, so the next test starts from the default framebuffer,
        // no program and reset state.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        reset_gl_state();
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    // Holds a sync track at a fixed value on the shared music, for the draws that follow.
    static void Hold(const std::string& name, float value) { HoldSyncValue(*_suite_music, name, value); }
    static void Hold(const std::map<std::string, float>& values) {
        for (const auto& [name, value] : values) Hold(name, value);
    }
    // Only what glows shows: no light, no ambient or image light, no glow blur.
    static void EmissiveOnly() {
        Hold({{"lightIntensity", 0.0f}, {"lightAmbient", 0.0f}, {"lightIBL", 0.0f}, {"sceneGlowIntensity", 0.0f}});
    }

    // Returns the x of the middle of the row of character places at the default 1.05 spacing.
    // Places sit at 1.05 * i for i from 0 to longest_greeting() - 1, so 9 places would put the
    // middle at 1.05 * 8 / 2 = 4.2.
    static float Middle() { return 1.05f * static_cast<float>(longest_greeting() - 1) / 2.0f; }

    std::vector<glm::u8vec4> Render() { return RenderOpaque(*_scene, *_target); }
    static void Save(const std::string& name, const std::vector<glm::u8vec4>& pixels) {
        SaveArtifactPng(name, kW, kH, pixels);
    }
    // A frame at the show's 1280 x 720 for review, as the window would show it.
    static void SaveLarge(const std::string& name) {
        constexpr int kShowW = 1280;
        constexpr int kShowH = 720;
        // Uses a local target, so the shared kW x kH target is left untouched.
        FBO target(kShowW, kShowH, FBOType::Rgba8NoMipmap, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        target.Bind(true);
        reset_gl_state();
        _scene->Reshape(kShowW, kShowH);
        _scene->Draw();
        reset_gl_state();
        // Any GL error raised by the draw fails the test here, before the pixels are read.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.GetFramebuffer());
        std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, kShowW, kShowH);
        target.Unbind();
        // Alpha is forced opaque so the PNG shows the picture whatever alpha the scene wrote.
        for (glm::u8vec4& p : pixels) p.a = 255;
        SaveArtifactPng(name, kShowW, kShowH, pixels);
    }

    // Projects a world point to a pixel through the scene's first camera, the only one the first
    // test expects.
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        return Objects3DSceneGlTest::PixelOf(*_scene->_objects3d._content.cameras.at(0), point);
    }
    // The brightest pixel on the front face of the box at character place i.
    int FrontFaceMax(const std::vector<glm::u8vec4>& pixels, size_t place) const {
        // Centre of place i's front face at spacing 1.05; the ±0.4 corners below give a square
        // just inside the face, projected to pixel corners.
        const glm::vec3 centre(1.05f * static_cast<float>(place), 0.0f, kFrontZ);
        const glm::ivec2 low = PixelOf(centre - glm::vec3(0.4f, 0.4f, 0.0f));
        const glm::ivec2 high = PixelOf(centre + glm::vec3(0.4f, 0.4f, 0.0f));
        int brightest = 0;
        // Inclusive scan of the projected square; if low is not at or below high on an axis, no
        // pixel is read and 0 is returned.
        for (int y = low.y; y <= high.y; ++y) {
            for (int x = low.x; x <= high.x; ++x) {
                const glm::u8vec4 p = At(pixels, {x, y});
                brightest = std::max({brightest, int{p.r}, int{p.g}, int{p.b}});
            }
        }
        return brightest;
    }
    // Which character places glow, as a string of '#' (glowing) and '.' (dark).
    std::string GlowingPlaces(const std::vector<glm::u8vec4>& pixels) const {
        std::string places;
        // A place counts as glowing when any channel of its brightest pixel is above 150 of 255.
        for (size_t i = 0; i < longest_greeting(); ++i) places.push_back(FrontFaceMax(pixels, i) > 150 ? '#' : '.');
        return places;
    }
    static std::string PlacesOf(std::string_view name) {
        std::string places;
        // Pads the name to the longest greeting's length and marks every non-space character: the
        // pattern GlowingPlaces should find when that name faces the camera.
        for (size_t i = 0; i < longest_greeting(); ++i) places.push_back(character_at(pad_greeting(name, longest_greeting()), i) != ' ' ? '#' : '.');
        return places;
    }

    // Which alphabet characters' boxes draw with the glow material now.
    std::string GlowingBoxes() const {
        std::string glowing;
        for (const auto& [c, node] : _scene->_letter_boxes) {
            // Each box node's first mesh's first primitive carries the box material.
            const Primitive& box = *_scene->_objects3d.GetMesh(node->meshes.at(0)).primitives.at(0);
            // Glow must pair with material index 1 and plain with 0, the order the first test
            // finds in the content's materials list; a box with any other material fails the plain
            // checks.
            if (box.material == _scene->_glow_material) {
                EXPECT_EQ(box.material_index, 1u);
                glowing.push_back(c);
            } else {
                EXPECT_EQ(box.material, _scene->_plain_material) << c;
                EXPECT_EQ(box.material_index, 0u) << c;
            }
        }
        return glowing;
    }

    // The pixels of one atlas cell, bottom row first.
    static std::vector<glm::u8vec4> Cell(FBO& atlas, size_t k) {
        // cell.min is in texture coordinates from 0 to 1. Scaling by the atlas side and adding 0.5
        // before the int conversion rounds to the nearest pixel, e.g. 0.25 * 3584 = 896.
        const CellRect cell = cell_texture_rect(k, 7);
        const glm::ivec2 origin(glm::vec2(cell.min) * static_cast<float>(_scene->_atlas_side) + 0.5f);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, atlas.GetFramebuffer());
        // Reads a kCellPixels square while the atlas is bound for reading; the default framebuffer
        // is rebound afterwards.
        std::vector<glm::u8vec4> pixels = ReadPixels(origin.x, origin.y, kCellPixels, kCellPixels);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixels;
    }

    // The renderer reads its shader sources on first use.
    ScopedLooseAssets _loose;
    // Static, so the scene and music live across tests; tests change them only through held sync
    // values.
    static inline std::unique_ptr<Music> _suite_music;
    static inline std::unique_ptr<GreetSpinner> _scene;
    static inline std::unique_ptr<FBO> _target;
};

// Five greetspinner tracks follow the common ones in this order. Their names are read back from
// the music, and their defaults from Tracks().
TEST_F(GreetSpinnerGlTest, InitRegistersTheTracksAndBuildsTwoMaterialsFortyEightBoxesACameraAndAShadowedLight) {
    const size_t common = common_sync_tracks().size();
    const auto tracks = GreetSpinner::Tracks();
    ASSERT_EQ(_suite_music->_sync_values.size(), common + 5);
    const std::vector<std::pair<std::string, float>> expected = {
        {"grspSpacing", 1.05f}, {"grspWheelRad", 7.5f}, {"grspGroup", 0.0f}, {"grspProgress", 0.0f}, {"grspRotation", 0.0f}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(_suite_music->_sync_values[common + i].name, expected[i].first);
        EXPECT_EQ(tracks[i].value, expected[i].second) << expected[i].first;
    }

    const Objects3D& content = _scene->_objects3d;
    ASSERT_EQ(content._content.materials.size(), 2u);
    const Material& plain = *content._content.materials[0];
    const Material& glow = *content._content.materials[1];
    EXPECT_EQ(plain.name, "box");
    EXPECT_EQ(glow.name, "box_glow");
    EXPECT_EQ(plain.base_color_texture, _scene->_letter_atlas->GetColorTextures().at(0));
    EXPECT_EQ(plain.normal_texture, _scene->_normal_texture);
    EXPECT_EQ(plain.metallic_roughness_texture, _scene->_metallic_roughness_texture);
    EXPECT_EQ(plain.emissive_texture, nullptr);
    EXPECT_EQ(glow.base_color_texture, plain.base_color_texture);
    EXPECT_EQ(glow.normal_texture, plain.normal_texture);
    EXPECT_EQ(glow.metallic_roughness_texture, plain.metallic_roughness_texture);
    EXPECT_EQ(glow.emissive_texture, _scene->_glow_atlas->GetColorTextures().at(0));
    EXPECT_EQ(glow.emissive_color, glm::vec3(1.0f));

    // One box per alphabet character, 48 in all. Each is named after its character and hangs under
    // the wheel node, which itself hangs under node 0.
    ASSERT_EQ(_scene->_letter_boxes.size(), 48u);
    for (const char c : kAlphabet) {
        const SceneNode& node = *_scene->_letter_boxes.at(c);
        EXPECT_EQ(node.name, std::string("Node '") + c + "'");
        EXPECT_EQ(node.parent, _scene->_wheel->index) << c;
    }
    EXPECT_EQ(_scene->_wheel->parent, 0);
    EXPECT_EQ(_scene->_atlas_side, 3584);
    // Both atlases have the 3584 side the scene reports.
    for (const FBO* atlas : {_scene->_letter_atlas.get(), _scene->_glow_atlas.get()}) {
        EXPECT_EQ(atlas->GetWidth(), 3584);
        EXPECT_EQ(atlas->GetHeight(), 3584);
        // Drawn once at Init and only sampled since: a depth buffer would be dead weight.
        EXPECT_EQ(atlas->GetDepthBuffer(), 0u);
    }

    ASSERT_EQ(content._content.cameras.size(), 1u);
    ASSERT_EQ(content._content.lights.size(), 1u);
    EXPECT_EQ(content._content.lights[0], _scene->_light);
    // Shadows must be on both for the content and for the scene's single light.
    EXPECT_TRUE(content._shadows);
    EXPECT_TRUE(_scene->_light->shadows);
}

TEST_F(GreetSpinnerGlTest, TheAtlasHoldsEachGlyphCentredInItsCellAndNothingInTheSpaceCell) {
    for (FBO* atlas : {_scene->_letter_atlas.get(), _scene->_glow_atlas.get()}) {
        // The space cell must be black in both atlases, so a glowing space box adds no light.
        const std::vector<glm::u8vec4> space = Cell(*atlas, alphabet_index(' '));
        EXPECT_TRUE(std::all_of(space.begin(), space.end(), [](const glm::u8vec4& p) { return p.r == 0 && p.g == 0 && p.b == 0; }));
    }
    // The escaped backslash is one character, so four glyph cells are checked.
    for (const char c : std::string("H0W\\")) {
        const std::vector<glm::u8vec4> letter = Cell(*_scene->_letter_atlas, alphabet_index(c));
        const std::vector<glm::u8vec4> glow = Cell(*_scene->_glow_atlas, alphabet_index(c));
        glm::dvec2 sum(0.0);
        glm::ivec2 low(kCellPixels);
        glm::ivec2 high(-1);
        size_t covered = 0;
        for (int y = 0; y < kCellPixels; ++y) {
            for (int x = 0; x < kCellPixels; ++x) {
                const size_t at = static_cast<size_t>(y * kCellPixels + x);
                // Glow is the letter's colour times its alpha, opaque.
                ASSERT_EQ(glow[at].a, 255) << c;
                // Integer maths: a letter pixel with r 200 and alpha 128 expects glow r 200 * 128
                // / 255 = 100, within 2.
                ASSERT_NEAR(glow[at].r, letter[at].r * letter[at].a / 255, 2) << c;
                // Only pixels at least half opaque count toward the glyph's coverage and bounding
                // box.
                if (letter[at].a < 128) continue;
                ++covered;
                sum += glm::dvec2(x, y);
                low = glm::min(low, glm::ivec2(x, y));
                high = glm::max(high, glm::ivec2(x, y));
            }
        }
        ASSERT_GT(covered, 5000u) << c;
        // Centre of the bounding box; the vertical tolerance is wider than the horizontal one, 60
        // px against 20.
        const glm::dvec2 box_centre = glm::dvec2(low + high) / 2.0;
        EXPECT_NEAR(box_centre.x, kCellPixels / 2.0, 20.0) << c;
        EXPECT_NEAR(box_centre.y, kCellPixels / 2.0, 60.0) << c;
        // Tall letters, clear of the cell's edge and its 5 % cut.
        EXPECT_GT(high.y - low.y, kCellPixels / 2 - 6) << c;
        EXPECT_GT(low.x, 0) << c;
        EXPECT_GT(low.y, 0) << c;
        EXPECT_LT(high.x, static_cast<int>(0.95f * kCellPixels)) << c;
        EXPECT_LT(high.y, static_cast<int>(0.95f * kCellPixels)) << c;
    }
}

TEST_F(GreetSpinnerGlTest, AtRestTheFirstNameStandsCentredAtTheFrontAndItsLettersGlow) {
    SaveLarge("scene_greetspinner_defaults");
    // After the lit view is saved, only emissive light is kept, so only glowing faces pass the 150
    // threshold.
    EmissiveOnly();
    const std::vector<glm::u8vec4> pixels = Render();
    Save("scene_greetspinner_defaults_emissive", pixels);
    EXPECT_EQ(GlowingPlaces(pixels), PlacesOf(kGreetings[0]));
    std::string name;
    // Boxes are keyed by upper-case characters, so the name is upper-cased, a space added, sorted
    // and made unique: "Abba" gives "ABBA ", then " AABB", then " AB".
    for (const char c : kGreetings[0]) name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    std::string expected = name + " ";
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    std::string glowing = GlowingBoxes();
    std::sort(glowing.begin(), glowing.end());
    // The space glows too, but its cell is black: the leading and trailing places stay dark.
    EXPECT_EQ(glowing, expected);
    // One wheel transform per character place.
    ASSERT_EQ(_scene->_wheel->transforms.size(), longest_greeting());
}

TEST_F(GreetSpinnerGlTest, HalfWayTheWheelsTurnAndOnlyTheOBoxesGlow) {
    // Half-way through the turn; progress 0 shows the group's name and 1 shows the next one, as
    // the next test checks.
    Hold("grspProgress", 0.5f);
    SaveLarge("scene_greetspinner_mid_turn");
    // Checked after SaveLarge has drawn at this progress.
    EXPECT_EQ(GlowingBoxes(), "O");
    EmissiveOnly();
    const std::vector<glm::u8vec4> pixels = Render();
    // No front face shows a shown name's letter: the wheels stand between the characters.
    EXPECT_EQ(GlowingPlaces(pixels), std::string(longest_greeting(), '.'));
}

TEST_F(GreetSpinnerGlTest, AtTheEndOfTheTurnTheNextNameGlowsAndTheLastNameWrapsToTheFirst) {
    Hold("grspProgress", 1.0f);
    SaveLarge("scene_greetspinner_next_name");
    EmissiveOnly();
    EXPECT_EQ(GlowingPlaces(Render()), PlacesOf(kGreetings[1]));
    // Group 16 at the end of its turn must give kGreetings[0]: the index wraps past the last
    // greeting to the first.
    Hold("grspGroup", 16.0f);
    EXPECT_EQ(GlowingPlaces(Render()), PlacesOf(kGreetings[0]));
}

}  // namespace
