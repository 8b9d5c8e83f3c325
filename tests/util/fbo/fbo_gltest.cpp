/*
 * Runs each FBOType layout against a live GL context. Construction must leave a complete
 * framebuffer with colour textures and either a depth renderbuffer or a depth texture,
 * single-sample or multisampled. Bind sets the FBO's framebuffer, draw buffers and viewport,
 * clearing when asked; Unbind gives back what was bound before and regenerates mip chains, so
 * binds nest. ResolveInto blits into whatever is bound for drawing, and Draw shows the first
 * colour texture through the caller's program. Construction, Resize, ReleaseDepthBuffer and
 * destruction must keep the caller's bindings, and misuse ends the run with code 1.
 */
#include "util/fbo/fbo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo_limits.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

// Source file named in fatal reports; FatalMessageRegex pairs it with each expected message.
constexpr const char* kSource = "src/util/fbo/fbo.cpp";

// The child's stderr is all EXPECT_EXIT sees, so stdout and message box reports are sent there.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::array<GLint, 4> Viewport() {
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

// Leaves `framebuffer` bound to GL_FRAMEBUFFER; callers rebind 0 or check completeness on it right
// after.
GLint AttachedName(GLuint framebuffer, GLenum attachment) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

// The first pixel of colour attachment i of a single-sample FBO.
glm::u8vec4 PixelOf(FBO& fbo, int attachment, int x = 0, int y = 0) {
    // Bind(false) keeps the contents, and Unbind restores the read buffer, so the glReadBuffer
    // choice does not outlive the call.
    fbo.Bind(false);
    glReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(attachment));
    const glm::u8vec4 pixel = ReadPixels(x, y, 1, 1)[0];
    fbo.Unbind();
    return pixel;
}

// Expected properties of one FBOType: colour texture count, internal format, whether colour
// textures are mipmapped, and whether depth is a texture instead of a renderbuffer.
struct Layout {
    int32_t type;
    size_t colours;
    GLenum format;
    bool mipmap;
    bool depth_texture;
};

// Type values 0 and 6 fall outside these five and are rejected in MisuseEndsTheRun.
constexpr Layout kLayouts[] = {
    {FBOType::Rgba8, 1, GL_RGBA8, true, false},          {FBOType::ThreeRgba32f, 3, GL_RGBA32F, true, false},
    {FBOType::Rgba32f, 1, GL_RGBA32F, true, false},      {FBOType::DepthTextureRgba8, 1, GL_RGBA8, true, true},
    {FBOType::Rgba8NoMipmap, 1, GL_RGBA8, false, false},
};

class FboGlTest : public GlTest {};

