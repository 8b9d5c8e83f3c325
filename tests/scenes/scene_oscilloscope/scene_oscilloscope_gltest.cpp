/*
 * Runs the oscilloscope scene inside the full scene manager on a GL context, then reads back the
 * letterboxed picture to check what the waveform draws. Each Build makes a fresh manager from a
 * set of sync track values and places the oscilloscope at index 1. Index 0 gets a plain colour
 * scene or a given scene. Music runs on the silent clock or on the tone through the manual output.
 * SetTrack rewrites a track between frames, so one manager can switch which scene is active.
 * Pixels are then sorted into black, yellow or changed, which tells the line apart from what lies
 * under it.
 */
#include "scenes/scene_oscilloscope/scene_oscilloscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects/oscilloscope/oscilloscope.h"
#include "scenes/scene_box_grid/box_grid_layout.h"
#include "scenes/scene_box_grid/scene_box_grid.h"
#include "scenes/scene_lwballs/ball_grid.h"
#include "scenes/scene_lwballs/scene_lwballs.h"
#include "scenes/scenes_gl_fixture.h"
#include "support/audio_files.h"
#include "support/linked_assets.h"
#include "support/png_artifact.h"
#include "system/audio/manual_output.h"
#include "util/music/music.h"

namespace {

// The 16:9 picture between the bars of the 256 x 256 window.
constexpr int kPictureHeight = 144;
// The colour scene 0 clears to unless Build is given another; the overlay test finds it again at
// pixel (5, 5).
const glm::vec4 kBackground(0.2f, 0.1f, 0.4f, 1.0f);

struct Picture {
    std::vector<glm::u8vec4> pixels;

    // Rows are indexed with the full window width, so the vector must hold whole rows of
    // GlTest::kWidth pixels.
    glm::u8vec4 At(int x, int y) const { return pixels[static_cast<size_t>(y * GlTest::kWidth + x)]; }
};

// Alpha is not checked; only the three colour channels must be 0.
bool IsBlack(glm::u8vec4 p) { return p.r == 0 && p.g == 0 && p.b == 0; }
// Any share of the yellow line: red and green alike, no blue.
bool IsYellow(glm::u8vec4 p) { return p.r > 0 && p.r == p.g && p.b == 0; }

// Counts non-black pixels and collects the distinct rows and columns they fall in, so a test can
// tell a line that swings across the picture from a flat or narrow one.
struct Lit {
    int pixels = 0;
    std::set<int> rows;
    std::set<int> columns;
};

// Only the first kPictureHeight rows are scanned, and any pixel that is not exactly black counts,
// whatever its colour.
Lit LitPixels(const Picture& picture) {
    Lit lit;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < GlTest::kWidth; ++x) {
            if (IsBlack(picture.At(x, y))) continue;
            ++lit.pixels;
            lit.rows.insert(y);
            lit.columns.insert(x);
        }
    }
    return lit;
}

// The production's manager with scene 0 clearing to a dark violet and the oscilloscope as scene 1,
// on the silent clock or on the 2 s 1 kHz tone through the manual output.
class OscilloscopeSceneGlTest : public ScenesGlTest {
protected:
    // The window height minus both bars must equal the picture height, or the read-back in Frame
    // would take in bar rows or miss picture rows.
    static_assert(kHeight - 2 * kBar == kPictureHeight);

    // The manager is destroyed first, then the manual output is switched off and sync_client,
    // which the past-the-end case sets to 1, goes back to 0.
    void TearDown() override {
        _scenes.reset();
        audio::UseManualOutput(false);
        GetRunSettings().sync_client = 0;
    }

    // Scene 0 is the dark violet unless another is given.
    Scenes& Build(const std::map<std::string, float>& tracks, bool tone, std::unique_ptr<Scene> first = nullptr) {
        // A second Build within one test, as in the depth-writes loop, first destroys the manager
        // made by the previous one.
        _scenes.reset();
        audio::UseManualOutput(tone);
        // Without the tone the music path is empty; the cases that pass false expect the silent
        // clock then.
        GetRunSettings().music_path = tone ? audio_test::TonePath("tone_1k_2s.ogg") : "";
        WriteTracks(tracks);
        _scenes = std::make_unique<Scenes>();
        _scenes->AddScene(first != nullptr ? std::move(first) : std::make_unique<ColourScene>(kBackground));
        auto scope = std::make_unique<Oscilloscope>();
        // A raw pointer is kept before ownership moves into the manager, so tests can reach the
        // effect afterwards.
        _scope = scope.get();
        _scenes->AddScene(std::move(scope));
        _scenes->WaitAndStartMusic();
        return *_scenes;
    }

