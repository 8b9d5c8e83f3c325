/*
 * Tests the volumetric cloud effect. One test checks the compute dispatch size without GL. The GL
 * tests share one effect instance, which the fixture creates lazily and releases after the suite.
 * They read back the noise volumes and the weather map built at construction, check which resize
 * calls rebuild the framebuffer and image textures, and render clouds over a drawn sky gradient
 * from two camera positions. A last test checks that rendering without a camera ends the process
 * with its fatal message.
 */
#include "effects/volsmoke/volsmoke.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "effects/effects_gl_fixture.h"
#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "util/camera/camera.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

using ::testing::ContainsRegex;

// Running minimum and maximum of one channel; it starts inverted, so the first texel sets both.
struct Spread {
    int low = 255;
    int high = 0;
};

// Lowest and highest value of each channel of level 0 of a 3D RGBA8 texture.
std::vector<Spread> VolumeSpread(GLuint texture, int side, int level) {
    // Mip level n has side >> n texels per edge, so a side of 32 at level 1 gives 16; the buffer
    // holds that cube of RGBA8 texels.
    const int level_side = side >> level;
    std::vector<uint8_t> texels(static_cast<size_t>(level_side) * level_side * level_side * 4);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_3D, texture);
    // Byte packing, so the read rows fill the buffer with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    std::vector<Spread> spread(4);
    for (size_t i = 0; i < texels.size(); ++i) {
        // Texels are interleaved RGBA, so the index modulo 4 picks the channel.
        spread[i % 4].low = std::min<int>(spread[i % 4].low, texels[i]);
        spread[i % 4].high = std::max<int>(spread[i % 4].high, texels[i]);
    }
    return spread;
}

