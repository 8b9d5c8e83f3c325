/*
 * Drives the radial blur effect in a GL test context, drawing into a 64 x 64 render target bound
 * fresh for each test. Each test sets the effect's public members (texture, shader flag, centre,
 * step, iterations, colour) and then calls render. Afterwards it inspects GL state, uniforms or
 * read-back pixels. The cases cover the missing-texture error, the shader and uniforms each flag
 * selects, additive accumulation over repeated renders for plain and multisampled sources, and the
 * streaks on a picture of bars, which is saved as a PNG artifact.
 */
#include "effects/radialblur/radialblur.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "effects/effects_gl_fixture.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

// Side of the render target each test draws into; every ReadPixel coordinate below stays inside
// it.
constexpr int kSide = 64;

// A texture of one colour.
std::shared_ptr<Texture> Flat(const glm::u8vec4& colour) {
    // Sixteen RGBA pixels fill the 4 x 4 texture built below, and nearest filtering makes every
    // sample return the colour exactly.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    return std::make_shared<Texture>("flat", pixels, 4, 4, 4, false, false, GL_NEAREST, GL_NEAREST);
}

glm::vec4 UniformVec4(ShaderProgram& program, const char* name) {
    // Starts at -1 in every component, so a read that writes nothing cannot pass for a real value.
    glm::vec4 value(-1.0f);
    glGetUniformfv(program.GetProgramId(), program.GetUniformLocation(name), &value.x);
    return value;
}

GLint CurrentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

