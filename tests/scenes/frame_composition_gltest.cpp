#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "scenes/scenes_gl_fixture.h"
#include "support/audio_files.h"
#include "system/audio/manual_output.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/crt_random.h"
#include "system/os_linux/message_queue.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"

namespace {

std::string Show(glm::u8vec4 p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

const glm::vec4 kBlack(0.0f, 0.0f, 0.0f, 0.0f);
const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 0.0f);
const glm::vec4 kGreen(0.0f, 1.0f, 0.0f, 0.0f);

// Reseeds the run-time generator and draws from it, as the camera's shake does on every frame.
class ReseedingScene : public Scene {
public:
    void Init() override {}
    void Draw() override {
        os::srand(77);
        os::rand();
    }
};

class FrameCompositionTest : public ScenesGlTest {
protected:
    // Scenes 0 (red), 1 (green) and 2 (adds a quarter of blue), built after the tracks are written.
    Scenes& Build(const std::map<std::string, float>& values) {
        WriteTracks(values);
        _scenes = std::make_unique<Scenes>();
        for (auto* scene : {&_red, &_green, &_blue}) *scene = nullptr;
        _red = Add(std::make_unique<ColourScene>(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)));
        _green = Add(std::make_unique<ColourScene>(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)));
        _blue = Add(std::make_unique<ColourScene>(glm::vec4(0.0f, 0.0f, 0.25f, 0.0f), true));
        return *_scenes;
    }

    ColourScene* Add(std::unique_ptr<ColourScene> scene) {
        ColourScene* kept = scene.get();
        _scenes->AddScene(std::move(scene));
        return kept;
    }

    // The middle of the picture, and a pixel in each bar.
    static glm::u8vec4 Picture() { return WindowPixel(kWidth / 2, kHeight / 2); }
    static void ExpectBarsBlack() {
        EXPECT_TRUE(PixelNear(WindowPixel(kWidth / 2, kBar / 2), kBlack));
        EXPECT_TRUE(PixelNear(WindowPixel(kWidth / 2, kHeight - kBar / 2), kBlack));
    }

    std::unique_ptr<Scenes> _scenes;
    ColourScene* _red = nullptr;
    ColourScene* _green = nullptr;
    ColourScene* _blue = nullptr;
};

TEST_F(FrameCompositionTest, ScenesAreBuiltInitialisedAndReshapedToTheRenderSizeWithTheSharedFields) {
    Scenes& scenes = Build({});
    EXPECT_EQ(scenes.SceneCount(), 3u);
    EXPECT_EQ(scenes.RenderWidth(), 256);
    EXPECT_EQ(scenes.RenderHeight(), 144);
    EXPECT_EQ(_red->_inits, 1);
    EXPECT_EQ(_red->_reshapes, 1);
    EXPECT_EQ(_red->_width, 256);
    EXPECT_EQ(_red->_height, 144);
    EXPECT_EQ(_red->_music, &scenes.GetMusic());
    EXPECT_EQ(_red->_common_fbo, &scenes.GetCommonFbo());
    EXPECT_FLOAT_EQ(_red->_aspect, 16.0f / 9.0f);
    // The framebuffers follow the render size; only the first composition buffer is multisampled.
    EXPECT_EQ(scenes.GetCommonFbo().GetWidth(), 256);
    EXPECT_EQ(scenes.GetCommonFbo().GetHeight(), 144);
    EXPECT_GE(scenes.GetCompositionFbo(0).GetSamples(), 2);
    EXPECT_EQ(scenes.GetCompositionFbo(1).GetSamples(), 0);
    EXPECT_EQ(scenes.GetCompositionFbo(2).GetSamples(), 0);
    EXPECT_EQ(scenes.PostProcs().size(), 11u);
}