GLint TextureSide(GLuint texture, GLenum which) {
    GLint value = 0;
    // Reads level 0 of a 2D texture and leaves no 2D texture bound afterwards.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// Standing on the ground, looking up over the horizon.
std::shared_ptr<Camera> GroundCamera(int width, int height, const glm::vec3& eye) {
    auto camera = std::make_shared<Camera>();
    // Looks along -Z, tilted up and to the right, with a 70 degree field of view, near and far
    // planes of 1 and 100000, and Apply called at the given size.
    camera->LookAt(eye, eye + glm::vec3(0.3f, 0.35f, -1.0f), {0.0f, 1.0f, 0.0f});
    camera->SetYfov(70.0f);
    camera->SetNearFar(1.0f, 100000.0f);
    camera->Apply(width, height, static_cast<float>(width) / static_cast<float>(height));
    return camera;
}

// A sky gradient for the clouds to lie on.
void DrawSky() {
    // Fixed-function drawing with identity matrices, so the quad spans the whole viewport in clip
    // space: light blue along the bottom edge, deeper blue along the top.
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor3f(0.55f, 0.68f, 0.85f);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glColor3f(0.16f, 0.32f, 0.62f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

// The noise passes take seconds on a software renderer: one effect serves the whole suite.
class VolSmokeGlTest : public EffectsGlTest {
protected:
    // Destroys the shared effect at the end of the suite.
    static void TearDownTestSuite() { _clouds.reset(); }

    Effects::VolSmoke& Clouds() {
        // Created on first use, by whichever test asks first; later tests see the state that
        // earlier ones left in it.
        if (!_clouds) _clouds = std::make_unique<Effects::VolSmoke>();
        return *_clouds;
    }

    static std::unique_ptr<Effects::VolSmoke> _clouds;
};

std::unique_ptr<Effects::VolSmoke> VolSmokeGlTest::_clouds;

TEST(VolSmokeDispatch, SixteenBySixteenPixelsPerWorkGroup) {
    struct Case {
        int width;
        int height;
        Effects::DispatchSize groups;
    };
    // Each axis is rounded up to whole 16-pixel groups: 1080 / 16 = 67.5 gives 68, 1097 / 16
    // (about 68.6) gives 69, and a width of 17 needs 2; the third size is 1 in every case.
    const Case cases[] = {
        {1920, 1080, {120, 68, 1}}, {64, 64, {4, 4, 1}},       {1, 1, {1, 1, 1}},
        {17, 16, {2, 1, 1}},        {2560, 1097, {160, 69, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Effects::VolSmoke::CloudDispatchSize(c.width, c.height), c.groups) << c.width << " x " << c.height;
    }
}

TEST_F(VolSmokeGlTest, TheNoiseTexturesAreComputedAtConstruction) {
    Effects::VolSmoke& clouds = Clouds();
    // Construction must have created all three textures.
    ASSERT_NE(clouds._perlin_worley, 0u);
    ASSERT_NE(clouds._worley32, 0u);
    ASSERT_NE(clouds._weather_map, 0u);
    // Every channel of both volumes varies, in level 0 and in the mip chain built from it.
    for (const int level : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        // Perlin-Worley volume: every channel has some non-zero texel at both levels.
        for (const Spread& s : VolumeSpread(clouds._perlin_worley, Effects::VolSmoke::kPerlinWorleySide, level)) {
            EXPECT_GT(s.high, 0);
        }
        const std::vector<Spread> worley = VolumeSpread(clouds._worley32, Effects::VolSmoke::kWorleySide, level);
        // Only the first three channels of the Worley volume must spread by more than 40.
        for (size_t c = 0; c < 3; ++c) EXPECT_GT(worley[c].high - worley[c].low, 40) << "channel " << c;
    }
    const std::vector<Spread> shape = VolumeSpread(clouds._perlin_worley, Effects::VolSmoke::kPerlinWorleySide, 0);
    // At level 0, all four Perlin-Worley channels must spread by more than 60.
    for (size_t c = 0; c < 4; ++c) EXPECT_GT(shape[c].high - shape[c].low, 60) << "channel " << c;

    const std::vector<glm::vec4> weather =
        TexturePixels(clouds._weather_map, Effects::VolSmoke::kWeatherSide, Effects::VolSmoke::kWeatherSide);
    // Compares only the red channel of the weather map, which must reach both below 0.2 and above
    // 0.8.
    const auto [low, high] = std::minmax_element(weather.begin(), weather.end(),
                                                 [](const glm::vec4& a, const glm::vec4& b) { return a.r < b.r; });
    EXPECT_LT(low->r, 0.2f);
    EXPECT_GT(high->r, 0.8f);
    // The seed is expected to start at zero.
    EXPECT_EQ(clouds._seed, glm::vec3(0.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VolSmokeGlTest, ResizeFollowsUsableSizesOnly) {
    Effects::VolSmoke& clouds = Clouds();
    // Settles a size of 64 x 64 first; resizing to the same size must keep the same four texture
    // names, so no rebuild happens.
    clouds.resize(64, 64);
    const std::vector<uint32_t> before = clouds._image_textures.textures;
    ASSERT_EQ(before.size(), 4u);
    clouds.resize(64, 64);
    EXPECT_EQ(clouds._image_textures.textures, before);

    // A real change updates the stored size, the framebuffer and each of the four image textures
    // to 100 x 50.
    clouds.resize(100, 50);
    EXPECT_EQ(clouds._width, 100);
    EXPECT_EQ(clouds._height, 50);
    EXPECT_EQ(clouds._fbo->GetWidth(), 100);
    EXPECT_EQ(clouds._fbo->GetHeight(), 50);
    ASSERT_EQ(clouds._image_textures.count, 4);
    ASSERT_EQ(clouds._image_textures.textures.size(), 4u);
    for (const uint32_t texture : clouds._image_textures.textures) {
        EXPECT_EQ(TextureSide(texture, GL_TEXTURE_WIDTH), 100);
        EXPECT_EQ(TextureSide(texture, GL_TEXTURE_HEIGHT), 50);
    }

    // A collapsed window keeps the last size the clouds can be drawn at.
    const std::vector<uint32_t> usable = clouds._image_textures.textures;
    // A zero or negative width or height is ignored: the size and the textures from 100 x 50
    // remain.
    for (const auto& [w, h] : {std::pair{0, 50}, std::pair{100, 0}, std::pair{-3, -3}}) {
        clouds.resize(w, h);
        EXPECT_EQ(clouds._width, 100);
        EXPECT_EQ(clouds._height, 50);
        EXPECT_EQ(clouds._image_textures.textures, usable);
    }
    RenderTarget target(100, 50);
    target.Bind();
    // Drawing at the kept size must still work without a GL error.
    clouds.setCamera(GroundCamera(100, 50, {0.0f, 2.0f, 0.0f}));
    clouds.render(0.0);
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VolSmokeGlTest, CloudsDriftOverTheSky) {
    constexpr int kW = 320;
    constexpr int kH = 180;
    Effects::VolSmoke& clouds = Clouds();
    clouds.resize(kW, kH);
    RenderTarget target(kW, kH);
    target.Bind();
    DrawSky();
    const std::vector<glm::u8vec4> sky = ReadPixels(0, 0, kW, kH);
    // The light direction is sent normalised wherever the camera stands.
    for (const glm::vec3& eye : {glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(4000.0f, 300.0f, -2500.0f)}) {
        // Reset on each pass, because render stores the normalised direction back into the member.
        clouds._light_direction = {-0.5f, 0.5f, 1.0f};
        auto camera = GroundCamera(kW, kH, eye);
        clouds.setCamera(camera);
        glViewport(0, 0, kW, kH);
        // The sky is drawn again before each render, so the second pass puts its clouds on the
        // gradient rather than on the first clouds.
        DrawSky();
        clouds.render(12.0);
        // (-0.5, 0.5, 1) has length sqrt(1.5), about 1.2247, so dividing each component gives
        // (-0.408, 0.408, 0.816).
        const glm::vec3 expected(-0.40824829f, 0.40824829f, 0.81649658f);
        EXPECT_NEAR(glm::distance(clouds._light_direction, expected), 0.0f, 1e-6f);
        glm::vec3 sent(0.0f);
        ShaderProgram& shader = *clouds._clouds_shader;
        glGetUniformfv(shader.GetProgramId(), shader.GetUniformLocation("lightDirection"), &sent.x);
        EXPECT_NEAR(glm::distance(sent, expected), 0.0f, 1e-4f);
        // The sun sits one million units along the light direction from the camera eye, so it
        // moves with the camera.
        EXPECT_EQ(clouds._sun_position, expected * 1000000.0f + eye);
    }
    const std::vector<glm::u8vec4> picture = ReadPixels(0, 0, kW, kH);
    SaveArtifactPng("effects_volsmoke_clouds", kW, kH, picture);
    RenderTarget::BindBackBuffer(kWidth, kHeight);

    // Clouds cover part of the upper sky, and not all of it.
    int changed = 0;
    // Starts halfway through the rows read up from y = 0, which is the upper half in GL window
    // coordinates, and counts pixels where any channel moved by more than 12 from the bare sky.
    for (size_t i = static_cast<size_t>(kW * kH / 2); i < picture.size(); ++i) {
        const glm::ivec4 d = glm::ivec4(picture[i]) - glm::ivec4(sky[i]);
        if (std::max({std::abs(d.r), std::abs(d.g), std::abs(d.b)}) > 12) ++changed;
    }
    // Between 1440 and 28800 pixels: more than a fortieth of the picture must change, but less
    // than half of it, which is the size of the whole upper half.
    EXPECT_GT(changed, kW * kH / 40);
    EXPECT_LT(changed, kW * kH / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VolSmokeGlTest, RenderingWithoutACameraEndsTheRun) {
    // The child sends stdout and message boxes to stderr so the fatal message naming volsmoke.cpp
    // can be matched, along with exit code 1.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            Clouds().render(0.0);
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex("src/effects/volsmoke/volsmoke.cpp",
                                        "Clouds::render called before setCamera() was called!")));
}

}  // namespace
