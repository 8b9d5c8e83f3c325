#include "util/data/loading_screen.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/gl_fixture.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "system/os_linux/display_mode.h"
#include "util/ascii/asciiengine.h"
#include "util/data/data.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

class LoadingScreenGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        CreateRunSettings(9, 1);
        datafile_mode = DataFileModeRead;
        datafile_init_finished = false;
        datafile_entries.clear();
        loading_progress_count = 0;
        loading_screen_width = kWidth;
        loading_screen_height = kHeight;
        loading_screen_aspect = 1.0f;
        loading_texture.reset();
    }
    void TearDown() override {
        ReleaseLoadingScreen();
        datafile_entries.clear();
    }

    // The ASCII renderer's shaders come from the packed entries too, delivered like the rest.
    static void DeliverAsciiShaders() {
        for (const char* name : {"data/util/ascii/asciiengine.vert", "data/util/ascii/asciiengine.frag"}) {
            std::ifstream file(std::string(ZORVANE_SOURCE_DIR) + "/" + name, std::ios::binary);
            datafile_entries.push_back({name, {std::istreambuf_iterator<char>(file), {}}, true});
        }
    }

    // Read mode with total entries of which used were delivered.
    static void SetProgress(int total, int used) {
        for (int i = 0; i < total; ++i) datafile_entries.push_back({"data/" + std::to_string(i), {}, i < used});
    }

    static std::vector<glm::u8vec4> Screenshot(const std::string& name) {
        std::vector<glm::u8vec4> pixels(kWidth * kHeight);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        SaveArtifactPng(name, kWidth, kHeight, pixels);
        return pixels;
    }

    static glm::u8vec4 At(float x, float y) { return ReadPixel(static_cast<int>(x * kWidth), static_cast<int>(y * kHeight)); }
};

TEST_F(LoadingScreenGlTest, ProgressBarDrawsThePictureAndTheBarWhereTheyBelong) {
    std::vector<uint8_t> pixels(16 * 16 * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 230;
        pixels[i + 1] = 120;
        pixels[i + 2] = 20;
    }
    loading_texture = std::make_unique<Texture>("orange", pixels, 3, 16, 16, false, false, GL_NEAREST, GL_NEAREST);
    SetProgress(200, 50);
    UpdateLoadingScreen(1.0f, true);
    Screenshot("loading_screen_progress_bar");

    EXPECT_EQ(At(0.5f, 0.6f), glm::u8vec4(230, 120, 20, 255));  // the picture, in the middle quarter
    EXPECT_EQ(At(0.1f, 0.6f), glm::u8vec4(0, 0, 0, 255));       // outside it
    const glm::u8vec4 fill = At(0.33f, 0.36f);                   // the filled part of the bar
    EXPECT_EQ(fill, glm::u8vec4(191, 191, 191, 255));
    EXPECT_EQ(At(0.5f, 0.36f), glm::u8vec4(230, 120, 20, 255));  // the unfilled part shows the picture
}