    // Replaces the named track's keys with a single step key holding the value, and fails the test
    // when no sync value has that name, rather than ignoring it.
    void SetTrack(const std::string& name, float value) {
        for (SyncValue& v : _scenes->GetMusic()._sync_values) {
            if (v.name != name) continue;
            v.track->SetKeys({SyncTrackKey{0, value, SyncKeyStep}});
            return;
        }
        ADD_FAILURE() << "no track " << name;
    }

    // The letterboxed picture of one frame, one second into the tone.
    Picture Frame() {
        // On the tone, every frame is moved to 1 s first, so each draw sees the same stretch of
        // waveform; the silent clock is left as it is.
        if (!_scenes->GetMusic().IsSilentClock()) _scenes->GetMusic().SetPositionSeconds(1.0);
        _scenes->DrawFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        RenderTarget::BindBackBuffer(kWidth, kHeight);
        // Reading starts at row kBar to skip the bottom bar and covers only the picture rows.
        Picture picture{ReadPixels(0, kBar, kWidth, kPictureHeight)};
        // Alpha is forced to 255, so comparisons and the saved PNG depend only on colour.
        for (glm::u8vec4& p : picture.pixels) p.a = 255;
        return picture;
    }

    std::unique_ptr<Scenes> _scenes;
    Oscilloscope* _scope = nullptr;
};

TEST_F(OscilloscopeSceneGlTest, SelectedAloneTheWaveformShowsOnBlack) {
    Build({{"ActiveScene1st", 1.0f}}, true);
    const Picture picture = Frame();
    SaveArtifactPng("scene_oscilloscope", kWidth, kPictureHeight, picture.pixels);
    const Lit lit = LitPixels(picture);
    for (const glm::u8vec4& p : picture.pixels) {
        ASSERT_TRUE(IsBlack(p) || IsYellow(p)) << int(p.r) << ", " << int(p.g) << ", " << int(p.b);
    }
    // The tone swings the line far from the middle, across the whole width.
    EXPECT_GT(lit.rows.size(), 30u);
    EXPECT_GT(lit.columns.size(), 250u);
    // Under a quarter of the picture lit means a line, not a filled area.
    EXPECT_LT(lit.pixels, kWidth * kPictureHeight / 4);
}

TEST_F(OscilloscopeSceneGlTest, OverAnotherSceneTheWaveformOnlyBrightensIt) {
    Build({{"ActiveScene1st", 0.0f}}, true);
    const Picture background = Frame();
    // Scene 0 first draws alone; switching ActiveScene2nd to 1 then draws the oscilloscope over
    // it.
    SetTrack("ActiveScene2nd", 1.0f);
    const Picture over = Frame();
    int changed = 0;
    for (size_t i = 0; i < over.pixels.size(); ++i) {
        const glm::u8vec4 before = background.pixels[i];
        const glm::u8vec4 after = over.pixels[i];
        if (after == before) continue;
        ++changed;
        // Yellow added: red and green go up by the same amount until they saturate, blue stays.
        const int added = std::max(after.r - before.r, after.g - before.g);
        ASSERT_GT(added, 0) << i;
        ASSERT_NEAR(after.r, std::min(255, before.r + added), 1) << i;
        ASSERT_NEAR(after.g, std::min(255, before.g + added), 1) << i;
        ASSERT_EQ(after.b, before.b) << i;
    }
    // More than one row's width of pixels changes, yet under a quarter of the picture.
    EXPECT_GT(changed, kWidth);
    EXPECT_LT(changed, kWidth * kPictureHeight / 4);
    // A corner pixel away from the line keeps scene 0's colour to within one step.
    EXPECT_TRUE(PixelNear(background.At(5, 5), kBackground, 1));
}

