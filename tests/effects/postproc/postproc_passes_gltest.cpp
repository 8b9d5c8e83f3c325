/*
 * Checks the post-processing passes that make_postproc_passes builds. One case links every pass
 * and compares its shader's active uniforms with the ones it sets. Another runs a generated test
 * card through each pass with showcase settings and saves each result. Two more pin down the Fade
 * pass and the fatal exit on a parameter index past a pass's end. Each drawing case binds its
 * target and calls reset_gl_state first, so no earlier pass's GL state leaks in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/postproc/postproc_passes.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scenes_gl_fixture.h"
#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

constexpr int kCardWidth = 256;
constexpr int kCardHeight = 144;

// Colour bars over the top half, a grey ramp and a grid below, and a bright disc: enough structure
// to see what each pass does.
std::vector<uint8_t> TestCard() {
    // Eight bar colours, each spread over 256 / 8 = 32 columns of the rows from kCardHeight / 2
    // up.
    static const uint8_t kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                        {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    std::vector<uint8_t> rgba(static_cast<size_t>(kCardWidth) * kCardHeight * 4);
    for (int y = 0; y < kCardHeight; ++y) {
        for (int x = 0; x < kCardWidth; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kCardWidth + x) * 4];
            if (y >= kCardHeight / 2) {
                const uint8_t* bar = kBars[x * 8 / kCardWidth];
                p[0] = bar[0];
                p[1] = bar[1];
                p[2] = bar[2];
            } else {
                // The ramp runs from 0 to 255 across the width: with a width of 256, the grey of
                // column x is x itself.
                const auto grey = static_cast<uint8_t>(x * 255 / (kCardWidth - 1));
                // White lines every 32 columns and every 24 rows make the grid.
                const bool line = x % 32 == 0 || y % 24 == 0;
                p[0] = p[1] = p[2] = line ? 255 : grey;
            }
            const float dx = static_cast<float>(x - 200);
            const float dy = static_cast<float>(y - 40);
            // A white disc of radius 10 around column 200, row 40, drawn over the bars or the
            // ramp.
            if (dx * dx + dy * dy < 100.0f) p[0] = p[1] = p[2] = 255;
            p[3] = 255;
        }
    }
    return rgba;
}

std::set<std::string> ActiveUniforms(ShaderProgram& program) {
    const GLuint id = program.GetProgramId();
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    std::set<std::string> names;
    for (GLint i = 0; i < count; ++i) {
        // Names of up to 127 characters fit; the set ignores the order in which GL reports them.
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        names.insert(name);
    }
    return names;
}

class PostProcPassesTest : public ScenesGlTest {};

TEST_F(PostProcPassesTest, EveryPassLinksAndUsesExactlyTheUniformsItSets) {
    const std::map<std::string, std::set<std::string>> own = {
        {"Dither", {"blocks"}},
        {"Fade", {"color"}},
        {"Blur", {"Scale", "Iterations"}},
        {"Radblur", {"RadialBlurParams"}},
        {"Film",
         {"time", "Color", "Monochrome", "BrownSepia", "GreenSepia", "BlueSepia", "Contrast", "Brightness",
          "FilmgrainAmount", "ScanlineAmount"}},
        {"Kaleidoscope", {"Rotation", "Divisions"}},
        {"K2", {"Rotation", "Divisions"}},
        {"Lens",
         {"u_SunColor", "u_SunPos", "u_Intensity", "u_SunSize", "u_FlareStrength", "u_AnFlareIntensity",
          "u_AnFlareStretch", "u_AnFlareBrightness", "u_Aspect"}},
        {"Subdiv", {"N", "Off", "Rot", "RotOff"}},
        {"Noise", {"Alpha", "Time"}},
        {"VHS", {"Alpha", "iTime", "BandOn"}},
    };
    const auto passes = Effects::make_postproc_passes();
    std::vector<std::string> names;
    for (const auto& pass : passes) {
        names.push_back(pass->GetName());
        // at() throws for a pass name that is not in the table, which fails the case.
        std::set<std::string> expected = own.at(pass->GetName());
        // The projection, and the picture's sampler, which reads unit 0.
        expected.insert({"ProjectionMatrix", "Texture"});
        EXPECT_EQ(ActiveUniforms(pass->GetShader()), expected) << pass->GetName();
        // Each parameter name must have a stored value.
        EXPECT_EQ(pass->GetValues().size(), pass->GetParameterNames().size());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Dither", "Fade", "Blur", "Radblur", "Film", "Kaleidoscope", "K2",
                                               "Lens", "Subdiv", "Noise", "VHS"}));
    // The lens pass has eleven parameter names for its nine uniforms, so its parameters do not map
    // one to one onto uniforms.
    EXPECT_EQ(passes[7]->GetParameterNames(),
              (std::vector<std::string>{"LensH", "LensS", "LensL", "LensX", "LensY", "LensIntensity", "LensSunSize",
                                        "LensFlareStr", "LensAnIntensity", "LensAnStretch", "LensAnBright"}));
}

// The test card through each pass with settings that show it off; every picture is kept for review.
TEST_F(PostProcPassesTest, TheTestCardThroughEachPassChangesItAndIsSavedForReview) {
    const std::map<std::string, std::vector<float>> showcase = {
        {"Dither", {0.6f}},
        {"Fade", {-0.5f}},
        {"Blur", {4.0f, 5.0f}},
        {"Radblur", {0.75f, 0.3f, 0.7f, 1.0f}},
        {"Film", {0.3f, 0.2f, 0.8f, 0.0f, 0.0f, 0.25f, 0.02f, 0.15f, 0.35f}},
        {"Kaleidoscope", {0.4f, 6.0f}},
        {"K2", {1.2f, 3.0f}},
        {"Lens", {0.1f, 0.6f, 0.7f, 0.78f, 0.72f, 1.0f, 1.2f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"Subdiv", {3.0f, 2.0f, 0.1f, 0.0f, 0.3f, 0.5f, 0.5f}},
        {"Noise", {0.8f, 1.7f}},
        {"VHS", {1.0f, 2.4f, 1.0f}},
    };
    const std::vector<uint8_t> card_pixels = TestCard();
    Texture card("test card", card_pixels, 4, kCardWidth, kCardHeight, false, false, GL_LINEAR, GL_LINEAR);
    RenderTarget target(kCardWidth, kCardHeight);
    target.Bind();
    reset_gl_state();
    bind_default_texture2d_shader();
    card.Draw(0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<glm::u8vec4> original = ReadPixels(0, 0, kCardWidth, kCardHeight);
    SaveArtifactPng("postproc_test_card", kCardWidth, kCardHeight, original);

    for (const auto& pass : Effects::make_postproc_passes()) {
        const std::vector<float>& values = showcase.at(pass->GetName());
        // Each showcase row must give one value per parameter; a longer row would hit the fatal
        // index check.
        ASSERT_EQ(values.size(), pass->GetValues().size()) << pass->GetName();
        for (size_t i = 0; i < values.size(); ++i) pass->SetParameter(static_cast<int>(i), values[i]);
        target.Bind();
        reset_gl_state();
        // Apply comes before the card's draw, so the pass's setup is in force when the card is
        // drawn.
        pass->Apply(kCardWidth, kCardHeight, 3.5);
        card.Draw(0.0f, 0.0f, 1.0f, 1.0f);
        const std::vector<glm::u8vec4> picture = ReadPixels(0, 0, kCardWidth, kCardHeight);
        // Saving must give a non-empty result for every pass, so each picture is on hand for
        // review.
        EXPECT_FALSE(SaveArtifactPng("postproc_" + pass->GetName(), kCardWidth, kCardHeight, picture).empty());
        size_t changed = 0;
        for (size_t i = 0; i < picture.size(); ++i) {
            const glm::ivec4 d = glm::ivec4(picture[i]) - glm::ivec4(original[i]);
            // A pixel counts as changed when its three channel differences add up to more than 24.
            changed += std::abs(d.r) + std::abs(d.g) + std::abs(d.b) > 24 ? 1 : 0;
        }
        // More than a twentieth: for the 256 x 144 card, that is over 1843 of 36864 pixels.
        EXPECT_GT(changed, picture.size() / 20) << pass->GetName();
    }
}

TEST_F(PostProcPassesTest, FadeGoesToWhiteForAPositiveValueAndToBlackOtherwise) {
    const std::vector<uint8_t> grey(16 * 16 * 4, 128);
    Texture picture("grey", grey, 4, 16, 16, false, false, GL_LINEAR, GL_LINEAR);
    RenderTarget target(16, 16);
    const auto passes = Effects::make_postproc_passes();
    // Pass 1 is Fade, which has a single parameter.
    Effects::PostProc& fade = *passes[1];
    struct Case {
        float value;
        glm::vec4 expected;
    };
    // Every channel of the grey, alpha included, is 128. A value of 0.5 moves it halfway to 255,
    // 128 + 0.5 * 127 = 191.5, while -1 gives black with full alpha.
    const Case cases[] = {{1.0f, glm::vec4(1.0f)},
                          {0.0f, glm::vec4(128.0f / 255.0f)},
                          {-1.0f, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)},
                          {0.5f, glm::vec4(191.5f / 255.0f, 191.5f / 255.0f, 191.5f / 255.0f, 191.5f / 255.0f)}};
    for (const Case& c : cases) {
        fade.SetParameter(0, c.value);
        target.Bind();
        // Each case starts from reset state, so the previous value's pass does not affect the
        // next.
        reset_gl_state();
        fade.Apply(16, 16, 0.0);
        picture.Draw(0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(PixelNear(ReadPixel(8, 8), c.expected)) << c.value;
    }
}

TEST_F(PostProcPassesTest, AParameterIndexOutsideThePassEndsTheRun) {
    // Fade has only index 0, so setting index 1 must end the process with code 1; the child's
    // stdout goes to stderr, the stream the regex is matched against.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            auto passes = Effects::make_postproc_passes();
            passes[1]->SetParameter(1, 0.0f);
        },
        ::testing::ExitedWithCode(1),
        ::testing::ContainsRegex(FatalMessageRegex("src/effects/postproc/postproc.cpp",
                                                   "WARNING: Param index 1 for effect Fade is out of bounds")));
}

}  // namespace