TEST_F(LoadingScreenGlTest, TheQuelmarkLogoSitsInTheMiddleWithTheBarOverItsQuietBand) {
    std::ifstream in(std::string(ZORVANE_GENERATED_ROOT) + "/data/common/images/quelmark_logo_16_9.png", std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
    loading_texture = std::make_unique<Texture>();
    ASSERT_TRUE(loading_texture->LoadFromMemory("quelmark_logo_16_9.png", bytes, true, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR));
    loading_screen_aspect = 16.0f / 9.0f;
    SetProgress(200, 50);
    UpdateLoadingScreen(1.0f, true);
    const std::vector<glm::u8vec4> pixels = Screenshot("loading_screen_quelmark_logo");

    // The 16:9 letterbox of the square window: 144 rows from row 56 up.
    const auto in_box = [&](float x, float y) {
        return pixels[static_cast<size_t>(56 + y * 144) * kWidth + static_cast<size_t>(x * kWidth)];
    };
    int brightest_in_logo = 0;
    for (float y = 0.55f; y < 0.72f; y += 0.01f) {
        for (float x = 0.26f; x < 0.74f; x += 0.005f) brightest_in_logo = std::max<int>(brightest_in_logo, in_box(x, y).r);
    }
    EXPECT_GT(brightest_in_logo, 200);                                // the wordmark and the emblem show
    EXPECT_EQ(in_box(0.33f, 0.36f), glm::u8vec4(191, 191, 191, 255));  // the filled part of the bar
    EXPECT_LT(in_box(0.6f, 0.36f).r, 48);                             // beside it, the logo's dark band
    EXPECT_EQ(in_box(0.26f, 0.26f), glm::u8vec4(0, 0, 0, 255));       // its corner meets the black
}

TEST_F(LoadingScreenGlTest, CirclesGlowNearTheLowerLeftCorner) {
    GetRunSettings().loading_screen = 2;
    SetProgress(10, 10);
    UpdateLoadingScreen(1.0f, true);
    Screenshot("loading_screen_circles");
    // The glow is a ring of radius 0.035 around (0.1, 0.1), fading outwards; blended by its own
    // alpha, a pixel shows the square of the intensity.
    const glm::u8vec4 ring = At(0.15f, 0.1f);
    const glm::u8vec4 near = At(0.2f, 0.2f);
    const glm::u8vec4 far = At(0.9f, 0.9f);
    EXPECT_EQ(ring.r, 255);
    EXPECT_GT(near.r, far.r + 20);
}

TEST_F(LoadingScreenGlTest, AsciiScreenShowsShadeColumnsNearTheBottom) {
    GetRunSettings().loading_screen = 1;
    loading_screen_aspect = 4.0f / 3.0f;
    DeliverAsciiShaders();
    SetProgress(98, 98);
    UpdateLoadingScreen(1.0f, true);
    Screenshot("loading_screen_ascii");
    // The viewport is the 256 x 192 letterbox at y 32, and the 80 x 50 cells fill it: a cell is
    // 3.2 x 3.84 pixels, row 0 at the top. The bar's three rows (44 to 46) are lit in the first
    // four columns only.
    auto brightness = [&](int first_column, int last_column, int first_row, int last_row) {
        const int x0 = static_cast<int>(first_column * 3.2f) + 1;
        const int x1 = static_cast<int>((last_column + 1) * 3.2f) - 1;
        const int y0 = static_cast<int>(224 - (last_row + 1) * 3.84f) + 1;
        const int y1 = static_cast<int>(224 - first_row * 3.84f) - 1;
        int sum = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) sum += ReadPixel(x, y).r;
        }
        return sum;
    };
    EXPECT_GT(brightness(0, 3, 44, 46), 1000);
    EXPECT_EQ(brightness(5, 8, 44, 46), 0);
    EXPECT_EQ(brightness(0, 3, 30, 32), 0);
}

TEST_F(LoadingScreenGlTest, ViewportIsTheLetterboxOfTheProductionsAspect) {
    loading_screen_width = 1920;
    loading_screen_height = 1080;
    loading_screen_aspect = 21.0f / 9.0f;
    UpdateLoadingScreen(1.0f, true);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_THAT(viewport, ::testing::ElementsAre(0, 129, 1920, 822));
}

// Shut-down lets go of the screen's objects while the context is still there; nothing of the
// loading screen is left for the exit handlers.
TEST_F(LoadingScreenGlTest, ReleaseLetsGoOfWhatEveryKindOfScreenMade) {
    DeliverAsciiShaders();
    loading_texture = std::make_unique<Texture>();
    for (int kind : {0, 1, 2}) {
        GetRunSettings().loading_screen = kind;
        UpdateLoadingScreen(1.0f, true);
    }
    ASSERT_TRUE(ascii_engine_fbo);
    // Five programs are the screens' own: the bar and the picture, the ASCII renderer and its
    // copy to the screen, the glow. The textures' shared default program stays for the run.
    const size_t drawn = shaderprogram_registry.size();

    ReleaseLoadingScreen();
    EXPECT_EQ(shaderprogram_registry.size() + 5, drawn);
    EXPECT_FALSE(ascii_engine_fbo);
    EXPECT_EQ(loading_texture, nullptr);

    // A later loading screen makes them again.
    GetRunSettings().loading_screen = 0;
    UpdateLoadingScreen(1.0f, true);
    EXPECT_EQ(shaderprogram_registry.size() + 3, drawn);
}

TEST_F(LoadingScreenGlTest, UnknownKindEndsTheRun) {
    EXPECT_EXIT(
        {
            GetRunSettings().loading_screen = 3;
            UpdateLoadingScreen(1.0f, true);
        },
        ::testing::ExitedWithCode(1), ::testing::HasSubstr("Unknown loading screen"));
}

void PressEscape() {
    os::DEVMODE mode;
    os::EnumDisplaySettings(0, &mode);  // brings up the layer's keyboard watch
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_ESCAPE;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&event);
}

TEST_F(LoadingScreenGlTest, EscapeEndsLoadingWithOneButNotAfterLoading) {
    // The run ends with 1 and says why in one line of the log, which is no error report.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            PressEscape();
            UpdateLoadingScreen(1.0f, false);
        },
        ::testing::ExitedWithCode(1),
        ::testing::AllOf(::testing::HasSubstr("] Loading stopped on request; the show did not start\n"),
                         ::testing::Not(::testing::HasSubstr("Error"))));

    // Once loading is over the call does nothing at all: no key check, no count, no frame.
    datafile_init_finished = true;
    PressEscape();
    UpdateLoadingScreen(1.0f, true);
    EXPECT_EQ(loading_progress_count, 0);
}

}  // namespace
