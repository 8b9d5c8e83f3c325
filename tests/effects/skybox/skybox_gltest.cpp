/*
 * Tests the sky box effect in a GL context, using the bundled nebula sky and small cubes with one
 * solid colour per face, written as PNGs through _dir. The tests check the sky camera that
 * setCamera derives from the scene camera, and the runtime errors for rendering before init or
 * before a camera is set, and for a second init. They also check which face appears straight ahead
 * for each view direction and rotation, the colour tint, the GL state left behind, and that the
 * nebula cube leaves no gaps at a wide aspect.
 */
#include "effects/skybox/skybox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "effects/effects_gl_fixture.h"
#include "support/encoded_image.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "util/camera/camera.h"
#include "util/texture/texture_cube.h"

namespace {

// Prefix of the six nebula face files; as with the solid cubes, initFromFiles is given the prefix
// and the extension separately.
constexpr const char* kNebula = "data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_";

// One colour per face, in face order -X, +X, -Y, +Y, -Z, +Z.
constexpr std::array<const char*, 6> kFaceNames{"negx", "posx", "negy", "posy", "negz", "posz"};
// Each face colour differs from every other, so a single centre pixel identifies the face shown.
const std::array<glm::u8vec3, 6> kFaceColours{{
    {0, 255, 0},
    {255, 0, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
}};

std::shared_ptr<Camera> CameraAt(const glm::vec3& eye, const glm::vec3& target) {
    auto camera = std::make_shared<Camera>();
    // Up is +Y for every camera built here.
    camera->LookAt(eye, target, {0.0f, 1.0f, 0.0f});
    return camera;
}

// Passes only when call throws a std::runtime_error whose text equals message exactly; exceptions
// of other types are not caught here.
void ExpectRuntimeError(const std::function<void()>& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

class SkyBoxGlTest : public EffectsGlTest {
protected:
    // Six faces of one colour each, "sky/solid_<face>.png".
    void WriteSolidCube(int side) {
        // Face i is named kFaceNames[i] and filled with kFaceColours[i], three bytes per pixel
        // over side x side pixels.
        for (size_t i = 0; i < 6; ++i) {
            std::vector<uint8_t> pixels;
            const glm::u8vec3 colour = kFaceColours[i];
            for (int p = 0; p < side * side; ++p) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b});
            _dir.Write(std::string("sky/solid_") + kFaceNames[i] + ".png", EncodePng(side, side, 3, pixels));
        }
    }

    // The sky seen from the origin looking along direction, centre pixel of a 64 x 64 target.
    static glm::u8vec4 CentreSeen(Effects::SkyBox& sky, const glm::vec3& direction) {
        // Each call builds its own target and a camera at the origin with aspect 1, so only the
        // direction, _rotation and _color change the result.
        RenderTarget target(64, 64);
        target.Bind();
        glClear(GL_COLOR_BUFFER_BIT);
        sky.setCamera(CameraAt({0.0f, 0.0f, 0.0f}, direction), 64, 64, 1.0f);
        sky.render(0.0);
        return ReadPixel(32, 32);
    }
};

TEST_F(SkyBoxGlTest, TheSkyCameraFollowsATenthOfTheSceneCameraAndSeesTheWholeCube) {
    WriteSolidCube(4);
    Effects::SkyBox sky;
    // With files alone, the size is expected to be 500, with the cube's flip set and its second
    // flag clear.
    sky.initFromFiles({0.0f, 0.0f, 0.0f}, "sky/solid_", "png");
    EXPECT_TRUE(sky._initialized);
    EXPECT_FLOAT_EQ(sky._size, 500.0f);
    ASSERT_TRUE(sky._cube);
    EXPECT_TRUE(sky._cube->flip);
    EXPECT_FALSE(sky._cube->secondFlag);

    // The scene camera stands at (10, 20, 30) and looks 30 units along -Z.
    auto scene = CameraAt({10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 0.0f});
    scene->yfov = 60.0f;
    scene->shake = {0.5f, 0.0f, 0.0f};
    // Called every frame: each call starts again from the scene camera.
    for (int frame = 0; frame < 3; ++frame) {
        sky.setCamera(scene, 320, 200, 1.6f);
        // The sky eye is a tenth of the scene eye, (1, 2, 3), while the view offset keeps its full
        // length: (1, 2, 3) + (0, 0, -30) = (1, 2, -27). Repeating the call gives the same values,
        // so nothing is scaled twice.
        EXPECT_EQ(sky._camera.eye, glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(sky._camera.target, glm::vec3(1.0f, 2.0f, -27.0f));
        EXPECT_EQ(sky._camera.view, look_at({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, -27.0f}, {0.0f, 1.0f, 0.0f}));
        EXPECT_FLOAT_EQ(sky._camera.znear, 0.5f);
        EXPECT_FLOAT_EQ(sky._camera.zfar, 5000.0f);
    }
    // Field of view and shake are copied across unchanged, and the viewport size and aspect passed
    // in are stored.
    EXPECT_FLOAT_EQ(sky._camera.yfov, 60.0f);
    EXPECT_EQ(sky._camera.shake, scene->shake);
    EXPECT_TRUE(sky._camera_set);
    EXPECT_EQ(sky._width, 320);
    EXPECT_EQ(sky._height, 200);
    EXPECT_FLOAT_EQ(sky._aspect, 1.6f);
    // The scene camera itself is left alone.
    EXPECT_EQ(scene->eye, glm::vec3(10.0f, 20.0f, 30.0f));
}

TEST_F(SkyBoxGlTest, MisuseThrowsWithItsMessage) {
    WriteSolidCube(4);
    Effects::SkyBox sky;
    ExpectRuntimeError([&] { sky.render(0.0); }, "SkyBox::render() called without initializing effect!");
    // init takes a position, a size and a cube directly; a size of 7 is expected to be stored as
    // 70, ten times the argument.
    sky.init({1.0f, 2.0f, 3.0f}, 7.0f, std::make_shared<TextureCube>("sky/solid_", "png", true));
    ExpectRuntimeError([&] { sky.render(0.0); }, "SkyBox::render() called without setting camera first");
    // A second init changes nothing.
    ExpectRuntimeError([&] { sky.initFromFiles({9.0f, 9.0f, 9.0f}, "sky/solid_", "png"); },
                       "SkyBox::init() called twice!");
    // Both values still come from the first init: 7 became 70, and the position stayed (1, 2, 3)
    // rather than (9, 9, 9).
    EXPECT_FLOAT_EQ(sky._size, 70.0f);
    EXPECT_EQ(sky._position, glm::vec3(1.0f, 2.0f, 3.0f));
    // A null camera does not count as setting one, so render still throws.
    sky.setCamera(nullptr, 64, 64, 1.0f);
    ExpectRuntimeError([&] { sky.render(0.0); }, "SkyBox::render() called without setting camera first");
    // None of the throwing paths leaves a GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyBoxGlTest, TheCentreShowsTheFaceAheadAndTurnsWithTheRotation) {
    WriteSolidCube(8);
    Effects::SkyBox sky;
    sky.initFromFiles({0.0f, 0.0f, 0.0f}, "sky/solid_", "png");
    struct Case {
        glm::vec3 direction;
        float rotation;
        size_t face;
    };
    // A quarter turn about +Y brings the +X face to where -Z was.
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f}, 0.0f, 4},  {{0.0f, 0.0f, 1.0f}, 0.0f, 5},  {{1.0f, 0.0f, 0.0f}, 0.0f, 1},
        {{-1.0f, 0.0f, 0.0f}, 0.0f, 0}, {{0.0f, 0.0f, -1.0f}, 90.0f, 1}, {{0.0f, 0.0f, -1.0f}, 180.0f, 5},
    };
    // Face indices follow kFaceNames: 4 is -Z, 5 is +Z, 1 is +X and 0 is -X.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << ", face " << kFaceNames[c.face]);
        // The rotation is set on the member before each render; 90 gives a quarter turn and 180 a
        // half turn.
        sky._rotation = c.rotation;
        EXPECT_EQ(CentreSeen(sky, c.direction), glm::u8vec4(kFaceColours[c.face], 255));
    }
    // The tint multiplies the sky; depth testing is on again afterwards.
    sky._rotation = 0.0f;
    sky._color = {0.5f, 0.5f, 0.5f};
    // The -Z face is (255, 0, 255); halved by the tint, it reads about (0.5, 0, 0.5).
    EXPECT_TRUE(PixelNear(CentreSeen(sky, {0.0f, 0.0f, -1.0f}), {0.5f, 0.0f, 0.5f, 1.0f}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    // Back to the default framebuffer before checking for errors, since the target made in
    // CentreSeen is gone.
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyBoxGlTest, TheNebulaSkyIsASquareEvenCubeWithLightAndDark) {
    Effects::SkyBox sky;
    sky.initFromFiles({0.0f, 0.0f, 0.0f}, kNebula, "png");
    // The loaded nebula faces must be square, with an even side.
    EXPECT_EQ(sky._cube->width, sky._cube->height);
    EXPECT_EQ(sky._cube->width % 2, 0);

    constexpr int kW = 640;
    constexpr int kH = 360;
    RenderTarget target(kW, kH);
    target.Bind();
    // Red shows wherever the cube would leave a gap.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Looks up and to the right of -Z, with a 640 x 360 aspect.
    sky.setCamera(CameraAt({0.0f, 0.0f, 0.0f}, {0.3f, 0.25f, -1.0f}), kW, kH, static_cast<float>(kW) / kH);
    sky.render(0.0);
    const std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, kW, kH);
    SaveArtifactPng("effects_skybox_nebula", kW, kH, pixels);
    RenderTarget::BindBackBuffer(kWidth, kHeight);

    // Deep space: mostly dark, with gas and stars that are clearly brighter, and little colour.
    int dark = 0;
    int bright = 0;
    int max_saturation = 0;
    int gaps = 0;
    // A pixel equal to the red clear colour counts as a gap; darkness and brightness use the
    // largest channel, and saturation uses its spread from the smallest.
    for (const glm::u8vec4& p : pixels) {
        if (p == glm::u8vec4(255, 0, 0, 255)) ++gaps;
        const int lo = std::min({p.r, p.g, p.b});
        const int hi = std::max({p.r, p.g, p.b});
        if (hi < 40) ++dark;
        if (hi > 120) ++bright;
        max_saturation = std::max(max_saturation, hi - lo);
    }
    // Thresholds over the 230400 pixels: more than 23040 dark (a tenth), more than 1152 bright
    // (one in 200), and no pixel with a channel spread of 90 or more.
    EXPECT_EQ(gaps, 0);
    EXPECT_GT(dark, kW * kH / 10);
    EXPECT_GT(bright, kW * kH / 200);
    EXPECT_LT(max_saturation, 90);
}

}  // namespace