// The box grids and the balls draw with depth writes off; the waveform's depth-tested lines must
// still land in the frames after them. The balls' grid is empty: with no ball drawn, nothing of the
// 3D renderer's own state handling turns depth writes back on for the scene.
TEST_F(OscilloscopeSceneGlTest, AfterASceneWithoutDepthWritesTheWaveformStillShows) {
    // Builds a box grid scene's sync track names from a prefix and each track's suffix.
    const auto box_grid_names = [](const std::string& prefix) {
        std::vector<std::string> names;
        for (const BoxGridTrack& track : box_grid_tracks()) names.push_back(prefix + track.suffix);
        return names;
    };
    std::vector<std::string> ball_names;
    for (const TrackDefault& track : lwballs::ball_grid_tracks()) ball_names.emplace_back(track.name);
    // The balls' 3D container reads its shaders and tables.
    LinkAssetFolders(_dir.Path(), {"data/objects3d", "data/effects/skybox", "data/util"});
    // Each case gives a label, the track names its scene needs, any values to set and a factory
    // for the scene that goes at index 0.
    const struct {
        const char* label;
        std::vector<std::string> tracks;
        std::map<std::string, float> values;
        std::function<std::unique_ptr<Scene>()> make;
    } scenes[] = {
        {"Murrel22", box_grid_names("pfx1"), {}, [] { return std::make_unique<Murrel22>(); }},
        {"LwBoxes", box_grid_names("lwbx"), {}, [] { return std::make_unique<LwBoxes>(); }},
        {"LwBalls", ball_names, {{"lwblNumX", 0.0f}}, [] { return std::make_unique<LwBalls>(); }},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.label);
        // _track_names is only added to here, never cleared, so later cases also carry the names
        // of earlier scenes.
        _track_names.insert(_track_names.end(), scene.tracks.begin(), scene.tracks.end());
        std::map<std::string, float> values = scene.values;
        // With ActiveScene1st at 0 the first frame draws the scene under test; setting it to 1
        // afterwards draws the oscilloscope in the next frame, after that scene has changed the GL
        // state.
        values["ActiveScene1st"] = 0.0f;
        Build(values, true, scene.make());
        // This frame's picture is discarded; it is drawn only for what it leaves behind in GL
        // state.
        Frame();
        SetTrack("ActiveScene1st", 1.0f);
        const Lit lit = LitPixels(Frame());
        EXPECT_GT(lit.rows.size(), 30u);
        EXPECT_GT(lit.columns.size(), 250u);
    }
}

TEST_F(OscilloscopeSceneGlTest, ASecondInitReplacesTheEffectWithAFreshOne) {
    Build({{"ActiveScene1st", 1.0f}}, true);
    _scope->_effect->AddChannel({1.0f, 0.0f, 0.0f, 1.0f});
    _scope->_effect->_offsets.back() = 0.5f;
    const Picture red = Frame();
    // Red pixels with green at 0 across more than one row's width show that the added channel,
    // offset by 0.5, drew its own line.
    EXPECT_GT(std::count_if(red.pixels.begin(), red.pixels.end(), [](glm::u8vec4 p) { return p.r > 0 && p.g == 0; }),
              kWidth);

    // A second Init must leave a new effect with no buffers: the red channel is gone, and the next
    // frame makes one buffer and shows only black and yellow again.
    _scope->Init();
    ASSERT_NE(_scope->_effect, nullptr);
    EXPECT_TRUE(_scope->_effect->_buffers.empty());
    const Picture fresh = Frame();
    EXPECT_EQ(_scope->_effect->_buffers.size(), 1u);
    for (const glm::u8vec4& p : fresh.pixels) ASSERT_TRUE(IsBlack(p) || IsYellow(p));
    EXPECT_GT(LitPixels(fresh).columns.size(), 250u);
}

TEST_F(OscilloscopeSceneGlTest, SilenceAndThePlacePastTheSongsEndGiveAFlatLine) {
    struct Case {
        const char* label;
        bool tone;
        std::function<void(Scenes&)> prepare;
    };
    const Case cases[] = {
        {"the silent clock", false, [](Scenes&) {}},
        {"the song played to its end, the editor keeping the show going", true,
         [](Scenes& scenes) {
             // Renders enough output to get past the end of the 2 s tone; the assertion that
             // follows confirms the music has stopped.
             audio::RenderManualOutput(88200 + 441);
             ASSERT_FALSE(scenes.GetMusic().IsRunning());
             GetRunSettings().sync_client = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scenes& scenes = Build({{"ActiveScene1st", 1.0f}}, c.tone);
        c.prepare(scenes);
        // DrawFrame is called directly instead of through Frame, so the position is not set back
        // to 1 s and the stopped song stays past its end.
        _scenes->DrawFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Exactly one frame has been counted since this Build.
        EXPECT_EQ(scenes.FrameCounter(), 1u);
        RenderTarget::BindBackBuffer(kWidth, kHeight);
        const Picture picture{ReadPixels(0, kBar, kWidth, kPictureHeight)};
        const Lit lit = LitPixels(picture);
        EXPECT_GT(lit.columns.size(), 250u);
        ASSERT_FALSE(lit.rows.empty());
        // With a picture height of 144 the middle row is 72, so every lit row must lie between
        // rows 70 and 73: a flat line across the width.
        EXPECT_GE(*lit.rows.begin(), kPictureHeight / 2 - 2);
        EXPECT_LE(*lit.rows.rbegin(), kPictureHeight / 2 + 1);
    }
}

}  // namespace