class RadialBlurGlTest : public EffectsGlTest {
protected:
    void SetUp() override {
        EffectsGlTest::SetUp();
        // Each test gets its own target, cleared with blending off, so the pixels read back hold
        // only what that test draws.
        _target = std::make_unique<RenderTarget>(kSide, kSide);
        _target->Bind();
        glDisable(GL_BLEND);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Rebinds the back buffer at the fixture's size before the target is released with the
    // fixture.
    void TearDown() override { RenderTarget::BindBackBuffer(kWidth, kHeight); }

    std::unique_ptr<RenderTarget> _target;
};

TEST_F(RadialBlurGlTest, WithoutATextureItThrowsAndDrawsNothing) {
    Effects::RadialBlur blur;
    // Clears to a known colour first, so the check after the throw shows that render left the
    // target untouched.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    try {
        blur.render(0.0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Trying to radialblur without setting texture");
    }
    EXPECT_TRUE(PixelNear(ReadPixel(kSide / 2, kSide / 2), {0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(RadialBlurGlTest, TheDefaultsGoToTheOriginShaderAndTheFlagSwitchesShaders) {
    Effects::RadialBlur blur;
    // The texture is the only required input; every other member keeps its default here.
    blur._texture = Flat({10, 20, 30, 255});
    blur.render(0.0);
    ShaderProgram& origin = *blur._shader_origin;
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(origin.GetProgramId()));
    // Default parameter vector and a white colour; the projection must equal the unit square
    // projection.
    EXPECT_EQ(UniformVec4(origin, "RadialBlurParams"), glm::vec4(0.5f, 0.5f, 0.9f, 100.0f));
    EXPECT_EQ(UniformVec4(origin, "color"), glm::vec4(1.0f));
    glm::mat4 projection(0.0f);
    glGetUniformfv(origin.GetProgramId(), origin.GetUniformLocation("ProjectionMatrix"), &projection[0][0]);
    EXPECT_EQ(projection, unit_square_projection());
    // Additive blending stays on for what the owner draws next.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE);

    // Switching the flag on the same object makes the next render use the iterations shader with
    // the same uniform values.
    blur._use_iterations = true;
    blur.render(0.0);
    ShaderProgram& iterations = *blur._shader_iterations;
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(iterations.GetProgramId()));
    EXPECT_EQ(UniformVec4(iterations, "RadialBlurParams"), glm::vec4(0.5f, 0.5f, 0.9f, 100.0f));
    EXPECT_EQ(UniformVec4(iterations, "color"), glm::vec4(1.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RadialBlurGlTest, EachRenderAddsThePictureOnceMore) {
    // Plain and multisampled pictures alike: a multisampled one read as a plain texture is black.
    FBO multisampled(32, 32, FBOType::Rgba8, 4);
    // The FBO may get fewer samples than requested; at least two are needed for the source to be
    // truly multisampled.
    ASSERT_GE(multisampled.GetSamples(), 2);
    glClearColor(40 / 255.0f, 80 / 255.0f, 100 / 255.0f, 1.0f);
    // Bind(true) followed by Unbind is relied on to fill the FBO with the clear colour just set,
    // matching the flat picture; the clear colour then goes back to black for the target.
    multisampled.Bind(true);
    multisampled.Unbind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    const std::array<std::shared_ptr<Texture>, 2> pictures{Flat({40, 80, 100, 255}),
                                                           multisampled.GetColorTextures()[0]};
    // Each of the four combinations uses a fresh effect, with blending off and a black clear
    // before its first render.
    for (const bool iterations : {false, true}) {
        for (const std::shared_ptr<Texture>& picture : pictures) {
            SCOPED_TRACE(testing::Message() << "iterations " << iterations << ", samples " << picture->samples);
            Effects::RadialBlur blur;
            blur._texture = picture;
            blur._use_iterations = iterations;
            glDisable(GL_BLEND);
            glClear(GL_COLOR_BUFFER_BIT);
            blur.render(0.0);
            // A flat picture stays flat under the blur.
            EXPECT_TRUE(PixelNear(ReadPixel(5, 50), {40 / 255.0f, 80 / 255.0f, 100 / 255.0f, 1.0f}, 2));
            // The first render left additive blending on, so the second adds the same colour
            // again: 40 + 40 = 80, 80 + 80 = 160, 100 + 100 = 200, and alpha saturates at 1.
            blur.render(0.0);
            EXPECT_TRUE(PixelNear(ReadPixel(5, 50), {80 / 255.0f, 160 / 255.0f, 200 / 255.0f, 1.0f}, 3));
            // The colour multiplies what is added.
            glClear(GL_COLOR_BUFFER_BIT);
            // Blending stays on after the clear, so this render adds onto black: (40, 80, 100)
            // times (0.5, 1, 0) gives (20, 80, 0).
            blur._color = {0.5f, 1.0f, 0.0f, 1.0f};
            blur.render(0.0);
            EXPECT_TRUE(PixelNear(ReadPixel(32, 32), {20 / 255.0f, 80 / 255.0f, 0.0f, 1.0f}, 2));
        }
    }
}

TEST_F(RadialBlurGlTest, BrightShapesStreakAwayFromTheCentre) {
    // Four bright bars on black, blurred about a point off the middle.
    constexpr int kPicture = 128;
    // Zero-filled RGBA; every pixel gets alpha 255 below, and bar pixels also get an orange
    // colour.
    std::vector<uint8_t> pixels(kPicture * kPicture * 4, 0);
    for (int y = 0; y < kPicture; ++y) {
        for (int x = 0; x < kPicture; ++x) {
            // Three bars: a horizontal one in rows 21 to 29, a vertical one in columns 91 to 99,
            // and a shorter horizontal one in rows 97 to 103.
            const bool bar = (y > 20 && y < 30 && x > 16 && x < 112) || (x > 90 && x < 100 && y > 40 && y < 110) ||
                             (y > 96 && y < 104 && x > 10 && x < 70);
            const size_t i = static_cast<size_t>(y * kPicture + x) * 4;
            if (bar) pixels[i] = 255, pixels[i + 1] = 140, pixels[i + 2] = 40;
            pixels[i + 3] = 255;
        }
    }
    Effects::RadialBlur blur;
    blur._texture =
        std::make_shared<Texture>("bars", pixels, 4, kPicture, kPicture, false, false, GL_LINEAR, GL_LINEAR);
    // The iterations shader with its own centre, step and count, drawn into a 256 x 256 target
    // that is larger than the 128 x 128 picture.
    blur._use_iterations = true;
    blur._center = {0.4f, 0.6f};
    blur._step = 0.95f;
    blur._iterations = 160.0f;
    RenderTarget target(256, 256);
    target.Bind();
    glDisable(GL_BLEND);
    glClear(GL_COLOR_BUFFER_BIT);
    blur.render(0.0);
    const std::vector<glm::u8vec4> picture = ReadPixels(0, 0, 256, 256);
    SaveArtifactPng("effects_radialblur", 256, 256, picture);
    // Each pixel gathers along the way to the centre: black just beyond a bar (seen from the
    // centre) lights up, while the centre itself, with only black around it, stays dark.
    EXPECT_GT(picture[static_cast<size_t>(31 * 256 + 102)].r, 10);
    // Pixels are indexed row * 256 + column: (102, 154) lies at about (0.40, 0.60), the blur
    // centre, while (102, 31) lies at y of about 0.12, just short of the top bar at rows 21 to 29
    // of 128 (about 0.16 to 0.23), which lies between it and the centre.
    EXPECT_LT(picture[static_cast<size_t>(154 * 256 + 102)].r, 4);
}

}  // namespace
