/*
 * Exercises the fire effect on a live GL context. The effect keeps two square framebuffers, writes
 * each update into the one not holding the newest picture and flips _current, and Picture()
 * returns the newest; render draws that picture tinted by _color. The tests read and set the
 * effect's members directly. They check the flip, rehearsal, the uniforms of each mode, the GL
 * state update leaves behind, the shape and tint of the flames, and the use of a multisampled
 * image.
 */
#include "effects/fire/fire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "effects/effects_gl_fixture.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

constexpr int kSide = Effects::Fire::kSide;

float UniformFloat(ShaderProgram& program, const char* name) {
    // The -1 seed stays if GL writes nothing, so a failed read cannot pass for an expected 0.
    float value = -1.0f;
    glGetUniformfv(program.GetProgramId(), program.GetUniformLocation(name), &value);
    return value;
}

glm::vec2 UniformVec2(ShaderProgram& program, const char* name) {
    glm::vec2 value(-1.0f);
    // Both components land through value.x, as glm stores x and y next to each other.
    glGetUniformfv(program.GetProgramId(), program.GetUniformLocation(name), &value.x);
    return value;
}

// Mean of the three colour channels over a band of rows [first, last) of a 512 x 512 picture.
float MeanHeat(const std::vector<glm::vec4>& texels, int first_row, int last_row) {
    double sum = 0.0;
    for (int y = first_row; y < last_row; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const glm::vec4& t = texels[static_cast<size_t>(y * kSide + x)];
            sum += (t.r + t.g + t.b) / 3.0;
        }
    }
    // Divides by the band's texel count, (last_row - first_row) * kSide; an empty band gives 0 /
    // 0, which is NaN.
    return static_cast<float>(sum / ((last_row - first_row) * kSide));
}

class FireGlTest : public EffectsGlTest {
protected:
    // index is 0 or 1, one of the two framebuffers; this reads its first colour attachment whether
    // or not it is the newest.
    static std::vector<glm::vec4> Framebuffer(const Effects::Fire& fire, int index) {
        return TexturePixels(fire._fbos[static_cast<size_t>(index)]->GetColorTextures()[0]->GetId(), kSide, kSide);
    }
    static std::vector<glm::vec4> Newest(const Effects::Fire& fire) {
        return TexturePixels(fire.Picture()->GetId(), kSide, kSide);
    }
};

