/*
 * Exercises Texture against a live GL context: loading from files and from memory, drawing through
 * an FBO and reading back, sampling parameters, the raw-pixel constructor, hand-built textures of
 * several format families, Resize, Update, error reporting in the destructor, the shared default
 * shader, and fatal misuse checked in death tests. Each test gets a fixture that provides loose
 * assets and a scoped working directory, so files written there are loaded by their relative
 * names. The query helpers read whatever is bound to GL_TEXTURE_2D on the active unit, so each
 * check either binds the texture first or relies on the call under test having left it bound.
 */
#include "util/texture/texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scoped_work_dir.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/anisotropy.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Passed to FatalMessageRegex, so a death test passes only if the fatal text names this source
// file as its origin.
constexpr const char* kSource = "src/util/texture/texture.cpp";

// Runs inside the death-test child. EXPECT_EXIT matches only stderr, so stdout and message-box
// text are routed there for the fatal message to be seen.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

// Reads from the texture bound to GL_TEXTURE_2D on the active unit; the caller must bind first.
GLint TexParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// A level that was never defined reports a width of 0, which lets a test show that no mipmap chain
// exists.
GLint LevelParameter(GLenum target, GLint level, GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

// Level 0 of the texture bound on unit 0, as bytes of the given pixel format.
std::vector<uint8_t> TexelBytes(GLenum format, size_t size) {
    std::vector<uint8_t> bytes(size);
    // Alignment 1 keeps rows unpadded, so the byte count the caller passes is exact. For example,
    // a 3x1 RGB texture is 9 bytes rather than 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// The members are built per test, so every test starts in a fresh working directory.
class TextureGlTest : public GlTest {
protected:
    ScopedLooseAssets _assets;
    ScopedWorkDir _dir;
};

// The readback must equal the file texel for texel, and the picture must come out upright.
TEST_F(TextureGlTest, AGeneratedPngDrawnIntoAnFboReadsBackTexelExactAndUpright) {
    struct Case {
        int width, height, channels;
    };
    // An odd RGB width needs rows without padding.
    for (const Case& c : {Case{5, 3, 3}, Case{8, 4, 4}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.channels);
        const std::vector<uint8_t> file_pixels = DistinctPixels(c.width, c.height, c.channels);
        const std::string file = _dir.Write("picture.png", EncodePng(c.width, c.height, c.channels, file_pixels));
        Texture texture(file, false, false, GL_NEAREST, GL_NEAREST);
        EXPECT_EQ(texture.name, "picture.png");

        // The target is the picture's own size and both filters are GL_NEAREST, so each texel
        // lands on exactly one pixel unblended.
        FBO target(c.width, c.height, FBOType::Rgba8NoMipmap, 0);
        target.Bind(true);
        bind_texture_default_shader();
        // The drawing switches depth testing off for itself: with GL_NEVER nothing would pass.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_NEVER);
        texture.Draw(0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        // Puts the depth state back to the defaults the later tests expect.
        glDepthFunc(GL_LESS);
        glDisable(GL_DEPTH_TEST);
        // GL rows run bottom-up. For the 5x3 case, read row y = 0 is therefore compared with file
        // row 2, the file's last row.
        const std::vector<glm::u8vec4> read = ReadPixels(0, 0, c.width, c.height);
        target.Unbind();
        // Keeps the readback as a PNG artifact for inspection when a comparison fails.
        SaveArtifactPng("texture_png_" + std::to_string(c.channels), c.width, c.height, read);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // The file's top row is the picture's top.
                const size_t at =
                    (static_cast<size_t>(c.height - 1 - y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)) *
                    static_cast<size_t>(c.channels);
                const glm::u8vec4 want(file_pixels[at], file_pixels[at + 1], file_pixels[at + 2],
                                       c.channels == 4 ? file_pixels[at + 3] : 255);
                ASSERT_EQ(read[static_cast<size_t>(y * c.width + x)], want) << x << "," << y;
            }
        }

        // The same encoded bytes loaded from memory must decode to the same imageData as the file
        // path, under the caller's name.
        Texture from_memory;
        const std::string encoded = EncodePng(c.width, c.height, c.channels, file_pixels);
        ASSERT_TRUE(from_memory.LoadFromMemory("chart",
                                               {reinterpret_cast<const unsigned char*>(encoded.data()), encoded.size()},
                                               false, false, GL_NEAREST, GL_NEAREST));
        EXPECT_EQ(from_memory.name, "chart");
        EXPECT_EQ(from_memory.imageData, texture.imageData);
        EXPECT_NE(from_memory.GetId(), 0u);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// PNG, BMP and JPEG files are stored with their rows flipped, so the bottom row comes first. HDR
// files keep their top row first, and the last suffix decides which applies, as "sky.png.hdr"
// shows.
TEST_F(TextureGlTest, TheExtensionDecidesTheRowOrder) {
    // The top half white, the bottom half black.
    std::vector<uint8_t> pixels(16 * 16 * 3, 0);
    std::fill(pixels.begin(), pixels.begin() + 16 * 8 * 3, 255);
    // The HDR case gets the same picture as floats in 0..1.
    std::vector<float> radiance(pixels.begin(), pixels.end());
    for (float& value : radiance) value /= 255.0f;
    struct Case {
        std::string file;
        std::string bytes;
        bool flipped;
    };
    const Case cases[] = {
        {"a.png", EncodePng(16, 16, 3, pixels), true},          {"b.bmp", EncodeBmp(16, 16, 3, pixels), true},
        {"c.jpeg", EncodeJpg(16, 16, 3, pixels), true},         {"d.jpg", EncodeJpg(16, 16, 3, pixels), true},
        {"sky.png.hdr", EncodeHdr(16, 16, 3, radiance), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        _dir.Write(c.file, c.bytes);
        Texture texture(c.file, false, false);
        ASSERT_EQ(texture.imageData.size(), pixels.size());
        // Index 24 is the red channel of texel 8, the middle of imageData's first row. The loose
        // bounds of 16 and 240 allow for JPEG loss.
        const int first_row = texture.imageData[16 * 3 / 2];
        if (c.flipped) {
            EXPECT_LT(first_row, 16);
        } else {
            EXPECT_GT(first_row, 240);
        }
    }
}

TEST_F(TextureGlTest, SamplingFollowsMipmapRepeatAndFilters) {
    const std::string file = _dir.Write("tile.png", EncodePng(8, 8, 4, DistinctPixels(8, 8, 4)));
    GLfloat max_anisotropy = 1.0f;
    // Stays 1 when the extension is absent, and is then only passed along, never checked.
    if (GLEW_EXT_texture_filter_anisotropic) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &max_anisotropy);

    // Mipmapped: trilinear whatever filters were asked for, at the renderer's anisotropy.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    // Both filters are requested, yet a mipmapped texture must come back trilinear with GL_REPEAT
    // either way.
    for (const GLenum filter : {GL_LINEAR, GL_NEAREST}) {
        Texture texture(file, true, true, filter, filter);
        glBindTexture(GL_TEXTURE_2D, texture.GetId());
        EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        // An 8x8 chain has levels of 8, 4, 2 and 1, so level 3 must exist and be 1 wide.
        EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH), 1);
        if (GLEW_EXT_texture_filter_anisotropic) {
            GLfloat anisotropy = 0.0f;
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            // The anisotropy must equal what anisotropy_for_renderer yields for this renderer
            // string and maximum.
            EXPECT_EQ(anisotropy, anisotropy_for_renderer(renderer, max_anisotropy));
        }
    }
    // Without mipmaps or repeat, the requested filters stand as given, the wrap is clamp-to-edge
    // and no level 1 exists.
    Texture plain(file, false, false, GL_NEAREST, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, plain.GetId());
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParameter(GL_GENERATE_MIPMAP), GL_FALSE);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A surface seen almost exactly edge-on stretches a pixel's footprint over millions of texels. The
// frame must still end: a show that stops dead at such a moment is lost.
TEST_F(TextureGlTest, AnEdgeOnFootprintStillFinishesItsFrame) {
    // Runs in a death-test child because a hang has to be caught. alarm(60) kills the child with
    // SIGALRM, which is not exit code 0, so a stalled frame fails the test. Exit code 3 means the
    // frame finished but the centre pixel was not opaque.
    const std::string file = _dir.Write("tile.png", EncodePng(64, 64, 3, DistinctPixels(64, 64, 3)));
    // kStretch repeats the tile 3e6 times across 256 pixels: about 11,700 tiles per pixel, or
    // roughly 750,000 texels of this 64-wide tile.
    EXPECT_EXIT(
        {
            // Milliseconds of work; a filter that walks the whole footprint takes minutes here.
            alarm(60);
            Texture texture(file, true, true);
            RenderTarget target(256, 256);
            target.Bind();
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(0);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture.GetId());
            constexpr float kStretch = 3e6f;
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 0.0f);
            glVertex2f(-1.0f, -1.0f);
            glTexCoord2f(kStretch, 0.0f);
            glVertex2f(1.0f, -1.0f);
            glTexCoord2f(kStretch, 1.0f);
            glVertex2f(1.0f, 1.0f);
            glTexCoord2f(0.0f, 1.0f);
            glVertex2f(-1.0f, 1.0f);
            glEnd();
            glFinish();
            // The opaque picture covers the cleared target.
            std::exit(ReadPixel(128, 128).a == 255 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TextureGlTest, RawPixelsKeepTheirOrderAndTheLegacyFormat) {
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The bytes go up unchanged, with no flip, and the name gets a CreatedFromBuffer[...] wrapper.
    // The internal format is the bare component count 4 rather than a sized enum.
    Texture texture("gltf", data, 4, 2, 2, false, true, GL_NEAREST, GL_NEAREST);
    EXPECT_EQ(texture.name, "CreatedFromBuffer[gltf]");
    EXPECT_EQ(texture.bpp, 32);
    EXPECT_EQ(texture.format, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(texture.internalFormat, 4u);
    EXPECT_EQ(texture.wrap, static_cast<GLenum>(GL_REPEAT));
    EXPECT_EQ(texture.imageData, data);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The constructor leaves the new texture bound, which TexelBytes relies on below.
    EXPECT_EQ(static_cast<GLuint>(bound), texture.GetId());
    EXPECT_THAT(TexelBytes(GL_RGBA, 16), ElementsAreArray(data));

    const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // A 3x1 RGB row is 9 bytes, so it reads back intact only with unpadded rows.
    Texture three("rgb", rgb, 3, 3, 1, false, false, GL_NEAREST, GL_NEAREST);
    EXPECT_EQ(three.format, static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(three.internalFormat, 3u);
    EXPECT_THAT(TexelBytes(GL_RGB, 9), ElementsAreArray(rgb));
}

TEST_F(TextureGlTest, HandBuiltTexturesOfEachFormatFamilyCreateWithoutErrors) {
    // Storage without data.
    Texture floats;
    floats.internalFormat = GL_RGBA32F;
    floats.format = GL_RGBA;
    floats.width = 8;
    floats.height = 4;
    ASSERT_TRUE(floats.Create());
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA32F);

    // An integer texture with a normalised pixel format still uploads its bytes.
    Texture integer;
    // The internal format is an integer one but the pixel format is plain GL_RGBA. Create must
    // still upload the bytes, and reading them back needs GL_RGBA_INTEGER.
    integer.internalFormat = GL_RGBA8UI;
    integer.format = GL_RGBA;
    integer.width = 2;
    integer.height = 1;
    integer.minFilter = GL_NEAREST;
    integer.magFilter = GL_NEAREST;
    integer.imageData = {1, 2, 3, 4, 250, 251, 252, 253};
    integer.Create();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_THAT(TexelBytes(GL_RGBA_INTEGER, 8), ElementsAreArray(integer.imageData));
    // The frame textures of the ASCII renderer say GL_RGBA_INTEGER themselves, and update that way too.
    Texture frame;
    frame.internalFormat = GL_RGBA8UI;
    frame.format = GL_RGBA_INTEGER;
    frame.bpp = 32;
    frame.width = 2;
    frame.height = 1;
    frame.minFilter = GL_NEAREST;
    frame.magFilter = GL_NEAREST;
    frame.Create();
    const std::vector<uint8_t> update = {9, 8, 7, 6, 5, 4, 3, 2};
    frame.Update(update);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_THAT(TexelBytes(GL_RGBA_INTEGER, 8), ElementsAreArray(update));

    // GL_NEAREST is requested, yet a depth texture is expected to come out linear, in intensity
    // mode and with comparison off.
    Texture depth;
    depth.internalFormat = GL_DEPTH_COMPONENT24;
    depth.width = 4;
    depth.height = 4;
    depth.minFilter = GL_NEAREST;
    depth.Create();
    EXPECT_EQ(TexParameter(GL_DEPTH_TEXTURE_MODE), GL_INTENSITY);
    EXPECT_EQ(TexParameter(GL_TEXTURE_COMPARE_MODE), GL_NONE);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    Texture multisampled;
    // The texture is 16x8 with 4 samples. It is left bound to the multisample target, not to
    // GL_TEXTURE_2D.
    ASSERT_TRUE(multisampled.CreateMultisampled(16, 8, 4, false, GL_RGBA8));
    EXPECT_EQ(multisampled.name, "create_multisampled");
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_MULTISAMPLE, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), multisampled.GetId());
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, ResizeRecreatesAGpuOnlyTextureWithItsDescription) {
    Texture texture;
    texture.internalFormat = GL_RGBA8;
    texture.format = GL_RGBA;
    texture.width = 4;
    texture.height = 4;
    texture.wrap = GL_REPEAT;
    texture.Create();
    // The same size twice checks that a resize which changes nothing still leaves a valid texture
    // that keeps its wrap mode.
    for (const auto& [w, h] : {std::pair{8, 2}, {8, 2}}) {
        ASSERT_TRUE(texture.Resize(w, h));
        ASSERT_NE(texture.GetId(), 0u);
        glBindTexture(GL_TEXTURE_2D, texture.GetId());
        EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), w);
        EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), h);
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    }
    EXPECT_EQ(texture.width, 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, UpdateReplacesThePictureAndKeepsImageDataInStep) {
    const std::vector<uint8_t> before = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<uint8_t> after = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    Texture texture("frame", before, 4, 2, 2, true, false, GL_LINEAR, GL_LINEAR);
    // The update is issued from unit 3, yet afterwards unit 0 must be active again.
    glActiveTexture(GL_TEXTURE3);
    texture.Update(after);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(texture.imageData, after);
    EXPECT_THAT(TexelBytes(GL_RGBA, 16), ElementsAreArray(after));

    // A texture without pixels in memory stays without.
    Texture gpu_only;
    gpu_only.internalFormat = GL_RGBA8;
    gpu_only.format = GL_RGBA;
    gpu_only.bpp = 32;
    gpu_only.width = 2;
    gpu_only.height = 2;
    gpu_only.Create();
    gpu_only.Update(after);
    EXPECT_TRUE(gpu_only.imageData.empty());
    EXPECT_THAT(TexelBytes(GL_RGBA, 16), ElementsAreArray(after));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, DestructionReportsAPendingGlError) {
    std::ostringstream log;
    // std::cout is captured here and restored before the assertions, so nothing leaks into the
    // test output.
    std::streambuf* saved = std::cout.rdbuf(log.rdbuf());
    { Texture quiet; }
    // An invalid enum leaves GL_INVALID_ENUM pending. The next destructor reports it and clears
    // it, using the name "Uninitialized" when none was set.
    glEnable(0xFFFF);
    { Texture noisy; }
    {
        Texture created;
        created.internalFormat = GL_RGBA8;
        created.format = GL_RGBA;
        created.width = 1;
        created.height = 1;
        created.name = "scratch";
        created.Create();
        glEnable(0xFFFF);
    }
    std::cout.rdbuf(saved);
    const std::string text = log.str();
    EXPECT_THAT(text, HasSubstr("] GL_INVALID_ENUM while destroying texture Uninitialized\n"));
    EXPECT_THAT(text, HasSubstr("] GL_INVALID_ENUM while destroying texture scratch\n"));
    // Exactly two lines prove that the first texture, destroyed with no pending error, printed
    // nothing. The final glGetError shows that each error was consumed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two calls must register one program named TextureDefaultShader, not two, and leave it as the
// current program.
TEST_F(TextureGlTest, TheDefaultProgramIsSharedAndNamed) {
    bind_texture_default_shader();
    bind_texture_default_shader();
    const auto named = std::count_if(shaderprogram_registry.begin(), shaderprogram_registry.end(),
                                     [](ShaderProgram* p) { return p->GetName() == "TextureDefaultShader"; });
    EXPECT_EQ(named, 1);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const auto it = std::find_if(shaderprogram_registry.begin(), shaderprogram_registry.end(),
                                 [](ShaderProgram* p) { return p->GetName() == "TextureDefaultShader"; });
    ASSERT_NE(it, shaderprogram_registry.end());
    EXPECT_EQ(static_cast<GLuint>(current), (*it)->GetProgramId());
}

// label feeds SCOPED_TRACE, and run executes only inside the death-test child.
struct FatalCase {
    const char* label;
    std::function<void()> run;
};

TEST_F(TextureGlTest, MisuseWithAGlObjectEndsTheRun) {
    // Builds a created 2x2 RGBA8 texture with the given bpp. As a unique_ptr temporary, it is
    // destroyed at the end of the full expression that uses it.
    const auto rgba = [](int bpp) {
        auto texture = std::make_unique<Texture>();
        texture->internalFormat = GL_RGBA8;
        texture->format = GL_RGBA;
        texture->bpp = bpp;
        texture->width = 2;
        texture->height = 2;
        texture->Create();
        return texture;
    };
    // A second Create on a texture that already exists must end the run with exit code 1.
    EXPECT_EXIT(
        {
            PrepareWitness();
            rgba(32)->Create();
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex(kSource, "Attempt to create an already initialized texture!")));
    // Each Update must hit an assert. The first has 12 bytes, which matches 2x2 at 24 bits, but
    // that bpp is refused. The second has 15 bytes where 16 are needed. The third brings 16 bytes
    // while imageData holds 8.
    const std::vector<FatalCase> asserts = {
        {"24 bits", [&] { rgba(24)->Update(std::vector<uint8_t>(12)); }},
        {"wrong byte count", [&] { rgba(32)->Update(std::vector<uint8_t>(15)); }},
        {"image data of another length",
         [&] {
             auto texture = rgba(32);
             texture->imageData.resize(8);
             texture->Update(std::vector<uint8_t>(16));
         }},
    };
    for (const FatalCase& c : asserts) {
        SCOPED_TRACE(c.label);
        EXPECT_EXIT(
            {
                PrepareWitness();
                c.run();
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, "Assert failed")));
    }
}

}  // namespace
