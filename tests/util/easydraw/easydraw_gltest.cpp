/*
 * Renders the drawing helpers into a 64 by 64 render target and reads the pixels back. The tests
 * draw a textured rectangle through the default texture shader, a full-screen quad with a shader
 * that paints texture coordinates as colour, and a box and icospheres that are measured by
 * counting lit pixels under an orthographic projection. Each test ends by checking that no GL
 * error was left behind.
 */
#include "util/easydraw/easydraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/vec4.hpp>

#include "support/gl_fixture.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "util/easydraw/box.h"
#include "util/easydraw/icosphere.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

// This is the side of the square render target in pixels, so pixel coordinates run from 0 to 63.
constexpr int kSize = 64;

// Colours each pixel with its interpolated texture coordinate.
std::shared_ptr<ShaderConstructor> TexCoordColour() {
    auto c = std::make_shared<ShaderConstructor>("TexCoordColour", 420);
    c->AddPiece(VertexGlobals, 1, "uniform mat4 ProjectionMatrix;");
    c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribPosition}) in vec2 Position;");
    c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribTexCoord1}) in vec2 TexCoord;");
    c->AddPiece(VertexGlobals, 1, "out vec2 TexCoordFrag;");
    c->AddPiece(VertexBody, 1,
                "\tTexCoordFrag = TexCoord;\n\tgl_Position = ProjectionMatrix * vec4(Position, 0.0, 1.0);");
    c->AddPiece(FragmentGlobals, 1, "in vec2 TexCoordFrag;\nout vec4 FragColor;");
    c->AddPiece(FragmentBody, 1, "\tFragColor = vec4(TexCoordFrag, 0.0, 1.0);");
    return c;
}

class EasyDrawGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The fixture's viewport covers the window; this target is smaller.
        _target.Bind();
        // Clearing to transparent black makes any pixel that was not drawn read back as all zeros.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Pixels whose red channel is lit.
    static int LitPixels() {
        int lit = 0;
        for (const glm::u8vec4& pixel : ReadPixels(0, 0, kSize, kSize)) lit += pixel.r > 127 ? 1 : 0;
        return lit;
    }

    RenderTarget _target{kSize, kSize};
};

TEST_F(EasyDrawGlTest, RectOverTheUnitSquareFillsTheViewportWithTexCoordZeroAtTheLowerLeft) {
    // Texel rows go bottom first: red, green along the bottom; blue, white along the top.
    const std::vector<uint8_t> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Two by two RGBA texels with nearest filtering, so each quarter of the rectangle shows one
    // texel with no blending.
    Texture texture("corners", texels, 4, 2, 2, false, false, GL_NEAREST, GL_NEAREST);
    bind_texture_default_shader();
    // The unit square fills the whole target, so each corner pixel takes its corner texel.
    texture.Draw(0.0f, 0.0f, 1.0f, 1.0f);
    const auto pixels = ReadPixels(0, 0, kSize, kSize);
    SaveArtifactPng("easydraw_rect_corners", kSize, kSize, pixels);
    EXPECT_EQ(ReadPixel(0, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(ReadPixel(kSize - 1, 0), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(ReadPixel(0, kSize - 1), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(ReadPixel(kSize - 1, kSize - 1), glm::u8vec4(255, 255, 255, 255));

    // A rectangle over the right half only: the whole texture squeezed into it.
    glClear(GL_COLOR_BUFFER_BIT);
    texture.Draw(0.5f, 0.0f, 0.5f, 1.0f);
    // Pixel 31 is the last one of the left half and stays cleared; pixel 32 starts the rectangle
    // and takes its lower left texel.
    EXPECT_EQ(ReadPixel(kSize / 2 - 1, 0), glm::u8vec4(0, 0, 0, 0));
    EXPECT_EQ(ReadPixel(kSize / 2, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(ReadPixel(kSize - 1, kSize - 1), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EasyDrawGlTest, FullscreenQuadCoversClipSpaceWithTexCoordsZeroToOne) {
    ShaderProgram program(TexCoordColour());
    program.Bind();
    // With an identity projection the quad's positions are used directly as clip coordinates.
    program.SetMat4("ProjectionMatrix", glm::mat4(1.0f));
    draw_fullscreen_quad();
    // Pixel centres sample half a pixel in from each edge.
    EXPECT_TRUE(PixelNear(ReadPixel(0, 0), {0.5f / kSize, 0.5f / kSize, 0.0f, 1.0f}));
    // Near the right edge red is 1 - 0.5/64, about 0.992, or roughly 253 out of 255.
    EXPECT_TRUE(PixelNear(ReadPixel(kSize - 1, 0), {1.0f - 0.5f / kSize, 0.5f / kSize, 0.0f, 1.0f}));
    EXPECT_TRUE(PixelNear(ReadPixel(kSize - 1, kSize - 1), {1.0f - 0.5f / kSize, 1.0f - 0.5f / kSize, 0.0f, 1.0f}));
    // Drawn twice, the same.
    draw_fullscreen_quad();
    EXPECT_TRUE(PixelNear(ReadPixel(0, kSize - 1), {0.5f / kSize, 1.0f - 0.5f / kSize, 0.0f, 1.0f}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EasyDrawGlTest, BoxAndSphereCoverTheirOutlines) {
    ShaderProgram program(ShaderConstructor::DefaultColor3D("Shapes"));
    program.Bind();
    // The projection spans 4 units over 64 pixels, and the depth range of -10 to 10 keeps the
    // shapes inside it.
    program.SetMat4("ProjectionMatrix", glm::ortho(-2.0f, 2.0f, -2.0f, 2.0f, -10.0f, 10.0f));
    program.SetMat4("ModelViewMatrix", glm::mat4(1.0f));
    program.SetVec4("Color", glm::vec4(1.0f));
    // 16 pixels per unit.
    constexpr float kPixelsPerUnit = kSize / 4.0f;

    draw_box(2.0f, 2.0f, 2.0f);
    // Seen along z, a box 2 units wide covers a square of 2 × 16 = 32 pixels a side.
    EXPECT_EQ(LitPixels(), 32 * 32);

    // This gives the disc area in pixels for a radius; a radius of 1 at 16 pixels per unit is
    // about 804 pixels.
    const auto circle = [&](float radius) { return 3.14159265f * radius * radius * kPixelsPerUnit * kPixelsPerUnit; };
    glClear(GL_COLOR_BUFFER_BIT);
    draw_icosphere(1.0f);
    // For radius 1 the accepted range is about 772 to 812 lit pixels.
    EXPECT_GT(LitPixels(), 0.96f * circle(1.0f));
    EXPECT_LT(LitPixels(), 1.01f * circle(1.0f));

    glClear(GL_COLOR_BUFFER_BIT);
    draw_icosphere(1.5f);
    SaveArtifactPng("easydraw_icosphere", kSize, kSize, ReadPixels(0, 0, kSize, kSize));
    const int larger = LitPixels();
    // For radius 1.5 the disc is 24 pixels in radius, about 1810 pixels.
    EXPECT_GT(larger, 0.96f * circle(1.5f));
    EXPECT_LT(larger, 1.01f * circle(1.5f));

    // The box overwrites the shared build lists; the cached sphere is drawn from its own copy.
    draw_box(0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_icosphere(1.5f);
    // An equal count shows the second draw used the same sphere geometry.
    EXPECT_EQ(LitPixels(), larger);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