TEST_F(FireGlTest, UpdatesPingPongBetweenTwoFramebuffersThatStartCleared) {
    // Whatever the caller's clear colour, both framebuffers start transparent black.
    glClearColor(0.3f, 0.6f, 0.9f, 1.0f);
    Effects::Fire fire(0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(MeanHeat(Framebuffer(fire, i), 0, kSide), 0.0f) << "framebuffer " << i;
    }
    EXPECT_EQ(fire._current, 0);
    // The first update writes framebuffer 1 and flips _current to it, leaving framebuffer 0 still
    // empty; the next update writes framebuffer 0.
    fire.update(0.0);
    EXPECT_EQ(fire._current, 1);
    EXPECT_EQ(fire.Picture(), fire._fbos[1]->GetColorTextures()[0]);
    EXPECT_EQ(MeanHeat(Framebuffer(fire, 0), 0, kSide), 0.0f);
    EXPECT_GT(MeanHeat(Framebuffer(fire, 1), 0, kSide), 0.0f);
    fire.update(0.016);
    EXPECT_EQ(fire._current, 0);
    EXPECT_GT(MeanHeat(Framebuffer(fire, 0), 0, kSide), 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A rehearsal does the work of the next step into the framebuffer that step will write over, and
// leaves the newest picture and every later one as they would be without it.
TEST_F(FireGlTest, ARehearsalDrawsTheNextStepAndLeavesThePicturesAsWithoutIt) {
    Effects::Fire plain(0);
    Effects::Fire rehearsed(0);
    for (int step = 0; step < 10; ++step) {
        plain.update(step / 60.0);
        rehearsed.update(step / 60.0);
    }
    const std::vector<glm::vec4> newest = Newest(rehearsed);
    // Both effects have had the same ten updates; rehearsing step 10 must change neither _current
    // nor the newest picture.
    rehearsed.rehearse(10 / 60.0);
    EXPECT_EQ(rehearsed._current, plain._current);
    EXPECT_TRUE(Newest(rehearsed) == newest);
    // The framebuffer the next update overwrites, which is where the rehearsal left its work.
    const int scratch = 1 - rehearsed._current;
    plain.update(10 / 60.0);
    EXPECT_TRUE(Framebuffer(rehearsed, scratch) == Newest(plain)) << "the step's own picture";

    // rehearsed takes step 10 for real while plain, which already took it, resumes at 11: both end
    // after twenty updates.
    for (int step = 10; step < 20; ++step) rehearsed.update(step / 60.0);
    for (int step = 11; step < 20; ++step) plain.update(step / 60.0);
    EXPECT_TRUE(Newest(rehearsed) == Newest(plain));
}

TEST_F(FireGlTest, EachModeSendsItsTuning) {
    struct Case {
        int mode;
        glm::vec2 offset;
        glm::vec2 flicker;
        float size;
        float samples_multiplier;
    };
    const Case cases[] = {
        {0, {0.0015f, 0.004f}, {0.0005f, 0.003f}, 3.0f, 1.05f},
        {1, {0.0015f, 0.0015f}, {0.0002f, 0.0025f}, 4.0f, 3.005f},
        {2, {0.0015f, 0.004f}, {0.0005f, 0.003f}, 4.0f, 1.05f},
        {3, {0.0015f, 0.004f}, {0.0002f, 0.0025f}, 4.0f, 3.05f},
        {4, {0.0015f, 0.004f}, {0.0005f, 0.003f}, 3.0f, 1.05f},
        // Unknown modes leave the values of a freshly linked program.
        {5, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 0.0f},
        {-1, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // Each case builds its own effect, so one mode's uniforms cannot carry over into the next.
        Effects::Fire fire(c.mode);
        fire.update(2.5);
        ShaderProgram& shader = *fire._shader;
        EXPECT_EQ(UniformVec2(shader, "offset"), c.offset);
        EXPECT_EQ(UniformVec2(shader, "flicker"), c.flicker);
        EXPECT_FLOAT_EQ(UniformFloat(shader, "size"), c.size);
        EXPECT_FLOAT_EQ(UniformFloat(shader, "samples_multiplier"), c.samples_multiplier);
        // time carries the value passed to update.
        EXPECT_FLOAT_EQ(UniformFloat(shader, "time"), 2.5f);
        // Without an image both image values stay 0.
        EXPECT_FLOAT_EQ(UniformFloat(shader, "image_factor"), 0.0f);
        EXPECT_FLOAT_EQ(UniformFloat(shader, "image_shinethrough"), 0.0f);
    }
}

// The caller binds its own target, viewport and blending. update must restore the framebuffer
// binding and viewport, and must leave blending off, depth testing on, unit 0 active and units 1
// and 2 unbound.
TEST_F(FireGlTest, UpdateLeavesTheCallersFramebufferAndViewport) {
    Effects::Fire fire(2);
    RenderTarget target(64, 48);
    target.Bind();
    glViewport(5, 6, 40, 30);
    glEnable(GL_BLEND);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    fire.update(1.0);

    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, bound);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{5, 6, 40, 30}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        GLint texture = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        EXPECT_EQ(texture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    // Restores the default target so later tests start from the back buffer.
    RenderTarget::BindBackBuffer(kWidth, kHeight);
}

TEST_F(FireGlTest, FlamesRiseFromTheBottomAndRenderTintsThem) {
    Effects::Fire fire(0);
    // Ninety updates at steps of 1/60 s give the flames time to climb.
    for (int step = 0; step < 90; ++step) fire.update(step / 60.0);
    const std::vector<glm::vec4> picture = Newest(fire);
    // Rows count from the bottom, as TexturePixels reads them, so band 0-64 is the base and
    // 448-512 the top.
    const float bottom = MeanHeat(picture, 0, 64);
    const float middle = MeanHeat(picture, 128, 192);
    const float top = MeanHeat(picture, 448, 512);
    EXPECT_GT(bottom, 0.1f);
    EXPECT_GT(middle, 0.01f);
    EXPECT_GT(bottom, middle);
    EXPECT_GT(middle, top);
    // Fire colours: red leads, blue trails.
    const glm::vec4 centre = picture[static_cast<size_t>(20 * kSide + kSide / 2)];
    EXPECT_GE(centre.r, centre.g);
    EXPECT_GE(centre.g, centre.b);

    RenderTarget target(256, 256);
    target.Bind();
    glClear(GL_COLOR_BUFFER_BIT);
    fire.render(1.5);
    // Shown opaque, as over a black scene.
    std::vector<glm::u8vec4> shown = ReadPixels(0, 0, 256, 256);
    // Alpha is forced to 255 so the saved image shows colour only.
    for (glm::u8vec4& p : shown) p.a = 255;
    SaveArtifactPng("effects_fire_mode0", 256, 256, shown);
    // render draws the picture of its own update, tinted; at the picture's own size, texel for pixel.
    RenderTarget full(kSide, kSide);
    full.Bind();
    fire._color = {0.5f, 0.25f, 1.0f, 1.0f};
    glClear(GL_COLOR_BUFFER_BIT);
    fire.render(1.6);
    glm::dvec3 drawn(0.0);
    // Each pixel adds its 8-bit channels scaled to 0..1; dividing by kSide * kSide then gives the
    // mean.
    for (const glm::u8vec4& p : ReadPixels(0, 0, kSide, kSide)) drawn += glm::dvec3(p.r, p.g, p.b) / 255.0;
    drawn /= double(kSide * kSide);
    glm::dvec3 expected(0.0);
    // The picture holds heat above 1: the tint applies before the target clamps.
    for (const glm::vec4& t : Newest(fire)) {
        expected += glm::dvec3(glm::min(glm::vec3(t) * glm::vec3(0.5f, 0.25f, 1.0f), glm::vec3(1.0f)));
    }
    expected /= double(kSide * kSide);
    // A tolerance of 0.01 absorbs the 8-bit rounding of the target.
    EXPECT_NEAR(drawn.r, expected.r, 0.01);
    EXPECT_NEAR(drawn.g, expected.g, 0.01);
    EXPECT_NEAR(drawn.b, expected.b, 0.01);
    RenderTarget::BindBackBuffer(kWidth, kHeight);
}

TEST_F(FireGlTest, AMultisampledImageIsResolvedBeforeItBurns) {
    // A white picture with samples, as the scenes' framebuffers have.
    FBO image(64, 64, FBOType::Rgba8, 4);
    // The driver may grant fewer samples than asked; at least 2 are needed for a multisampled
    // image.
    ASSERT_GE(image.GetSamples(), 2);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The white clear colour is in force only around Bind(true), and goes back to the fixture's
    // transparent black afterwards.
    image.Bind(true);
    image.Unbind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    Effects::Fire plain(0);
    Effects::Fire burning(0);
    // The plain and burning effects differ only in the image, used at full factor and full
    // shinethrough.
    burning._image = image.GetColorTextures()[0];
    burning._image_factor = 1.0f;
    burning._image_shinethrough = 1.0f;
    for (int step = 0; step < 40; ++step) {
        plain.update(step / 60.0);
        burning.update(step / 60.0);
    }
    // High up, where the fuel at the bottom never reaches, only the picture shows through.
    EXPECT_LT(MeanHeat(Newest(plain), 448, 512), 0.05f);
    EXPECT_GT(MeanHeat(Newest(burning), 448, 512), 0.8f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