TEST_F(FrameCompositionTest, TheSceneTracksSelectWhatIsDrawnIntoTheLetterboxedPicture) {
    struct Case {
        const char* label;
        std::map<std::string, float> tracks;
        glm::vec4 picture;
        int red_draws;
        int blue_draws;
    };
    const Case cases[] = {
        {"all four off", {{"ActiveScene1st", -1.0f}}, kBlack, 0, 0},
        {"scene 0 by default", {}, kRed, 1, 0},
        {"-0.5 truncates to scene 0", {{"ActiveScene1st", -0.5f}}, kRed, 1, 0},
        {"an index past the list draws nothing", {{"ActiveScene1st", 3.0f}}, kBlack, 0, 0},
        {"second over first", {{"ActiveScene1st", 0.0f}, {"ActiveScene2nd", 1.0f}}, kGreen, 1, 0},
        {"the same index twice draws twice",
         {{"ActiveScene1st", 2.0f}, {"ActiveScene3rd", 2.0f}},
         glm::vec4(0.0f, 0.0f, 0.5f, 0.0f),
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scenes& scenes = Build(c.tracks);
        scenes.DrawFrame();
        EXPECT_TRUE(PixelNear(Picture(), c.picture)) << Show(Picture());
        ExpectBarsBlack();
        EXPECT_EQ(_red->_draws, c.red_draws);
        EXPECT_EQ(_blue->_draws, c.blue_draws);
        // A scene that is drawn is reshaped to the scenes' buffer first; one that is not, is not.
        EXPECT_EQ(_red->_reshapes, 1 + c.red_draws);
        EXPECT_EQ(_green->_reshapes - 1, _green->_draws);
        EXPECT_EQ(scenes.FrameCounter(), 1u);
    }
}

TEST_F(FrameCompositionTest, TheFourthSceneIsDrawnAgainAndBlendedOverThePostProcessedPicture) {
    // Fade turns the whole picture white; the fourth scene clears to half-transparent blue, so it
    // shows once under the fade (gone) and once over it, half.
    Scenes& scenes =
        Build({{"ActiveScene1st", -1.0f}, {"ActiveScene4th", 3.0f}, {"ppFade", 0.0f}, {"ppFadeValue", 1.0f}});
    auto half_blue = std::make_unique<ColourScene>(glm::vec4(0.0f, 0.0f, 1.0f, 0.5f));
    ColourScene* overlay = Add(std::move(half_blue));
    scenes.DrawFrame();
    EXPECT_EQ(overlay->_draws, 2);
    EXPECT_TRUE(PixelNear(Picture(), glm::vec4(0.5f, 0.5f, 1.0f, 0.0f), 2)) << Show(Picture());
    ExpectBarsBlack();
}

TEST_F(FrameCompositionTest, ActivePassesRunInTheOrderOfTheirTrackValuesConstructionOrderBreakingTies) {
    // From black: add then halve gives an eighth, halve then add a quarter; the channel turn moves
    // red into blue.
    WriteExpressionPass("TAdd", "texel + vec4(Amount, 0.0, 0.0, 0.0)");
    WriteExpressionPass("THalf", "texel * Amount");
    WriteExpressionPass("TTurn", "texel.gbra");
    struct Case {
        const char* label;
        std::map<std::string, float> tracks;
        glm::vec4 picture;
    };
    const Case cases[] = {
        {"add, then halve", {{"ppTAdd", 1.0f}, {"ppTHalf", 2.0f}}, glm::vec4(0.125f, 0.0f, 0.0f, 0.0f)},
        {"halve, then add", {{"ppTAdd", 2.0f}, {"ppTHalf", 1.0f}}, glm::vec4(0.25f, 0.0f, 0.0f, 0.0f)},
        {"a tie keeps construction order", {{"ppTAdd", 1.0f}, {"ppTHalf", 1.0f}}, glm::vec4(0.125f, 0.0f, 0.0f, 0.0f)},
        {"0 is on, -0.5 is off", {{"ppTAdd", 0.0f}, {"ppTHalf", -0.5f}}, glm::vec4(0.25f, 0.0f, 0.0f, 0.0f)},
        {"parameter tracks reach the pass",
         {{"ppTAdd", 0.0f}, {"ppTAddAmount", 0.75f}},
         glm::vec4(0.75f, 0.0f, 0.0f, 0.0f)},
        {"three passes ping-pong and the last draws into the window",
         {{"ppTAdd", 0.0f}, {"ppTTurn", 0.5f}, {"ppTHalf", 3.0f}},
         glm::vec4(0.0f, 0.0f, 0.125f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::map<std::string, float> tracks = c.tracks;
        tracks["ActiveScene1st"] = -1.0f;
        WriteTracks(tracks);
        Scenes scenes;
        scenes.AddPostProc(std::make_unique<ExpressionPass>("TAdd", 0.25f));
        scenes.AddPostProc(std::make_unique<ExpressionPass>("THalf", 0.5f));
        scenes.AddPostProc(std::make_unique<ExpressionPass>("TTurn", 0.0f));
        scenes.DrawFrame();
        EXPECT_TRUE(PixelNear(Picture(), c.picture)) << Show(Picture());
        ExpectBarsBlack();
    }
}

TEST_F(FrameCompositionTest, AnInactivePassKeepsItsLastParametersUntilItRunsAgain) {
    WriteExpressionPass("TAdd", "texel + vec4(Amount, 0.0, 0.0, 0.0)");
    WriteTracks({{"ppTAdd", -1.0f}, {"ppTAddAmount", 0.5f}});
    Scenes scenes;
    scenes.AddPostProc(std::make_unique<ExpressionPass>("TAdd", 0.25f));
    scenes.DrawFrame();
    EXPECT_FLOAT_EQ(scenes.PostProcs().back()->GetValues()[0], 0.25f);
}

TEST_F(FrameCompositionTest, PrewarmComposesThePresentFrameOffScreenAndLeavesNothingBehind) {
    WriteExpressionPass("TAdd", "texel + vec4(Amount, 0.0, 0.0, 0.0)");
    WriteExpressionPass("TOff", "texel");
    Scenes& scenes = Build({{"ActiveScene1st", 1.0f},
                             {"ActiveScene4th", 2.0f},
                             {"ppTAdd", 0.0f},
                             {"ppTOff", -1.0f},
                             {"ppTOffAmount", 0.5f}});
    auto adding = std::make_unique<ExpressionPass>("TAdd", 0.25f);
    auto off = std::make_unique<ExpressionPass>("TOff", 0.0f);
    ExpressionPass& add_pass = *adding;
    ExpressionPass& off_pass = *off;
    scenes.AddPostProc(std::move(adding));
    scenes.AddPostProc(std::move(off));
    // Later in the show the pass that is off now comes on after the other, which then runs inside
    // a chain.
    for (SyncValue& value : scenes.GetMusic()._sync_values) {
        if (value.name == "ppTOff") value.track->SetKeys({{0, -1.0f, SyncKeyStep}, {64, 1.0f, SyncKeyStep}});
    }

    scenes.Prewarm();
    // What the frame selects, as the frame would: the fourth scene twice, once under the passes;
    // then the scene it does not select. Every pass, on or off now, runs once more in each place
    // the show gives it: the adding one inside a chain and last, the other only last; the one that
    // is off keeps its parameters.
    EXPECT_EQ(_red->_draws, 1);
    EXPECT_EQ(_green->_draws, 1);
    EXPECT_EQ(_blue->_draws, 2);
    EXPECT_EQ(add_pass._applies, 3);
    EXPECT_EQ(off_pass._applies, 1);
    EXPECT_FLOAT_EQ(off_pass.GetValues()[0], 0.0f);
    EXPECT_EQ(scenes.FrameCounter(), 0u);
    // Nothing of it stays in the window or in the buffers the next frame starts from.
    EXPECT_TRUE(PixelNear(Picture(), kBlack)) << Show(Picture());
    for (size_t i = 0; i < Scenes::kCompositionBuffers; ++i) {
        SCOPED_TRACE(i);
        FBO& buffer = scenes.GetCompositionFbo(i);
        if (buffer.GetSamples() != 0) continue;
        buffer.Bind(false);
        EXPECT_TRUE(PixelNear(ReadPixel(buffer.GetWidth() / 2, buffer.GetHeight() / 2), kBlack));
        buffer.Unbind();
    }

    scenes.DrawFrame();
    EXPECT_EQ(scenes.FrameCounter(), 1u);
    EXPECT_EQ(_green->_draws, 2);
    EXPECT_EQ(add_pass._applies, 4);
    // Green with the fourth scene's quarter of blue and the pass's quarter of red; the fourth scene
    // alone, laid over, is transparent.
    EXPECT_TRUE(PixelNear(Picture(), glm::vec4(0.25f, 1.0f, 0.25f, 0.0f), 2)) << Show(Picture());
    ExpectBarsBlack();
}

// The start seeds the run-time generator from the millisecond counter before the rehearsal, whose
// scenes reseed it: the music starts with the start's seed all the same, with or without it.
TEST_F(FrameCompositionTest, TheMusicStartsWithTheGeneratorAsTheStartSeededItWithOrWithoutTheRehearsal) {
    constexpr uint64_t kNowMs = 4242;
    os::ClockSource clock;
    clock.tick_count_ms = [] { return kNowMs; };
    os::SetClockSource(clock);
    for (const bool rehearsal : {true, false}) {
        SCOPED_TRACE(rehearsal ? "with the rehearsal" : "without");
        Scenes& scenes = Build({{"ActiveScene1st", 3.0f}});
        scenes.AddScene(std::make_unique<ReseedingScene>());
        scenes.SetRehearsal(rehearsal);
        scenes.WaitAndStartMusic();
        EXPECT_EQ(os::GetRandomState(), static_cast<unsigned int>(kNowMs));
        // The scenes the frame does not select are rehearsed too.
        EXPECT_EQ(_red->_draws, rehearsal ? 1 : 0);
    }
    os::ResetClockSource();
}

// Asks to quit when drawn, as a close or a signal that comes while the rehearsal draws it.
class QuittingScene : public ColourScene {
public:
    QuittingScene() : ColourScene(glm::vec4(1.0f)) {}
    void Draw() override {
        ColourScene::Draw();
        os::PostQuitMessage(0);
    }
};

TEST_F(FrameCompositionTest, AQuitDuringTheRehearsalEndsItThereAndTheRunGoesOnWithoutMusicOrFrames) {
    audio::UseManualOutput(true);
    GetRunSettings().music_path = audio_test::TonePath("tone_1k_2s.ogg");
    WriteExpressionPass("TAdd", "texel + vec4(Amount, 0.0, 0.0, 0.0)");
    Scenes& scenes = Build({{"ActiveScene1st", 3.0f}, {"ppTAdd", 0.0f}});
    auto adding = std::make_unique<ExpressionPass>("TAdd", 0.25f);
    ExpressionPass& add_pass = *adding;
    scenes.AddPostProc(std::move(adding));
    ColourScene* quitting = Add(std::make_unique<QuittingScene>());

    scenes.WaitAndStartMusic();
    // The start frame is composed whole; the scenes it does not select and the passes' own
    // rehearsal are left out.
    EXPECT_EQ(quitting->_draws, 1);
    EXPECT_EQ(_red->_draws, 0);
    EXPECT_EQ(add_pass._applies, 1);
    EXPECT_FALSE(scenes.GetMusic().IsRunning());
    EXPECT_TRUE(scenes.QuitPosted());
    // No frame follows, not even a sync-tracker client's; the quit waits for the main loop, once.
    for (const int sync_client : {1, 0}) {
        GetRunSettings().sync_client = sync_client;
        scenes.DrawFrame();
    }
    EXPECT_EQ(scenes.FrameCounter(), 0u);
    EXPECT_EQ(quitting->_draws, 1);
    int quits = 0;
    os::MSG msg;
    while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) quits += msg.message == os::WM_QUIT ? 1 : 0;
    EXPECT_EQ(quits, 1);
    _scenes.reset();
    audio::UseManualOutput(false);
}

TEST_F(FrameCompositionTest, AStoppedSongPostsTheQuitOnceAndNothingIsDrawnAfterIt) {
    audio::UseManualOutput(true);
    GetRunSettings().music_path = audio_test::TonePath("tone_1k_2s.ogg");
    const auto quits = [] {
        int count = 0;
        os::MSG msg;
        while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) count += msg.message == os::WM_QUIT ? 1 : 0;
        return count;
    };
    {
        Scenes& scenes = Build({});
        scenes.WaitAndStartMusic();
        audio::RenderManualOutput(88200 + 441);
        ASSERT_FALSE(scenes.GetMusic().IsRunning());
        quits();

        // A sync-tracker client keeps running: the editor moves the clock.
        GetRunSettings().sync_client = 1;
        scenes.DrawFrame();
        EXPECT_EQ(scenes.FrameCounter(), 1u);
        EXPECT_EQ(quits(), 0);

        GetRunSettings().sync_client = 0;
        for (int i = 0; i < 3; ++i) scenes.DrawFrame();
        EXPECT_TRUE(scenes.QuitPosted());
        EXPECT_EQ(quits(), 1);
        EXPECT_EQ(scenes.FrameCounter(), 1u);
        // Once in the rehearsal before the music started, once in the sync client's frame.
        EXPECT_EQ(_red->_draws, 2);
        _scenes.reset();
    }
    audio::UseManualOutput(false);
}

}  // namespace
