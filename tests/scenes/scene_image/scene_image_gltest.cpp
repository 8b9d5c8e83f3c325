/*
 * Draws the ImageDisplay scene into off-screen targets and checks the pixels read back. The
 * picture must stand upright and centred with whatever was drawn before showing as the bars. It
 * must be sampled nearest without mip levels or wrapping, and the production's own picture must
 * fit wide and tall screens. A texture that is missing or a file that does not decode must end the
 * process with code 1. Each test writes or links the picture into the fixture's working folder
 * before Init, and Reshape and Draw follow as one frame.
 */
#include "scenes/scene_image/scene_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scenes/reset_gl_state.h"
#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/linked_assets.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scoped_work_dir.h"

namespace {

using ::testing::ContainsRegex;

// A 4:3 picture, every texel its own colour.
constexpr int kImageWidth = 8;
// 8 x 6 gives the 4:3 picture whose fitted rectangles the cases below spell out.
constexpr int kImageHeight = 6;

// The picture's place in the framebuffer, in pixels from the bottom left.
struct PixelRect {
    // Floats, because a centred picture can start half a pixel in, as in the tall case.
    float x, y, width, height;
};

// Leaves the texture bound on purpose: the mip level query after the last call reads whatever
// texture is bound.
GLint BoundTexParameter(GLuint texture, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class ImageDisplayGlTest : public GlTest {
protected:
    // Three channels encoded as PNG under the scene's own file name, so Init finds it in the
    // working folder.
    void WriteImage(int width, int height, const std::vector<uint8_t>& pixels) const {
        _dir.Write(ImageDisplay::kImageFile, EncodePng(width, height, 3, pixels));
    }

    // One frame as the manager draws it: a target of the scene's size holding what came before,
    // then the default state, the reshape and the draw.
    std::vector<glm::u8vec4> Frame(ImageDisplay& scene, int width, int height, const glm::vec4& before) {
        // Sized to the case and not the window, so the fitted rectangle is measured in this
        // target's pixels.
        RenderTarget target(width, height);
        target.Bind();
        glClearColor(before.r, before.g, before.b, before.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Resets GL to the default state first, so the scene cannot lean on state left by the
        // clear or by an earlier case.
        reset_gl_state();
        scene.Reshape(width, height);
        scene.Draw();
        // Any GL error raised by reshaping or drawing fails the case here, before the pixels are
        // judged.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, width, height);
        // Rebinds the window-sized back buffer so that later GL calls in the test do not land in
        // the target, which goes out of scope on return.
        RenderTarget::BindBackBuffer(kWidth, kHeight);
        return pixels;
    }

    ScopedLooseAssets _assets;
    // The working folder that WriteImage fills and that Init reads the picture from.
    ScopedWorkDir _dir;
};

// Pixels whose centre lies within half a pixel of the picture's edge, or of a texel's edge, may go
// either way and are not judged.
TEST_F(ImageDisplayGlTest, TheWholePictureStandsUprightBetweenBarsThatKeepTheFrame) {
    struct Case {
        const char* label;
        int width, height;
        glm::vec4 before;
        PixelRect picture;
    };
    const glm::vec4 transparent(0.0f);
    const glm::vec4 earlier_scene(0.2f, 0.4f, 0.6f, 1.0f);
    // For the 4:3 picture, the wide target of 252 x 108 (aspect 2.33) keeps the height of 108. The
    // width becomes 108 * 4 / 3 = 144 and x is (252 - 144) / 2 = 54. The tall target of 108 x 192
    // keeps the width of 108. The height becomes 81 and y is (192 - 81) / 2 = 55.5.
    const Case cases[] = {
        {"wide", 252, 108, transparent, {54.0f, 0.0f, 144.0f, 108.0f}},
        {"tall", 108, 192, transparent, {0.0f, 55.5f, 108.0f, 81.0f}},
        {"tall_over_an_earlier_scene", 108, 192, earlier_scene, {0.0f, 55.5f, 108.0f, 81.0f}},
    };
    const std::vector<uint8_t> image = DistinctPixels(kImageWidth, kImageHeight, 3);
    WriteImage(kImageWidth, kImageHeight, image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImageDisplay scene;
        // The aspect is set before Init and before the frame, so the fit uses this target's shape.
        scene._aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        scene.Init();
        const std::vector<glm::u8vec4> pixels = Frame(scene, c.width, c.height, c.before);
        SaveArtifactPng(std::string("scene_image_") + c.label, c.width, c.height, pixels);
        int judged_inside = 0;
        int judged_bars = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const glm::u8vec4 got = pixels[static_cast<size_t>(y * c.width + x)];
                // The pixel's centre in the picture's own 0..1 coordinates; v counts up from the
                // bottom, as ReadPixels rows do.
                const float u = (x + 0.5f - c.picture.x) / c.picture.width;
                const float v = (y + 0.5f - c.picture.y) / c.picture.height;
                // Half a pixel expressed in those coordinates, which sets the width of the
                // undecided band at the picture's edge.
                const float margin_u = 0.5f / c.picture.width;
                const float margin_v = 0.5f / c.picture.height;
                const bool inside = u > margin_u && u < 1.0f - margin_u && v > margin_v && v < 1.0f - margin_v;
                // A pixel that is neither inside nor outside sits on the edge band and is skipped
                // by the check below.
                const bool outside = u < -margin_u || u > 1.0f + margin_u || v < -margin_v || v > 1.0f + margin_v;
                if (outside) {
                    ASSERT_TRUE(PixelNear(got, c.before)) << x << "," << y;
                    ++judged_bars;
                    continue;
                }
                if (!inside) continue;
                // The texel under the pixel, in texel units. A value within 0.05 of a whole number
                // lies on a texel border and is skipped.
                const float column = u * kImageWidth;
                const float row_from_bottom = v * kImageHeight;
                if (std::abs(column - std::round(column)) < 0.05f ||
                    std::abs(row_from_bottom - std::round(row_from_bottom)) < 0.05f) {
                    continue;
                }
                // The file's top row shows at the top.
                const int row = kImageHeight - 1 - static_cast<int>(row_from_bottom);
                // The offset of the expected texel in the 3-bytes-per-texel image; alpha is
                // expected fully opaque.
                const size_t at = (static_cast<size_t>(row) * kImageWidth + static_cast<size_t>(column)) * 3;
                ASSERT_EQ(got, glm::u8vec4(image[at], image[at + 1], image[at + 2], 255)) << x << "," << y;
                ++judged_inside;
            }
        }
        const float area = static_cast<float>(c.width * c.height);
        // Keeps the skipped bands from hiding a failure: most of the picture and nearly all of the
        // bars must really have been compared.
        EXPECT_GT(judged_inside, 0.7f * c.picture.width * c.picture.height);
        EXPECT_GT(judged_bars, 0.9f * (area - c.picture.width * c.picture.height));
    }
}

// Texel for texel at any size: no mip levels, no blending of neighbours, no wrapping at the edges.
TEST_F(ImageDisplayGlTest, ThePictureIsSampledNearestWithoutMipmapsOrRepeat) {
    WriteImage(kImageWidth, kImageHeight, DistinctPixels(kImageWidth, kImageHeight, 3));
    ImageDisplay scene;
    // Before Init the texture carries a placeholder name; after Init it carries the file's name.
    EXPECT_EQ(scene._texture.name, "Uninitialized");
    scene.Init();
    const GLuint id = scene._texture.GetId();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(BoundTexParameter(id, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(BoundTexParameter(id, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(BoundTexParameter(id, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(BoundTexParameter(id, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    GLint level_one_width = -1;
    // Queries level 1 of the still-bound texture; a width of 0 means that no second mip level was
    // allocated.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level_one_width);
    EXPECT_EQ(level_one_width, 0);
    EXPECT_EQ(scene._texture.name, ImageDisplay::kImageFile);
}

// The production's own picture, as a 16:9 show and a portrait screen would see it.
TEST_F(ImageDisplayGlTest, TheProductionsPictureFitsWideAndTallScreens) {
    // Makes the production's asset folder visible in the working folder, so Init loads its real
    // picture and not a test one.
    LinkAssetFolders(_dir.Path(), {"data/scenes/qxs20"});
    ImageDisplay scene;
    scene.Init();
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"scene_image_production_16_9", 480, 270}, {"scene_image_production_9_16", 270, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One scene serves both sizes. Init runs once, and only the aspect and the reshape inside
        // Frame change.
        scene._aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        const std::vector<glm::u8vec4> pixels = Frame(scene, c.width, c.height, glm::vec4(0.0f));
        SaveArtifactPng(c.name, c.width, c.height, pixels);
        // The centre is opaque because the picture covers it, while the bars keep the transparent
        // clear.
        const glm::u8vec4 centre = pixels[static_cast<size_t>(c.height / 2 * c.width + c.width / 2)];
        EXPECT_EQ(centre.a, 255);
        // The corners are bars: the picture's aspect is neither screen's.
        EXPECT_EQ(pixels.front(), glm::u8vec4(0));
        EXPECT_EQ(pixels.back(), glm::u8vec4(0));
    }
}

// One way to fail: run performs the failing steps in the working folder, and source and message
// are matched against the fatal report.
struct FatalCase {
    const char* label;
    std::function<void(const ScopedWorkDir&)> run;
    std::string source;
    std::string message;
};

TEST_F(ImageDisplayGlTest, APictureThatCannotBeShownEndsTheRun) {
    const std::vector<FatalCase> cases = {
        {"drawn without a picture",
         [](const ScopedWorkDir&) {
             ImageDisplay scene;
             scene.Reshape(kWidth, kHeight);
             scene.Draw();
         },
         "src/util/texture/texture.cpp", "Invalid texture!"},
        {"a file that does not decode",
         [](const ScopedWorkDir& dir) {
             // Text that is not an image, so the loader reports an unknown image type.
             dir.Write(ImageDisplay::kImageFile, "not a picture");
             ImageDisplay scene;
             scene.Init();
         },
         "src/util/texture/image_loader.cpp",
         std::string("Failed to load image ") + ImageDisplay::kImageFile + "\nFailure reason: unknown image type"},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Runs in a child process. The redirects put normal output and message boxes on stderr,
        // where the regex is matched.
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                c.run(_dir);
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(c.source, c.message)));
    }
}

}  // namespace
