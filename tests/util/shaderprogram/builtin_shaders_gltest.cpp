/*
 * Checks the built-in shader helpers against a live GL context. The multiply-alpha and default
 * texture programs draw a textured quad, and the pixels are read back and compared.
 * create_image_texture and bind_image_textures are checked through GL state queries instead. The
 * fixture creates float textures on unit 0 and records the texture ids in _textures, which tests
 * also push to. TearDown deletes those ids and unbinds the program. The drawing tests save a PNG
 * of what they drew, and every test ends by requiring that no GL error was raised.
 */
#include "util/shaderprogram/builtin_shaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "support/gl_fixture.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/unit_quad.h"
#include "util/shaderprogram/image_textures.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

class BuiltInShadersGlTest : public GlTest {
protected:
    void TearDown() override {
        // Deletes every id in _textures, including those the tests pushed themselves; an empty
        // list deletes nothing.
        glDeleteTextures(static_cast<GLsizei>(_textures.size()), _textures.data());
        glUseProgram(0);
    }

    // A float texture on unit 0, bottom row first, sampled without filtering.
    GLuint MakeTexture(int width, int height, const std::vector<glm::vec4>& texels) {
        GLuint id = 0;
        glGenTextures(1, &id);
        _textures.push_back(id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, id);
        // Nearest filtering makes each screen pixel take one texel's exact color, with no blending
        // across the quadrant edges the tests check.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Each RGBA32F texel is 16 bytes, so every row meets an alignment of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, texels.data());
        return id;
    }

    // Looks a program up by name among all registered programs. It returns the first match, or
    // nullptr when no program has that name.
    static const ShaderProgram* Registered(const std::string& name) {
        const auto found = std::find_if(shaderprogram_registry.begin(), shaderprogram_registry.end(),
                                        [&name](const ShaderProgram* p) { return p->GetName() == name; });
        return found == shaderprogram_registry.end() ? nullptr : *found;
    }

    std::vector<GLuint> _textures;
};

