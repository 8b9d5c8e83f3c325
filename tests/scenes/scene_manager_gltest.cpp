/*
 * Tests the scene manager Scenes against a GL context. The checks cover the order and defaults of
 * the common and post-processing tracks, the letterbox and framebuffer sizes on reshape, and the
 * start wait for beat 0 under a fake clock, including a quit that ends it. Another test runs a
 * whole AVI dump through a manual audio output and checks the file byte by byte and through
 * ffprobe. WriteTracks is called before each Scenes is built, and tests that post or trigger
 * window messages drain the queue before they end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenes/scenes_gl_fixture.h"
#include "support/audio_files.h"
#include "support/avi_file_reader.h"
#include "system/audio/manual_output.h"
#include "system/os_linux/app_window.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/window_class.h"
#include "util/data/data.h"
#include "util/music/music.h"

namespace {

using SceneManagerTest = ScenesGlTest;

// A scene that registers a common track again with its own default.
class LightScene : public Scene {
public:
    // Registers a common name again with a different default (99), so the test can show that the
    // common default of 5 survives.
    void Init() override { _music->AddSyncTrack("lightX", 99.0f, true); }
    void Draw() override {}
};

TEST_F(SceneManagerTest, TheCommonTracksAreRegisteredFirstWithTheirDefaults) {
    const std::pair<const char*, float> expected[] = {
        {"ActiveScene1st", 0.0f},
        {"ActiveScene2nd", -1.0f},
        {"ActiveScene3rd", -1.0f},
        {"ActiveScene4th", -1.0f},
        {"cameraEyeX", 15.0f},
        {"cameraEyeY", 15.0f},
        {"cameraEyeZ", 15.0f},
        {"cameraDstX", 0.0f},
        {"cameraDstY", 0.0f},
        {"cameraDstZ", 0.0f},
        {"cameraUpX", 0.0f},
        {"cameraUpY", 1.0f},
        {"cameraUpZ", 0.0f},
        {"cameraFoV", 45.0f},
        {"cameraShake", 0.0f},
        {"cameraRoll", 0.0f},
        {"cameraFocusEnable", 0.0f},
        {"cameraFocusDebug", 0.0f},
        {"cameraFocusPoint", 0.2f},
        {"cameraFocusRange", 0.1f},
        {"cameraFocusFalloff", 2.0f},
        {"cameraFocusSamples", 35.0f},
        {"cameraFocusScale", 1.0f},
        {"lightX", 5.0f},
        {"lightY", 15.0f},
        {"lightZ", 15.0f},
        {"lightH", 1.0f},
        {"lightS", 1.0f},
        {"lightL", 1.0f},
        {"lightIntensity", 1.0f},
        {"lightRange", -1.0f},
        {"lightAmbient", 1.0f},
        {"lightExposure", 2.2f},
        {"lightIBL", 1.0f},
        {"lightF0", 4.0f},
        {"lightDrawSize", 1.0f},
        {"sceneGlowSamples", 35.0f},
        {"sceneGlowScale", 3.0f},
        {"sceneGlowIntensity", 5.0f},
        {"sceneSkyBoxRot", 0.0f},
        {"sceneSkyBoxHeight", 0.0f},
    };
    // Keeps the table's length tied to the index 41 used for the first pass track below.
    ASSERT_EQ(std::size(expected), 41u);
    WriteTracks();
    Scenes scenes;
    scenes.AddScene(std::make_unique<LightScene>());
    Music& music = scenes.GetMusic();
    // At least 41, because the pass tracks and the scene's own tracks follow the common ones.
    ASSERT_GE(music._sync_values.size(), 41u);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(music._sync_values[i].name, expected[i].first);
        EXPECT_FLOAT_EQ(music.GetSyncValue(expected[i].first), expected[i].second) << expected[i].first;
    }
    // The passes follow: switch off by default, then each parameter with its default.
    EXPECT_EQ(music._sync_values[41].name, "ppDither");
    // -1 is the switched-off value of the dither pass.
    EXPECT_FLOAT_EQ(music.GetSyncValue("ppDither"), -1.0f);
    EXPECT_FLOAT_EQ(music.GetSyncValue("ppDitherFactor"), 0.5f);
    EXPECT_FLOAT_EQ(music.GetSyncValue("ppBlurScale"), 2.5f);
    EXPECT_FLOAT_EQ(music.GetSyncValue("ppKaleidoscopeRotation"), 0.0f);
    EXPECT_FLOAT_EQ(music.GetSyncValue("ppK2Divisions"), 7.0f);
    EXPECT_FLOAT_EQ(music.GetSyncValue("ppLensSunSize"), 1.0f);
    EXPECT_FLOAT_EQ(music.GetSyncValue("ppVHSBandOn"), 0.0f);
    // A scene's second registration of a common name keeps the common default.
    EXPECT_FLOAT_EQ(music.GetSyncValue("lightX"), 5.0f);
}

TEST_F(SceneManagerTest, ReshapeLetterboxesAndResizesEveryFramebuffer) {
    WriteTracks();
    Scenes scenes;
    struct Case {
        int width, height;
        Letterbox box;
    };
    // The picture keeps 16:9 inside the window and is centred. At 1000 x 1000 the height is 1000 *
    // 9 / 16 = 562.5, taken as 562, and y = (1000 - 562) / 2 = 219. At 1000 x 200 the width is 200
    // * 16 / 9 = 355.5, taken as 355, and x = 322. At 640 x 0 both sides become 1 and x = (640 -
    // 1) / 2 = 319.
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {1000, 1000, {0, 219, 1000, 562}},
        {1000, 200, {322, 0, 355, 200}},
        {640, 0, {319, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        scenes.Reshape(c.width, c.height);
        const Letterbox& box = scenes.GetLetterbox();
        EXPECT_EQ(std::vector<int>({box.x, box.y, box.width, box.height}),
                  std::vector<int>({c.box.x, c.box.y, c.box.width, c.box.height}))
            << c.width << " x " << c.height;
    }
    // Sides below 2 leave the framebuffers as they were.
    for (FBO* fbo : {&scenes.GetCommonFbo(), &scenes.GetCompositionFbo(0), &scenes.GetCompositionFbo(2)}) {
        // 355 x 200 is the box of the 1000 x 200 case, the last case with both sides at least 2.
        EXPECT_EQ(fbo->GetWidth(), 355);
        EXPECT_EQ(fbo->GetHeight(), 200);
    }
}

// The start waits for beat 0 on the clock, and a quit ends the wait early.
class StartTest : public SceneManagerTest {
protected:
    // Replaces the system clock with a counter that advances by _step ms on every read, starting
    // at 1000. Time therefore moves only when the manager reads it.
    void SetUp() override {
        SceneManagerTest::SetUp();
        os::ClockSource clocks;
        clocks.tick_count_ms = [this] { return _tick += _step; };
        os::SetClockSource(clocks);
        WriteTracks();
    }
    // Puts the real clock back for the other tests.
    void TearDown() override { os::ResetClockSource(); }

    uint64_t _tick = 1000;
    uint64_t _step = 10;
};

TEST_F(StartTest, ANegativeBeatOffsetHoldsTheStartUntilBeatZero) {
    GetRunSettings().beat_offset = -2.0f;  // 174 bpm: about 690 ms
    GetRunSettings().min_loading_ms = 300;
    Scenes scenes;
    // Cleared first, so the check below proves that the wait itself set it.
    datafile_init_finished = false;
    const uint64_t start = _tick;
    scenes.WaitAndStartMusic();
    EXPECT_TRUE(datafile_init_finished);
    EXPECT_GE(scenes.GetMusic().GetBeat(), 0.0f);
    // At 174 bpm one 10 ms clock step is about 0.03 beat, so the start must land within a few
    // reads after beat 0.
    EXPECT_LT(scenes.GetMusic().GetBeat(), 0.2f);
    // The test expects the 300 ms loading minimum and the roughly 690 ms wait for beat 0 to add up
    // rather than overlap.
    EXPECT_GE(_tick - start, 300u + 690u);
}

TEST_F(StartTest, EscapeDuringTheWaitForBeatZeroEndsItAndLeavesTheQuitForTheMainLoop) {
    os::WNDCLASS window_class;
    // WM_CREATE is answered with 0 here. Every other message goes to the manager's WindowProc, so
    // the escape key posted below is handled by it.
    window_class.lpfnWndProc = [](os::HWND window, unsigned message, os::WPARAM w, os::LPARAM l) -> os::LRESULT {
        return message == os::WM_CREATE ? 0 : WindowProc(window, message, w, l);
    };
    window_class.lpszClassName = "start test";
    os::RegisterClass(window_class);
    os::HWND window =
        os::CreateWindowEx(0, "start test", "start test", os::WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Puts beat 0 far out of reach, so only the quit can end the wait.
    GetRunSettings().beat_offset = -100000.0f;
    _step = 0;  // the clock stands still: only the quit can end the wait
    Scenes scenes;
    // Posted before the wait starts, so the wait finds it in the queue.
    os::PostMessage(window, os::WM_KEYDOWN, os::VK_ESCAPE, 0);
    scenes.WaitAndStartMusic();
    EXPECT_LT(scenes.GetMusic().GetBeat(), 0.0f);
    os::MSG msg;
    // The quit must still be waiting in the queue for the main loop after the start returns.
    ASSERT_TRUE(os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE));
    EXPECT_EQ(msg.message, os::WM_QUIT);
    // Closing posts a quit of its own.
    os::DestroyWindow(window);
    // Drains the queue, including the quit from closing the window, so nothing leaks into later
    // tests.
    while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
    }
}

// A video dump of the two-second tone at 250 x 141: rows of 750 bytes, which are not a multiple of 4.
TEST_F(SceneManagerTest, AVideoDumpHoldsEveryFrameAndTheSongAndEndsWithIt) {
    audio::UseManualOutput(true);
    RunSettings& settings = GetRunSettings();
    settings.music_path = audio_test::TonePath("tone_1k_2s.ogg");
    settings.avi_dump = true;
    settings.width = 250;
    settings.height = 141;
    settings.aspect_x = 21;  // picture 250 x 107, bars of 17 rows
    settings.aspect_y = 9;
    WriteTracks();
    {
        Scenes scenes;
        scenes.AddScene(std::make_unique<ColourScene>(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)));
        scenes.WaitAndStartMusic();
        // Capped at 200 frames so a missing quit cannot hang the test. 61 frames over 0 to 2 s
        // means one frame every 1/30 s.
        for (int frame = 0; frame < 200 && !scenes.QuitPosted(); ++frame) scenes.DrawFrame();
        EXPECT_TRUE(scenes.QuitPosted());
        // Frames 0 to 60 are drawn at 0 to 2 s; the position after 2 s is refused.
        EXPECT_EQ(scenes.FrameCounter(), 61u);
    }
    audio::UseManualOutput(false);
    os::MSG msg;
    // Drains the quit that the end of the song posted.
    while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
    }

    const std::string file = "Internal debug.01.avi";
    const AviFileContents avi = ReadAviFile(_dir.Path() / file);
    EXPECT_EQ(avi.width, 250u);
    EXPECT_EQ(avi.height, 141u);
    const auto frames = avi.ChunksOf("00dc");
    ASSERT_EQ(frames.size(), 61u);
    size_t audio_bytes = 0;
    for (const AviChunkContents* chunk : avi.ChunksOf("01wb")) audio_bytes += chunk->data.size();
    // 2 s at 44100 Hz in stereo with 2 bytes per sample is 44100 * 2 * 2 * 2 = 352800 = 88200 * 4
    // bytes.
    EXPECT_EQ(audio_bytes, 88200u * 4);  // the whole song once; the last frame carries nothing

    // The last frame: green picture between black bars, every row where it belongs (DIB rows are
    // padded to 752 bytes, bottom row first).
    const std::vector<uint8_t>& pixels = frames.back()->data;
    // Rows of 250 * 3 = 750 bytes are padded to 752 to reach a multiple of 4.
    ASSERT_EQ(pixels.size(), 752u * 141);
    const auto green = [&](int x, int y) {
        const uint8_t* p = &pixels[static_cast<size_t>(y) * 752 + static_cast<size_t>(x) * 3];
        // A tolerance of 2 allows for colour rounding. The middle byte is green in BGR order.
        return p[0] < 2 && p[1] > 253 && p[2] < 2;
    };
    const auto black = [&](int x, int y) {
        const uint8_t* p = &pixels[static_cast<size_t>(y) * 752 + static_cast<size_t>(x) * 3];
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    // Counting rows from the bottom: rows 0 to 16 are the 17-row bar, rows 17 to 123 are the 107
    // picture rows, and row 124 starts the top bar.
    for (const int x : {0, 124, 249}) {
        EXPECT_TRUE(black(x, 16)) << x;
        EXPECT_TRUE(green(x, 17)) << x;
        EXPECT_TRUE(green(x, 123)) << x;
        EXPECT_TRUE(black(x, 124)) << x;
    }

    // The shell writes probe.txt to a relative path, but the test reads it from _dir. The test
    // therefore expects the current directory to be the work directory, and ffprobe to be on the
    // path.
    const std::string probe =
        "ffprobe -v error -show_entries stream=codec_type,width,height,sample_rate,channels "
        "-of compact '" +
        (_dir.Path() / file).string() + "' > probe.txt 2>&1";
    const int status = std::system(probe.c_str());
    std::ifstream in(_dir.Path() / "probe.txt");
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The report is printed on failure, so a missing ffprobe or a rejected file shows its own
    // message.
    ASSERT_EQ(status, 0) << report;
    EXPECT_THAT(report, ::testing::HasSubstr("codec_type=video|width=250|height=141"));
    EXPECT_THAT(report, ::testing::HasSubstr("codec_type=audio|sample_rate=44100|channels=2"));
}

}  // namespace