TEST_F(FboGlTest, EveryLayoutIsCompleteWithZeroOneAndFourSamples) {
    const glm::vec4 clear(0.25f, 0.5f, 0.75f, 1.0f);
    for (const Layout& layout : kLayouts) {
        // One sample counts as single-sample: GetSamples reports 1, yet the textures are plain
        // with sample count 0; only two or more give multisample textures.
        for (const int32_t samples : {0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << "type " << layout.type << ", " << samples << " samples");
            FBO fbo(64, 32, layout.type, samples);
            // Construction leaves framebuffer 0 bound and the FBO unbound.
            EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
            EXPECT_FALSE(fbo.IsBound());
            EXPECT_EQ(fbo.GetSamples(), samples);
            const bool multisampled = samples >= 2;
            const std::string texture_name = multisampled ? "create_multisampled" : "FBO::texture";
            ASSERT_EQ(fbo.GetColorTextures().size(), layout.colours);
            for (size_t i = 0; i < layout.colours; ++i) {
                const Texture& colour = *fbo.GetColorTextures()[i];
                EXPECT_EQ(colour.name, texture_name);
                EXPECT_EQ(colour.internalFormat, layout.format);
                EXPECT_EQ(colour.mipmap, layout.mipmap);
                // Multisample textures report the 4 samples asked for; single-sample ones report
                // 0.
                EXPECT_EQ(colour.samples, multisampled ? 4 : 0);
                // No CPU copy of the pixels is kept.
                EXPECT_TRUE(colour.imageData.empty());
                EXPECT_EQ(AttachedName(fbo.GetFramebuffer(), GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i)),
                          static_cast<GLint>(colour.GetId()));
            }
            if (layout.depth_texture) {
                ASSERT_TRUE(fbo.GetDepthTexture());
                // A depth texture layout has no depth renderbuffer, so GetDepthBuffer is 0.
                EXPECT_EQ(fbo.GetDepthBuffer(), 0u);
                EXPECT_EQ(fbo.GetDepthTexture()->name, multisampled ? "create_multisampled" : "FBO::depth_texture");
                EXPECT_EQ(AttachedName(fbo.GetFramebuffer(), GL_DEPTH_ATTACHMENT),
                          static_cast<GLint>(fbo.GetDepthTexture()->GetId()));
            } else {
                EXPECT_FALSE(fbo.GetDepthTexture());
                EXPECT_EQ(AttachedName(fbo.GetFramebuffer(), GL_DEPTH_ATTACHMENT),
                          static_cast<GLint>(fbo.GetDepthBuffer()));
            }
            // AttachedName left this FBO bound, so the status refers to it.
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            glBindFramebuffer(GL_FRAMEBUFFER, 0);

            // It takes drawing: a clear shows up, resolved first when multisampled.
            glClearColor(clear.r, clear.g, clear.b, clear.a);
            // Bind(true) clears with the current clear colour, and no drawing follows.
            fbo.Bind(true);
            fbo.Unbind();
            if (multisampled) {
                // ResolveInto blits into whatever is bound for drawing, so the single-sample
                // target is bound first.
                FBO resolved(64, 32, FBOType::Rgba8NoMipmap, 0);
                resolved.Bind(true);
                fbo.ResolveInto();
                resolved.Unbind();
                EXPECT_TRUE(PixelNear(PixelOf(resolved, 0, 63, 31), clear));
            } else {
                for (size_t i = 0; i < layout.colours; ++i) {
                    // Every colour attachment gets the clear, checked at the far corner.
                    EXPECT_TRUE(PixelNear(PixelOf(fbo, static_cast<int>(i), 63, 31), clear)) << i;
                }
            }
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, SixteenSamplesComeDownToWhatTheDriverAllows) {
    const int32_t limit = max_fbo_samples();
    ASSERT_GE(limit, 2);
    for (const int32_t type : {FBOType::Rgba8, FBOType::DepthTextureRgba8}) {
        std::ostringstream log;
        // FBO reports the clamp on std::cout, so its buffer is swapped for the string stream
        // during construction only.
        std::streambuf* saved = std::cout.rdbuf(log.rdbuf());
        const auto fbo = std::make_unique<FBO>(128, 64, type, 16);
        std::cout.rdbuf(saved);
        EXPECT_EQ(fbo->GetSamples(), std::min(16, limit));
        if (limit < 16) {
            // The prefix up to "] " is skipped; with a limit of 8, for example, the rest reads
            // "FBO: 16 samples asked for, the driver allows 8; using 8".
            EXPECT_EQ(log.str().substr(log.str().find(']') + 2), "FBO: 16 samples asked for, the driver allows " +
                                                                     std::to_string(limit) + "; using " +
                                                                     std::to_string(limit) + "\n");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo->GetFramebuffer());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, NestedBindsRestoreEverySavedBufferAndTheViewport) {
    FBO outer(96, 48, FBOType::ThreeRgba32f, 0);
    FBO inner(32, 16, FBOType::Rgba8, 0);
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    // A non-default window viewport and read buffer make it visible whether the last Unbind gives
    // them back.
    glViewport(3, 5, 100, 90);
    glReadBuffer(GL_FRONT);
    const GLint window_draw_buffer = Integer(GL_DRAW_BUFFER0);

    outer.Bind(false);
    EXPECT_TRUE(outer.IsBound());
    for (GLenum i = 0; i < 3; ++i)
        EXPECT_EQ(Integer(GL_DRAW_BUFFER0 + i), static_cast<GLint>(GL_COLOR_ATTACHMENT0 + i));
    // Something the inner bind must give back as it found it.
    glReadBuffer(GL_COLOR_ATTACHMENT2);

    inner.Bind(false);
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(inner.GetFramebuffer()));
    // The inner FBO has one colour attachment, so only draw buffer 0 is set, and the viewport is
    // its own 32 x 16.
    EXPECT_EQ(Integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER1), GL_NONE);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 32, 16}));
    inner.Unbind();

    EXPECT_FALSE(inner.IsBound());
    // Unbinding the inner FBO restores the outer one for drawing and reading, with its three draw
    // buffers, the read buffer chosen while it was bound, and its viewport.
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(outer.GetFramebuffer()));
    EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(outer.GetFramebuffer()));
    for (GLenum i = 0; i < 3; ++i)
        EXPECT_EQ(Integer(GL_DRAW_BUFFER0 + i), static_cast<GLint>(GL_COLOR_ATTACHMENT0 + i));
    EXPECT_EQ(Integer(GL_READ_BUFFER), GL_COLOR_ATTACHMENT2);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 96, 48}));
    outer.Unbind();

    // Unbinding the outer FBO restores the window state recorded before the first Bind, with
    // texture unit 0 active.
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER0), window_draw_buffer);
    EXPECT_EQ(Integer(GL_READ_BUFFER), GL_FRONT);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{3, 5, 100, 90}));
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // Puts the window read buffer back for later tests.
    glReadBuffer(GL_BACK);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, BindClearsOnlyWhenAsked) {
    FBO fbo(16, 16, FBOType::Rgba8, 0);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(0.25);
    fbo.Bind(true);
    float depth = 0.0f;
    // A depth of 0.25 shows that Bind(true) clears depth as well as colour.
    glReadPixels(4, 4, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.25f, 1e-6f);
    fbo.Unbind();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    // The red survives: PixelOf binds with false, so the later green clear colour is never
    // applied.
    EXPECT_EQ(PixelOf(fbo, 0, 15, 15), glm::u8vec4(255, 0, 0, 255));
    glReadBuffer(GL_BACK);
}