TEST_F(BuiltInShadersGlTest, MultiplyAlphaProgramPremultipliesAndMakesItOpaque) {
    MakeTexture(1, 1, {glm::vec4(1.0f, 0.5f, 0.0f, 0.5f)});
    RenderTarget target(32, 32);
    // Clearing to blue with zero alpha makes any pixel the quad fails to cover read far from the
    // expected color.
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    bind_default_texture2d_multiply_alpha_shader();
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, 32, 32);
    SaveArtifactPng("builtin_multiply_alpha", 32, 32, pixels);
    // Checks the first pixel, the centre (16 * 32 + 16 = 528) and the last (1023), so the quad
    // must fill the whole 32 × 32 target. RGB is multiplied by the texel's alpha 0.5, giving (0.5,
    // 0.25, 0), and alpha comes out as 1.
    for (const int at : {0, 16 * 32 + 16, 32 * 32 - 1}) {
        EXPECT_TRUE(PixelNear(pixels[at], glm::vec4(0.5f, 0.25f, 0.0f, 1.0f)))
            << at << ": " << int(pixels[at].r) << " " << int(pixels[at].g) << " " << int(pixels[at].b) << " "
            << int(pixels[at].a);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The unit-square projection puts texel (i, j) of a 2 x 2 texture into quadrant (i, j) of the screen.
TEST_F(BuiltInShadersGlTest, DefaultTextureProgramIsBuiltOnceAndDrawsOnTheBackBuffer) {
    // The registry size is taken before the first call, so the test can see that exactly one
    // program is added.
    const size_t before = shaderprogram_registry.size();
    bind_default_texture2d_shader();
    const ShaderProgram* program = Registered("DefaultTexture2DShader");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(shaderprogram_registry.size(), before + 1);
    EXPECT_TRUE(program->IsBound());

    // A changed sampler unit is set back on the next call, which builds nothing new.
    glUniform1i(glGetUniformLocation(program->GetProgramId(), "Texture"), 3);
    glUseProgram(0);
    bind_default_texture2d_shader();
    EXPECT_EQ(shaderprogram_registry.size(), before + 1);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program->GetProgramId());
    GLint unit = -1;
    glGetUniformiv(program->GetProgramId(), glGetUniformLocation(program->GetProgramId(), "Texture"), &unit);
    EXPECT_EQ(unit, 0);
    float projection[16] = {};
    glGetUniformfv(program->GetProgramId(), glGetUniformLocation(program->GetProgramId(), "ProjectionMatrix"),
                   projection);
    // The projection uniform must equal unit_square_projection exactly.
    EXPECT_EQ(glm::make_mat4(projection), unit_square_projection());

    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    // Texels go in bottom row first: red and green along the bottom, blue and white along the top.
    MakeTexture(2, 2, {red, green, blue, white});
    // Draws to the default framebuffer at the fixture's size rather than to an offscreen target.
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, kWidth, kHeight);
    SaveArtifactPng("builtin_default_texture_back_buffer", kWidth, kHeight, pixels);
    const auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * kWidth + x)]; };
    // Tolerance 0: with nearest filtering, each quadrant's centre must be exactly its texel's
    // color.
    EXPECT_TRUE(PixelNear(at(kWidth / 4, kHeight / 4), red, 0));
    EXPECT_TRUE(PixelNear(at(3 * kWidth / 4, kHeight / 4), green, 0));
    EXPECT_TRUE(PixelNear(at(kWidth / 4, 3 * kHeight / 4), blue, 0));
    EXPECT_TRUE(PixelNear(at(3 * kWidth / 4, 3 * kHeight / 4), white, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BuiltInShadersGlTest, ImageTextureIsFloatStorageBoundForWriting) {
    // create_image_texture is expected to leave unit 0 active with the new texture bound, and the
    // queries below rely on that.
    const GLuint id = create_image_texture(256, 128);
    _textures.push_back(id);
    GLint value = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), id);
    const auto level = [](GLenum name) {
        GLint v = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &v);
        return v;
    };
    const auto parameter = [](GLenum name) {
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        return v;
    };
    EXPECT_EQ(level(GL_TEXTURE_WIDTH), 256);
    EXPECT_EQ(level(GL_TEXTURE_HEIGHT), 128);
    EXPECT_EQ(level(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA32F);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // The texture must also be bound to image unit 0, write-only, in RGBA32F.
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 0, &value);
    EXPECT_EQ(static_cast<GLuint>(value), id);
    glGetIntegeri_v(GL_IMAGE_BINDING_ACCESS, 0, &value);
    EXPECT_EQ(value, GL_WRITE_ONLY);
    glGetIntegeri_v(GL_IMAGE_BINDING_FORMAT, 0, &value);
    EXPECT_EQ(value, GL_RGBA32F);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BuiltInShadersGlTest, ImageTexturesBindToTheUnitsOfTheirIndex) {
    ImageTextureSet set;
    // Each create_image_texture call binds its texture to image unit 0, so after the loop that
    // unit holds the last one, textures[3].
    for (int i = 0; i < 4; ++i) set.textures.push_back(create_image_texture(4, 4));
    _textures = set.textures;
    const auto bound = [](GLuint unit) {
        GLint name = 0;
        glGetIntegeri_v(GL_IMAGE_BINDING_NAME, unit, &name);
        return static_cast<GLuint>(name);
    };

    // A count of 0 binds nothing: image unit 0 keeps textures[3] from the last create call, and
    // unit 1 stays empty.
    set.count = 0;
    bind_image_textures(set);
    EXPECT_EQ(bound(0), set.textures[3]);
    EXPECT_EQ(bound(1), 0u);

    // Reversing the ids makes each unit's expected texture differ from what creation left there.
    std::reverse(set.textures.begin(), set.textures.end());
    set.count = 4;
    bind_image_textures(set);
    for (GLuint unit = 0; unit < 4; ++unit) EXPECT_EQ(bound(unit), set.textures[unit]) << unit;

    // A count past the ids held binds only what is there.
    set.textures.resize(2);
    set.count = 6;
    bind_image_textures(set);
    // Unit 4 was never bound before, so reading 0 there shows nothing was bound past the two ids
    // held.
    EXPECT_EQ(bound(4), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
