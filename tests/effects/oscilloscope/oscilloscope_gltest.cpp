#include "effects/oscilloscope/oscilloscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "effects/effects_gl_fixture.h"
#include "quellsystem/quellsystem.h"
#include "support/audio_files.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "system/audio/manual_output.h"
#include "util/music/music.h"

namespace {

constexpr int kW = 128;
constexpr int kH = 64;

const glm::u8vec4 kYellow{255, 255, 0, 255};
const glm::u8vec4 kNothing{0, 0, 0, 0};

// Music of the debug production: the silent clock, or the 2 s test tone through the manual output.
class OscilloscopeGlTest : public EffectsGlTest {
protected:
    void SetUp() override {
        EffectsGlTest::SetUp();
        CreateRunSettings(0, 0);
        audio::UseManualOutput(true);
        _target = std::make_unique<RenderTarget>(kW, kH);
        _target->Bind();
    }
    void TearDown() override {
        RenderTarget::BindBackBuffer(kWidth, kHeight);
        audio::UseManualOutput(false);
    }

    static void UseTone() { GetRunSettings().music_path = audio_test::TonePath("tone_1k_2s.mp3"); }

    // Fills the target with red, which the effect must clear away.
    static void Dirty() {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    std::unique_ptr<RenderTarget> _target;
};

TEST_F(OscilloscopeGlTest, SilenceDrawsOneFlatYellowLineOnTransparentBlack) {
    Music music;
    ASSERT_TRUE(music.IsSilentClock());
    Effects::Oscilloscope scope(music);
    for (int frame = 0; frame < 2; ++frame) {
        Dirty();
        scope.render(frame);
        ASSERT_EQ(scope._buffers.size(), 1u);
        EXPECT_EQ(scope._colors.front(), glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(scope._counts.front(), 1024);
        EXPECT_EQ(scope._offsets.front(), 0.0f);
        EXPECT_EQ(scope._buffers.front().size(), 4096u);

        const std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, kW, kH);
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * kW + x)]; };
        // Sample 0 sits on the middle line, 2 pixels thick, from the left edge to the last point.
        for (int x = 1; x < kW - 1; ++x) {
            EXPECT_EQ(at(x, kH / 2 - 1), kYellow) << x;
            EXPECT_EQ(at(x, kH / 2), kYellow) << x;
        }
        for (int y = 0; y < kH; ++y) {
            if (y >= kH / 2 - 1 && y <= kH / 2) continue;
            EXPECT_TRUE(std::all_of(pixels.begin() + y * kW, pixels.begin() + (y + 1) * kW,
                                    [](const glm::u8vec4& p) { return p == kNothing; }))
                << "row " << y;
        }
    }
    GLfloat clear[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(glm::vec4(clear[0], clear[1], clear[2], clear[3]), glm::vec4(0.0f));
}

TEST_F(OscilloscopeGlTest, TheWindowStopsAtTheEndOfTheSong) {
    UseTone();
    Music music;
    ASSERT_FALSE(music.IsSilentClock());
    music.AwaitSong();
    Effects::Oscilloscope scope(music);
    scope.AddChannel({0.0f, 1.0f, 1.0f, 1.0f});
    std::fill(scope._buffers[0].begin() + 1024, scope._buffers[0].end(), 7.0f);
    // Five milliseconds before the end: 441 floats of song are left, less than the window.
    music.SetPositionSeconds(music.GetLengthSeconds() - 0.005);
    const auto start = static_cast<size_t>(music.GetRawPosition()) / 2;
    ASSERT_LT(start, music._song_float.size());
    const size_t left = music._song_float.size() - start;
    ASSERT_LT(left, 1024u);
    Dirty();
    scope.render(0.0);

    const std::vector<float>& buffer = scope._buffers[0];
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(left),
                           music._song_float.begin() + static_cast<std::ptrdiff_t>(start)));
    EXPECT_TRUE(std::any_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(left),
                            [](float s) { return std::abs(s) > 0.05f; }));
    EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(left), buffer.begin() + 1024,
                            [](float s) { return s == 0.0f; }));
    EXPECT_TRUE(std::all_of(buffer.begin() + 1024, buffer.end(), [](float s) { return s == 7.0f; }));
    // Past the song the line lies flat on the middle.
    const int flat_from = static_cast<int>(static_cast<double>(left) / 1024.0 * kW) + 2;
    for (int x = flat_from; x < kW - 1; ++x) EXPECT_EQ(ReadPixel(x, kH / 2), glm::u8vec4(0, 255, 255, 255)) << x;

    // A count beyond the buffer is held to the buffer.
    scope._counts[0] = 100000;
    music.SetPositionSeconds(0.5);
    scope.render(0.0);
    EXPECT_EQ(scope._buffers[0].size(), 4096u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OscilloscopeGlTest, ChannelsDrawTheirWaveAtTheirOffsets) {
    UseTone();
    Music music;
    Effects::Oscilloscope scope(music);
    scope.AddChannel({1.0f, 0.85f, 0.1f, 1.0f});
    scope.AddChannel({0.2f, 0.9f, 1.0f, 1.0f});
    scope._offsets = {0.25f, -0.25f};
    scope._counts[1] = 256;
    music.SetPositionSeconds(1.0);
    RenderTarget wide(512, 256);
    wide.Bind();
    Dirty();
    scope.render(0.0);
    std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, 512, 256);
    for (glm::u8vec4& p : pixels) p.a = 255;
    SaveArtifactPng("effects_oscilloscope", 512, 256, pixels);
    // Each line swings about its own offset by the same amount, so the lowest point of the upper
    // line and the highest point of the lower one mirror each other about the middle.
    const auto rows_of = [&](const glm::u8vec4& colour) {
        std::vector<int> rows;
        for (int y = 0; y < 256; ++y) {
            if (std::count(pixels.begin() + y * 512, pixels.begin() + (y + 1) * 512, colour) > 0) rows.push_back(y);
        }
        return rows;
    };
    const std::vector<int> upper = rows_of({255, 217, 26, 255});
    const std::vector<int> lower = rows_of({51, 230, 255, 255});
    ASSERT_FALSE(upper.empty());
    ASSERT_FALSE(lower.empty());
    EXPECT_NEAR(upper.front() + lower.back(), 255, 4);
    EXPECT_GT(upper.back() - upper.front(), 60);
    EXPECT_GT(lower.back() - lower.front(), 60);
}

}  // namespace