TEST_F(FboGlTest, ThreeBufferLayoutDrawsToAllThree) {
    auto constructor = std::make_shared<ShaderConstructor>("ThreeOutputs", 420);
    constructor->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribPosition}) in vec2 Position;");
    constructor->AddPiece(VertexBody, 1, "\tgl_Position = vec4(Position, 0.0, 1.0);");
    constructor->AddPiece(FragmentGlobals, 1,
                          "layout (location = 0) out vec4 First;\n"
                          "layout (location = 1) out vec4 Second;\n"
                          "layout (location = 2) out vec4 Third;");
    constructor->AddPiece(FragmentBody, 1,
                          "\tFirst = vec4(1.0, 0.0, 0.0, 1.0);\n\tSecond = vec4(0.0, 1.0, 0.0, 1.0);\n"
                          "\tThird = vec4(0.0, 0.0, 1.0, 1.0);");
    ShaderProgram program(constructor);
    // Fragment outputs at locations 0 to 2 reach attachments 0 to 2 only if Bind enables all three
    // draw buffers; the float textures read back as bytes 0 or 255.
    FBO fbo(16, 16, FBOType::ThreeRgba32f, 0);
    fbo.Bind(true);
    program.Bind();
    draw_fullscreen_quad();
    fbo.Unbind();
    EXPECT_EQ(PixelOf(fbo, 0, 8, 8), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(PixelOf(fbo, 1, 8, 8), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(PixelOf(fbo, 2, 8, 8), glm::u8vec4(0, 0, 255, 255));
    glReadBuffer(GL_BACK);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, UnbindRegeneratesMipChainsEvenWithoutMipmapping) {
    for (const int32_t type : {FBOType::Rgba8, FBOType::Rgba8NoMipmap}) {
        SCOPED_TRACE(type);
        FBO fbo(16, 16, type, 0);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        fbo.Bind(true);
        // Unbind leaves the colour texture bound on GL_TEXTURE_2D with its mip chain rebuilt.
        fbo.Unbind();
        const Texture& colour = *fbo.GetColorTextures()[0];
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), colour.GetId());
        // Level 1 of a 16 x 16 texture is 8 x 8 = 64 pixels; alignment 1 keeps the readback
        // tightly packed.
        std::vector<glm::u8vec4> level1(64);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
        EXPECT_EQ(level1[0], glm::u8vec4(0, 0, 255, 255));
        GLint min_filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
        // The NoMipmap type still gets level 1 filled, but it samples with GL_LINEAR.
        EXPECT_EQ(min_filter, type == FBOType::Rgba8NoMipmap ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, TexturesBindOnTheirUnits) {
    FBO three(8, 8, FBOType::ThreeRgba32f, 0);
    glActiveTexture(GL_TEXTURE5);
    // BindTexture's argument picks the colour texture, which is bound on unit 0 whatever unit was
    // active.
    three.BindTexture(2);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(three.GetColorTextures()[2]->GetId()));

    FBO depth(8, 8, FBOType::DepthTextureRgba8, 0);
    // BindDepthTexture's argument is the unit, and that unit stays active afterwards.
    depth.BindDepthTexture(3);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(depth.GetDepthTexture()->GetId()));

    FBO multisampled(8, 8, FBOType::DepthTextureRgba8, 4);
    multisampled.BindDepthTexture(1);
    // A multisampled FBO binds its textures to the multisample target.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D_MULTISAMPLE), static_cast<GLint>(multisampled.GetDepthTexture()->GetId()));
    multisampled.BindTexture(0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D_MULTISAMPLE),
              static_cast<GLint>(multisampled.GetColorTextures()[0]->GetId()));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, AFourSampleResolveAveragesTheSamples) {
    constexpr int kSize = 64;
    FBO multisampled(kSize, kSize, FBOType::Rgba8, 4);
    FBO resolved(kSize, kSize, FBOType::Rgba8NoMipmap, 0);
    ShaderProgram program(ShaderConstructor::DefaultColor2D("Resolve"));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    multisampled.Bind(true);
    program.Bind();
    program.SetMat4("ProjectionMatrix", unit_square_projection());
    program.SetVec4("Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // The edge runs through the middle of column 32 and cuts a triangle corner through the top rows.
    draw_rect(0.0f, 0.0f, 32.5f / kSize, 1.0f);
    multisampled.Unbind();

    resolved.Bind(true);
    // The blit reads from the multisampled FBO and writes to the bound resolve target, as the
    // bindings checked next show.
    multisampled.ResolveInto();
    EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(multisampled.GetFramebuffer()));
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(resolved.GetFramebuffer()));
    resolved.Unbind();

    resolved.Bind(false);
    const std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, kSize, kSize);
    resolved.Unbind();
    SaveArtifactPng("fbo_resolve", kSize, kSize, pixels);
    // Pixels are stored row by row, so (x, y) is element y * 64 + x.
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * kSize + x)]; };
    EXPECT_EQ(at(31, 10), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(at(33, 10), glm::u8vec4(0, 0, 0, 255));
    // Column 32: part of its four samples lie left of the edge; the resolve averages them.
    const int red = at(32, 10).r;
    EXPECT_GT(red, 0);
    EXPECT_LT(red, 255);
    // Rounds to the nearest quarter of 255: red 128 gives (512 + 127) / 255 = 2 quarters, expected
    // 127.5, within 2; a value that is no mean of four 0-or-255 samples fails.
    const int quarters = (red * 4 + 127) / 255;
    EXPECT_NEAR(red, quarters * 255 / 4.0, 2.0) << "not a mean of four samples: " << red;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, DrawShowsTheFirstColourTextureThroughTheCallersProgram) {
    FBO fbo(16, 16, FBOType::Rgba8, 0);
    glClearColor(0.0f, 1.0f, 1.0f, 1.0f);
    fbo.Bind(true);
    fbo.Unbind();
    RenderTarget target(32, 32);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Draw uses whatever program the caller bound, here the default texture shader.
    bind_texture_default_shader();
    // GL_NEVER would reject every depth-tested fragment, so cyan appearing shows Draw is not held
    // back by the depth test, and GL_DEPTH_TEST is still enabled afterwards.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_NEVER);
    fbo.Draw();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(ReadPixel(0, 0), glm::u8vec4(0, 255, 255, 255));
    EXPECT_EQ(ReadPixel(31, 31), glm::u8vec4(0, 255, 255, 255));
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, ResizeGivesEveryAttachmentTheNewSize) {
    ASSERT_TRUE(GLEW_ARB_texture_non_power_of_two);
    for (const int32_t samples : {0, 4}) {
        SCOPED_TRACE(samples);
        FBO fbo(64, 32, FBOType::DepthTextureRgba8, samples);
        const GLuint colour_id = fbo.GetColorTextures()[0]->GetId();
        for (const auto& [w, h] : {std::pair{1, 500}, {800, 1}, {64, 32}}) {
            // Sizes 1 x 500 and 800 x 1, and the current 64 x 32, leave the size and the colour
            // texture unchanged.
            fbo.Resize(w, h);
            EXPECT_EQ(fbo.GetWidth(), 64);
            EXPECT_EQ(fbo.GetHeight(), 32);
            EXPECT_EQ(fbo.GetColorTextures()[0]->GetId(), colour_id);
        }
        FBO with_renderbuffer(64, 32, FBOType::ThreeRgba32f, samples);
        for (FBO* resized : {&fbo, &with_renderbuffer}) {
            resized->Resize(100, 50);
            // A real resize leaves framebuffer 0 bound and gives every colour texture, any depth
            // texture and any depth renderbuffer the new width, keeping the sample count.
            EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
            EXPECT_EQ(resized->GetWidth(), 100);
            EXPECT_EQ(resized->GetHeight(), 50);
            const GLenum target = samples != 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
            std::vector<std::shared_ptr<Texture>> textures = resized->GetColorTextures();
            if (resized->GetDepthTexture()) textures.push_back(resized->GetDepthTexture());
            for (const auto& texture : textures) {
                EXPECT_EQ(texture->width, 100);
                glBindTexture(target, texture->GetId());
                GLint width = 0;
                GLint texture_samples = 0;
                glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
                glGetTexLevelParameteriv(target, 0, GL_TEXTURE_SAMPLES, &texture_samples);
                EXPECT_EQ(width, 100);
                EXPECT_EQ(texture_samples, samples);
            }
            // Renderbuffer layouts must have the resized renderbuffer attached again.
            if (resized->GetDepthBuffer() != 0) {
                EXPECT_EQ(AttachedName(resized->GetFramebuffer(), GL_DEPTH_ATTACHMENT),
                          static_cast<GLint>(resized->GetDepthBuffer()));
                glBindRenderbuffer(GL_RENDERBUFFER, resized->GetDepthBuffer());
                GLint width = 0;
                glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
                EXPECT_EQ(width, 100);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, resized->GetFramebuffer());
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Making, resizing or dropping an FBO happens in the middle of frames (a window resize, a pass
// switched on for the first time): the caller's framebuffers, renderbuffer and texture stay bound,
// and what is drawn next lands in the caller's target.
TEST_F(FboGlTest, ReleasingTheDepthBufferKeepsTheColourAndSurvivesRepeatsAndResizes) {
    FBO fbo(16, 16, FBOType::Rgba8, 0);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    fbo.Bind(true);
    fbo.Unbind();
    const GLuint depth = fbo.GetDepthBuffer();
    ASSERT_NE(depth, 0u);
    fbo.ReleaseDepthBuffer();
    EXPECT_EQ(fbo.GetDepthBuffer(), 0u);
    // The renderbuffer is deleted, not just detached, and the colour contents survive.
    EXPECT_FALSE(glIsRenderbuffer(depth));
    EXPECT_EQ(AttachedName(fbo.GetFramebuffer(), GL_DEPTH_ATTACHMENT), 0);
    EXPECT_EQ(PixelOf(fbo, 0, 8, 8), glm::u8vec4(0, 255, 0, 255));
    // A second release and a later Resize neither fail nor bring the depth buffer back, and the
    // colour-only framebuffer stays complete.
    fbo.ReleaseDepthBuffer();
    fbo.Resize(32, 8);
    EXPECT_EQ(fbo.GetDepthBuffer(), 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.GetFramebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FboGlTest, MakingResizingAndDroppingKeepTheCallersBindings) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    auto resized = std::make_unique<FBO>(32, 32, FBOType::DepthTextureRgba8, 0);
    auto resized_multisampled = std::make_unique<FBO>(32, 32, FBOType::ThreeRgba32f, 4);
    auto dropped = std::make_unique<FBO>(32, 32, FBOType::Rgba8, 0);
    auto depth_released = std::make_unique<FBO>(32, 32, FBOType::Rgba8, 0);
    // Each unnamed FBO is made and destroyed within its own statement.
    const std::vector<Case> cases = {
        {"made", [] { FBO(48, 48, FBOType::Rgba8, 0); }},
        {"made with a depth texture", [] { FBO(48, 48, FBOType::DepthTextureRgba8, 0); }},
        {"made multisampled", [] { FBO(48, 48, FBOType::Rgba8NoMipmap, 4); }},
        {"resized", [&] { resized->Resize(40, 20); }},
        {"resized multisampled", [&] { resized_multisampled->Resize(40, 20); }},
        {"dropped", [&] { dropped.reset(); }},
        {"depth released", [&] { depth_released->ReleaseDepthBuffer(); }},
    };
    ShaderProgram program(ShaderConstructor::DefaultColor2D("KeptBindings"));
    GLuint caller_texture = 0;
    glGenTextures(1, &caller_texture);
    GLuint caller_renderbuffer = 0;
    glGenRenderbuffers(1, &caller_renderbuffer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderTarget read_target(16, 16);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const GLint read = Integer(GL_FRAMEBUFFER_BINDING);
        RenderTarget draw_target(16, 16);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const GLint draw = Integer(GL_FRAMEBUFFER_BINDING);
        // The draw target was bound last; pointing the read binding at the blue target makes draw
        // and read differ.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        glBindRenderbuffer(GL_RENDERBUFFER, caller_renderbuffer);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, caller_texture);

        c.run();

        // Every caller binding set before the case must be unchanged after it.
        EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), draw);
        EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), read);
        EXPECT_EQ(Integer(GL_RENDERBUFFER_BINDING), static_cast<GLint>(caller_renderbuffer));
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(caller_texture));
        glActiveTexture(GL_TEXTURE0);

        program.Bind();
        program.SetMat4("ProjectionMatrix", unit_square_projection());
        program.SetVec4("Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        // Drawing red after the case must land in the caller's draw target and leave the read
        // target blue.
        draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw));
        EXPECT_EQ(ReadPixel(8, 8), glm::u8vec4(255, 0, 0, 255));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        EXPECT_EQ(ReadPixel(8, 8), glm::u8vec4(0, 0, 255, 255));
    }
    // Releases the caller's objects and rebinds the back buffer for later tests.
    glUseProgram(0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &caller_renderbuffer);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &caller_texture);
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One fatal case: what the child runs and the message its fatal report must contain.
struct FatalCase {
    const char* label;
    std::function<void()> run;
    std::string message;
};

