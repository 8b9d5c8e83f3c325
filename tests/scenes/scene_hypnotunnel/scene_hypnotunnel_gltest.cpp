/*
 * Runs the hypnotunnel scene on a real GL context and checks its setup, the uniforms a draw leaves
 * in its program, and statistics of rendered frames. Each test builds a fresh scene in a scratch
 * working folder. SetUp copies the two shader sources from the source tree there, writes a
 * key-less file per track, then starts the scene the way the manager does. Tests change the
 * picture only by holding sync values on the music. They then render a frame over black or draw
 * into a target of their own, and some frames are saved as PNG artifacts.
 */
#include "scenes/scene_hypnotunnel/scene_hypnotunnel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_hypnotunnel/hypnotunnel_tracks.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scene_frame.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

// The productions' 21:9 picture, small.
constexpr int kW = 448;
// 448 / 192 = 7 / 3, the same ratio as 21:9.
constexpr int kH = 192;

using Pixels = std::vector<glm::u8vec4>;

std::string ReadSource(const std::string& relative) {
    // A missing file leaves the stream failed and gives an empty string, which SetUp rejects.
    std::ifstream in(std::filesystem::path(ZORVANE_SOURCE_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Integer weights of 0.3, 0.6 and 0.1 for red, green and blue: pure red 255 gives 765 / 10 = 76.
int Luma(const glm::u8vec4& p) { return (p.r * 3 + p.g * 6 + p.b) / 10; }

// channel is 0, 1 or 2 for r, g, b; the sum is at most 448 * 192 * 255 = 21,934,080, well inside a
// long.
long ChannelSum(const Pixels& pixels, int channel) {
    long sum = 0;
    for (const glm::u8vec4& p : pixels) sum += p[channel];
    return sum;
}

// The scene in a working folder with its two shaders and a key-less track file for each of its
// tracks, on the silent clock of the debug production; the common tracks registered without files,
// as the manager registers them first.
class HypnoTunnelGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        CreateRunSettings(0, 0);
        // Shaders are written under the same relative paths the scene is expected to load them
        // from, as the first test checks.
        for (const char* name : {HypnoTunnel::kVertexFile, HypnoTunnel::kFragmentFile}) {
            const std::string source = ReadSource(name);
            ASSERT_FALSE(source.empty()) << name;
            _dir.Write(name, source);
        }
        WriteKeylessTrackFiles(_dir, hypnotunnel::hypnotunnel_tracks());
        _music = MakeMusicWithCommonTracks();
        _scene = std::make_unique<HypnoTunnel>();
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
    }

    void TearDown() override {
        // The scene goes first; then its program is unbound and the back buffer rebound for the
        // next test.
        _scene.reset();
        glUseProgram(0);
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    void Set(const std::string& name, float value) { HoldSyncValue(*_music, name, value); }

    // One frame the way the manager draws a scene, over black.
    Pixels Render() { return DrawSceneFrameOnBlack(*_scene, kW, kH); }

    static const glm::u8vec4& At(const Pixels& pixels, int x, int y) {
        // Row-major index into a kW-wide frame; at() throws on points outside it.
        return pixels.at(static_cast<size_t>(y * kW + x));
    }

    // The values the program holds for a uniform of count floats.
    std::vector<float> Uniform(const std::string& name, int count) const {
        const GLuint program = _scene->_shader->GetProgramId();
        const GLint location = glGetUniformLocation(program, name.c_str());
        EXPECT_GE(location, 0) << name << " is not used by the program";
        // 16 slots fit the largest uniform read here, the 4 x 4 projection matrix, since
        // glGetUniformfv writes every component. The -12345 fills slots left unwritten, e.g. when
        // the location is -1 because the program does not use the uniform.
        std::vector<float> values(16, -12345.0f);
        if (location >= 0) glGetUniformfv(program, location, values.data());
        values.resize(static_cast<size_t>(count));
        return values;
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    std::unique_ptr<Music> _music;
    std::unique_ptr<HypnoTunnel> _scene;
};

// The 26 scene tracks must follow the common ones in this order with these defaults, each with a
// track attached.
TEST_F(HypnoTunnelGlTest, InitBuildsTheProgramFromItsFilesAndRegistersTheTracksInOrder) {
    ASSERT_NE(_scene->_shader, nullptr);
    EXPECT_EQ(_scene->_shader->GetVertexFile(), "data/scenes/shadertoy/simple.vert");
    EXPECT_EQ(_scene->_shader->GetFragmentFile(), "data/scenes/hypnotunnel/hypnotunnel.frag");
    const std::vector<std::pair<std::string, float>> expected = {
        {"hypnoTime", 0.0f},         {"hypnoPosX", 0.0f},         {"hypnoPosY", 0.0f},
        {"hypnoScaleX", 1.0f},       {"hypnoScaleY", 1.0f},       {"hypnoNumRings", 10.0f},
        {"hypnoRingRadius", 1.0f},   {"hypnoRingDistance", 1.0f}, {"hypnoRingStrength", 10.0f},
        {"hypnoGlowStrength", 10.0f}, {"hypnoSpirality", 1.0f},   {"hypnoSpiral1", 1.0f},
        {"hypnoSpiral2", 1.0f},      {"hypnoSpiral3", 1.0f},      {"hypnoColStartR", 0.2f},
        {"hypnoColStartG", 0.6f},    {"hypnoColStartB", 1.0f},    {"hypnoColEndR", 0.8f},
        {"hypnoColEndG", 0.6f},      {"hypnoColEndB", 0.2f},      {"hypnoColMix", 1.0f},
        {"hypnoShape1", 0.0f},       {"hypnoShape2", 1.0f},       {"hypnoShapeMix", 0.0f},
        {"hypnoRotStart", 0.0f},     {"hypnoRotEnd", 0.0f},
    };
    const size_t common = common_sync_tracks().size();
    ASSERT_EQ(_music->_sync_values.size(), common + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SyncValue& value = _music->_sync_values[common + i];
        EXPECT_EQ(value.name, expected[i].first) << i;
        EXPECT_NE(value.track, nullptr) << value.name;
        EXPECT_FLOAT_EQ(value.default_value, expected[i].second) << value.name;
    }
}

// Every track off its default: each uniform holds its own tracks' values, converted.
TEST_F(HypnoTunnelGlTest, EachUniformTheProgramUsesHoldsItsTracksAfterADraw) {
    // Every track is off its default at once, so a uniform fed from the wrong track shows a wrong
    // value.
    const std::vector<std::pair<std::string, float>> held = {
        {"hypnoTime", 250.0f},        {"hypnoPosX", 0.1f},          {"hypnoPosY", -0.2f},
        {"hypnoScaleX", 1.5f},        {"hypnoScaleY", 0.5f},        {"hypnoNumRings", 12.0f},
        {"hypnoRingRadius", 1.25f},   {"hypnoRingDistance", 0.75f}, {"hypnoRingStrength", 6.0f},
        {"hypnoGlowStrength", 20.0f}, {"hypnoSpirality", 3.0f},     {"hypnoSpiral1", 0.25f},
        {"hypnoSpiral2", 0.5f},       {"hypnoSpiral3", 0.75f},      {"hypnoColStartR", 0.3f},
        {"hypnoColStartG", 0.4f},     {"hypnoColStartB", 0.5f},     {"hypnoColEndR", 0.6f},
        {"hypnoColEndG", 0.7f},       {"hypnoColEndB", 0.8f},       {"hypnoColMix", 0.9f},
        {"hypnoShape1", 2.0f},        {"hypnoShape2", 3.0f},        {"hypnoShapeMix", 0.5f},
        {"hypnoRotStart", 90.0f},     {"hypnoRotEnd", 180.0f},
    };
    for (const auto& [name, value] : held) Set(name, value);
    // Drawn into a target of its own after resetting state, so the uniforms read back are the ones
    // this Draw set.
    RenderTarget target(kW, kH);
    reset_gl_state();
    _scene->Reshape(kW, kH);
    _scene->Draw();
    const float pi = 3.14159265f;
    // Time 250 gives 2.5, glow 20 gives 0.02, and rotations come out in radians. iResolution is
    // the reshaped size. ProjectionMatrix is column-major and maps 0..1 to -1..1 in x and y: x 0
    // gives -1, and x 1 gives 2 - 1 = 1.
    const std::vector<std::pair<std::string, std::vector<float>>> expected = {
        {"iResolution", {448.0f, 192.0f}},
        {"iTime", {2.5f}},
        {"iNumRings", {12.0f}},
        {"iSpirality", {0.25f, 0.5f, 0.75f, 3.0f}},
        {"iRingStrength", {6.0f}},
        {"iGlowStrength", {0.02f}},
        {"iShapes", {2.0f, 3.0f, 0.5f}},
        {"iColStart", {0.3f, 0.4f, 0.5f}},
        {"iColEnd", {0.6f, 0.7f, 0.8f}},
        {"iColMix", {0.9f}},
        {"iRingRadius", {1.25f}},
        {"iRingDistance", {0.75f}},
        {"iOffset", {0.1f, -0.2f}},
        {"iScale", {1.5f, 0.5f}},
        {"iRotate", {pi / 2.0f, pi}},
        {"ProjectionMatrix", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1}},
    };
    for (const auto& [name, values] : expected) {
        // Only the first values.size() floats are compared.
        const std::vector<float> got = Uniform(name, static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(got[i], values[i]) << name << "[" << i << "]";
    }
    reset_gl_state();
}

TEST_F(HypnoTunnelGlTest, TheDefaultPictureIsLitColouredAndNotBlownOut) {
    const Pixels pixels = Render();
    SaveArtifactPng("hypnotunnel_default", kW, kH, pixels);
    size_t dark = 0;
    size_t white = 0;
    long luma = 0;
    // Limits on the default frame: mean luma between 30 and 170, under half the pixels darker than
    // 12, under 2 % near white, and every pixel opaque.
    for (const glm::u8vec4& p : pixels) {
        const int l = Luma(p);
        luma += l;
        dark += l < 12 ? 1 : 0;
        white += std::min({p.r, p.g, p.b}) > 245 ? 1 : 0;
        ASSERT_EQ(p.a, 255);
    }
    const size_t count = pixels.size();
    // Integer mean of luma over all pixels.
    const long mean = luma / static_cast<long>(count);
    EXPECT_GT(mean, 30);
    EXPECT_LT(mean, 170);
    EXPECT_LT(dark, count / 2);
    EXPECT_LT(white, count / 50);
    // Rings and arms, not a flat wash: the brightness varies along a row through the middle.
    int lowest = 255;
    int highest = 0;
    // Scans row kH / 2 = 96, through the centre.
    for (int x = 0; x < kW; ++x) {
        lowest = std::min(lowest, Luma(At(pixels, x, kH / 2)));
        highest = std::max(highest, Luma(At(pixels, x, kH / 2)));
    }
    EXPECT_GT(highest - lowest, 80);
    // Both colours show: the blue start colour and the warm end colour each cover part of it.
    size_t blue = 0;
    size_t warm = 0;
    for (const glm::u8vec4& p : pixels) {
        // A margin of 40 keeps greys out of both counts; each colour needs over 5 % of the frame.
        blue += p.b > p.r + 40 ? 1 : 0;
        warm += p.r > p.b + 40 ? 1 : 0;
    }
    EXPECT_GT(blue, count / 20);
    EXPECT_GT(warm, count / 20);
}

// Without the arms the picture depends on the distance from the centre alone: a ring as far to the
// side of the centre as above it has the same colour, so the 21:9 frame shows round rings.
TEST_F(HypnoTunnelGlTest, RingsStayRoundInTheWidePicture) {
    for (const char* arm : {"hypnoSpiral1", "hypnoSpiral2", "hypnoSpiral3"}) Set(arm, 0.0f);
    const Pixels pixels = Render();
    int worst = 0;
    // i runs to kH / 2 = 96 so the point above stays inside the 192-pixel height; the side point
    // reaches only x 319 of 448.
    for (int i = 0; i < kH / 2; ++i) {
        const glm::u8vec4 side = At(pixels, kW / 2 + i, kH / 2);
        const glm::u8vec4 above = At(pixels, kW / 2, kH / 2 + i);
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(side[c] - above[c]));
    }
    // Allows up to 4 of 255 per channel.
    EXPECT_LE(worst, 4);
}

TEST_F(HypnoTunnelGlTest, TheTimeTrackMovesTheRingsAndTheSameTimeGivesTheSamePicture) {
    const Pixels start = Render();
    Set("hypnoTime", 37.0f);
    const Pixels later = Render();
    // A twisted frame for review only; both tracks are put back before the comparisons below.
    Set("hypnoRotEnd", 120.0f);
    Set("hypnoSpirality", 2.0f);
    SaveArtifactPng("hypnotunnel_time37_twisted", kW, kH, Render());
    Set("hypnoRotEnd", 0.0f);
    Set("hypnoSpirality", 1.0f);
    size_t changed = 0;
    // Counts pixels whose luma changed; over a third must change at time 37.
    for (size_t i = 0; i < start.size(); ++i) changed += Luma(start[i]) != Luma(later[i]) ? 1 : 0;
    EXPECT_GT(changed, start.size() / 3);
    // Equal times must give identical frames, bit for bit, both at 37 and back at 0.
    EXPECT_TRUE(Render() == later);
    Set("hypnoTime", 0.0f);
    EXPECT_TRUE(Render() == start);
}

// The light of each channel comes from that channel of the colours alone: a colour track changes
// its own channel of the picture and leaves the others to the bit.
TEST_F(HypnoTunnelGlTest, AColourTrackChangesItsOwnChannelOfThePicture) {
    const Pixels before = Render();
    const struct {
        const char* track;
        float value;
        int channel;
    } cases[] = {
        {"hypnoColStartR", 1.0f, 0}, {"hypnoColStartG", 0.0f, 1}, {"hypnoColStartB", 0.3f, 2},
        {"hypnoColEndR", 0.1f, 0},   {"hypnoColEndG", 1.0f, 1},   {"hypnoColEndB", 0.9f, 2},
    };
    for (const auto& c : cases) {
        // The track's default, restored after the case so the cases stay independent.
        float previous = 0.0f;
        for (const TrackDefault& track : hypnotunnel::hypnotunnel_tracks()) {
            if (std::string(track.name) == c.track) previous = track.value;
        }
        Set(c.track, c.value);
        const Pixels after = Render();
        Set(c.track, previous);
        const long own_before = ChannelSum(before, c.channel);
        const long own_after = ChannelSum(after, c.channel);
        // At least a tenth of the change in the colour, averaged over the picture.
        const long least = static_cast<long>(std::abs(c.value - previous) * 255.0f * 0.1f) * kW * kH;
        EXPECT_GT(std::abs(own_after - own_before), least) << c.track;
        // The channel must move the same way as the colour.
        EXPECT_EQ(own_after > own_before, c.value > previous) << c.track;
        for (int other = 0; other < 3; ++other) {
            if (other == c.channel) continue;
            // The other channels' sums must match exactly.
            EXPECT_EQ(ChannelSum(after, other), ChannelSum(before, other)) << c.track << " channel " << other;
        }
    }
    // These holds only set up the saved artifact; nothing is checked after them.
    Set("hypnoColStartR", 1.0f);
    Set("hypnoColStartG", 0.2f);
    Set("hypnoColStartB", 0.5f);
    Set("hypnoColEndR", 0.2f);
    Set("hypnoColEndG", 0.9f);
    Set("hypnoColEndB", 0.8f);
    Set("hypnoShape1", 2.0f);
    Set("hypnoShape2", 1.0f);
    Set("hypnoShapeMix", 0.35f);
    Set("hypnoRotStart", -30.0f);
    Set("hypnoRotEnd", 90.0f);
    Set("hypnoTime", 180.0f);
    SaveArtifactPng("hypnotunnel_hexagons_magenta", kW, kH, Render());
}

TEST_F(HypnoTunnelGlTest, DrawLeavesAlphaBlendingOnAndDepthTestAndTexturingOff) {
    RenderTarget target(kW, kH);
    reset_gl_state();
    // Additive blending and 2D texturing are turned on before Draw, so the checks below show that
    // Draw sets its own blend function and turns texturing off.
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    _scene->Reshape(kW, kH);
    _scene->Draw();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    reset_gl_state();
}

}  // namespace