TEST_F(FboGlTest, MisuseEndsTheRun) {
    // Covers out-of-range types, a second Bind while bound, an Unbind with no Bind, colour texture
    // numbers outside 0 to count - 1, and a depth texture asked of a renderbuffer layout.
    const std::vector<FatalCase> cases = {
        {"type 0", [] { FBO(16, 16, 0, 0); }, "Unrecognized FBO type"},
        {"type 6", [] { FBO(16, 16, 6, 4); }, "Unrecognized FBO type"},
        {"bound twice",
         [] {
             FBO fbo(16, 16, FBOType::Rgba8, 0);
             fbo.Bind(false);
             fbo.Bind(false);
         },
         "Assert failed"},
        {"unbound without a bind",
         [] {
             FBO fbo(16, 16, FBOType::Rgba8, 0);
             fbo.Unbind();
         },
         "Assert failed"},
        {"texture number past the last", [] { FBO(16, 16, FBOType::ThreeRgba32f, 0).BindTexture(3); },
         "Invalid texture number"},
        {"negative texture number", [] { FBO(16, 16, FBOType::Rgba8, 0).BindTexture(-1); }, "Invalid texture number"},
        {"depth texture of a renderbuffer layout", [] { FBO(16, 16, FBOType::Rgba8, 0).BindDepthTexture(0); },
         "No depth texture is created!"},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case runs in its own child, which must exit with code 1 and report kSource with the
        // expected message.
        EXPECT_EXIT(
            {
                PrepareWitness();
                c.run();
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, c.message)));
    }
}

}  // namespace
