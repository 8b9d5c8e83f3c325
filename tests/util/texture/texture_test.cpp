/*
 * Tests the texture module's format tables, driver-string checks, GL error names and Texture
 * defaults, then checks that each refused input ends the process with exit code 1 and a fatal
 * message naming texture.cpp. The death tests run each case in a child process through
 * EXPECT_EXIT, and PrepareWitness first sends stdout and message boxes to stderr so the matcher
 * sees both the box text and the fatal message. Tests that load files set up ScopedLooseAssets and
 * a ScopedWorkDir, whose Write puts in place the file the Texture then opens by its relative name.
 */
#include "util/texture/texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/scoped_work_dir.h"
#include "util/texture/anisotropy.h"
#include "util/texture/texture_format.h"

namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// Source path that FatalMessageRegex expects in every fatal report; it has to match the path the
// texture code reports.
constexpr const char* kTexture = "src/util/texture/texture.cpp";

// Runs inside each death-test child before the refusing call: EXPECT_EXIT matches only stderr, so
// stdout and message-box text are redirected there.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

TEST(TextureFormatTest, EachInternalFormatUploadsWithItsPixelFormatAndType) {
    // format is the texture's own pixel format passed to texture_upload_for; pixel_format, type
    // and depth are the fields the upload is expected to carry.
    struct Case {
        GLenum internal_format;
        GLenum format;
        GLenum pixel_format;
        GLenum type;
        bool depth;
    };
    const Case cases[] = {
        {3, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, false},
        {4, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false},
        {1, GL_RED, GL_RED, GL_UNSIGNED_BYTE, false},
        {GL_RGB8, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, false},
        {GL_RGBA8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false},
        // Integer textures take the integer form of a normalised pixel format, and keep an integer one.
        {GL_RGBA8UI, GL_RGBA, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, false},
        {GL_RGBA8UI, GL_RGBA_INTEGER, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, false},
        {GL_R32UI, GL_RGBA, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, false},
        {GL_R32UI, GL_RED, GL_RED_INTEGER, GL_UNSIGNED_BYTE, false},
        {GL_RGBA32F, GL_RGBA, GL_RGBA, GL_FLOAT, false},
        {GL_RGB32F, GL_RGB, GL_RGB, GL_FLOAT, false},
        {GL_RGBA16F, GL_RGBA, GL_RGBA, GL_FLOAT, false},
        {GL_RGB16F, GL_RGB, GL_RGB, GL_FLOAT, false},
        // Depth formats ignore the texture's pixel format.
        {GL_DEPTH_COMPONENT, GL_RGBA, GL_DEPTH_COMPONENT, GL_FLOAT, true},
        {GL_DEPTH_COMPONENT16, GL_RGBA, GL_DEPTH_COMPONENT, GL_FLOAT, true},
        {GL_DEPTH_COMPONENT24, GL_RGBA, GL_DEPTH_COMPONENT, GL_FLOAT, true},
        {GL_DEPTH_COMPONENT32, GL_RGBA, GL_DEPTH_COMPONENT, GL_FLOAT, true},
        {GL_DEPTH_COMPONENT32F, GL_RGBA, GL_DEPTH_COMPONENT, GL_FLOAT, true},
    };
    for (const Case& c : cases) {
        // Prints the enum in hex so that a failing case can be matched against the GL headers.
        SCOPED_TRACE(testing::Message() << std::hex << "internal format 0x" << c.internal_format);
        const std::optional<TextureUpload> upload = texture_upload_for(c.internal_format, c.format);
        ASSERT_TRUE(upload.has_value());
        EXPECT_EQ(upload->pixelFormat, c.pixel_format);
        EXPECT_EQ(upload->type, c.type);
        EXPECT_EQ(upload->depth, c.depth);
    }
    // Unknown formats give an empty optional. That covers component counts other than 1, 3 and 4
    // (here 0 and 5) and real GL formats the table does not list.
    for (const GLenum unknown : {0u, 5u, static_cast<unsigned>(GL_RGBA16), static_cast<unsigned>(GL_SRGB8_ALPHA8)}) {
        EXPECT_FALSE(texture_upload_for(unknown, GL_RGBA).has_value()) << unknown;
    }
}

// The byte count is channels times component size: RGBA float is 4 × 4 = 16, and depth float is
// one 4-byte component. A pixel format outside the table, such as GL_LUMINANCE, gives 0.
TEST(TextureFormatTest, PixelBytesFollowChannelsAndType) {
    EXPECT_EQ(texture_pixel_bytes(GL_RGB, GL_UNSIGNED_BYTE), 3u);
    EXPECT_EQ(texture_pixel_bytes(GL_RGBA_INTEGER, GL_UNSIGNED_BYTE), 4u);
    EXPECT_EQ(texture_pixel_bytes(GL_RGBA, GL_FLOAT), 16u);
    EXPECT_EQ(texture_pixel_bytes(GL_DEPTH_COMPONENT, GL_FLOAT), 4u);
    EXPECT_EQ(texture_pixel_bytes(GL_LUMINANCE, GL_UNSIGNED_BYTE), 0u);
}

// The match is case-sensitive. Both passing strings contain lower-case "ati " with a space after
// it, while bare "ati" and the capitalised spelling fail.
TEST(TextureFormatTest, OnlyTheLowerCaseVendorSpellingUsesTheMipmapFlag) {
    EXPECT_TRUE(uses_generate_mipmap_flag("ati technologies"));
    EXPECT_TRUE(uses_generate_mipmap_flag("made by ati "));
    EXPECT_FALSE(uses_generate_mipmap_flag("ATI Technologies Inc."));
    EXPECT_FALSE(uses_generate_mipmap_flag("Mesa"));
    EXPECT_FALSE(uses_generate_mipmap_flag("ati"));
}

// anisotropy_for_renderer returns the requested maximum (16 here) unless the renderer string is
// the llvmpipe one, which gets 1.0. An empty renderer string keeps the maximum.
TEST(TextureFormatTest, OnlyLlvmpipeFiltersWithoutAnisotropy) {
    const std::pair<const char*, float> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1.0f},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 16.0f},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 16.0f},
        {"", 16.0f},
    };
    for (const auto& [renderer, anisotropy] : cases) {
        EXPECT_EQ(anisotropy_for_renderer(renderer, 16.0f), anisotropy) << renderer;
    }
}

// Codes 0x500 to 0x505 have names and zero is GL_NO_ERROR. Any other code, whether one past the
// range or 1, falls back to the generic text.
TEST(TextureTest, ErrorNames) {
    const std::pair<GLenum, const char*> names[] = {
        {0, "GL_NO_ERROR"},           {0x500, "GL_INVALID_ENUM"},
        {0x501, "GL_INVALID_VALUE"},  {0x502, "GL_INVALID_OPERATION"},
        {0x503, "GL_STACK_OVERFLOW"}, {0x504, "GL_STACK_UNDERFLOW"},
        {0x505, "GL_OUT_OF_MEMORY"},  {0x506, "Unknown GL error"},
        {0x1, "Unknown GL error"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(gl_error_name(code), name) << code;
}

// The aspect ratio is width over height, so 1920 / 800 = 2.4. Setting a sample count (4 here)
// switches the target from GL_TEXTURE_2D to GL_TEXTURE_2D_MULTISAMPLE.
TEST(TextureTest, DefaultsAndAspectRatio) {
    Texture texture;
    EXPECT_EQ(texture.name, "Uninitialized");
    EXPECT_EQ(texture.GetId(), 0u);
    EXPECT_EQ(texture.wrap, static_cast<GLenum>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(texture.minFilter, static_cast<GLenum>(GL_LINEAR));
    EXPECT_EQ(texture.magFilter, static_cast<GLenum>(GL_LINEAR));
    EXPECT_EQ(texture.GetTarget(), static_cast<GLenum>(GL_TEXTURE_2D));
    texture.width = 1920;
    texture.height = 800;
    EXPECT_FLOAT_EQ(texture.GetAspectRatio(), 2.4f);
    texture.samples = 4;
    EXPECT_EQ(texture.GetTarget(), static_cast<GLenum>(GL_TEXTURE_2D_MULTISAMPLE));
}

// A name that does not exist in the scratch folder throws std::runtime_error from the asset read,
// rather than ending the run the way the death cases do.
TEST(TextureTest, AMissingFileIsTheAssetReadsFailure) {
    ScopedLooseAssets assets;
    ScopedWorkDir dir;
    Texture texture;
    EXPECT_THROW(texture.Load("missing.png", false, false, GL_LINEAR, GL_LINEAR), std::runtime_error);
}

// One death case: a label for the trace, the call that must exit, and the message text that
// FatalMessageRegex combines with kTexture.
struct FatalCase {
    const char* label;
    std::function<void()> run;
    std::string message;
};

// Refusals that come before any OpenGL call.
TEST(TextureDeathTest, RefusalsEndTheRunWithTheirMessage) {
    // bpp is reported in bits, so one component shows as 8 and is refused. Pixel data must hold
    // width × height × components bytes: 2 × 2 × 4 = 16, so 15 bytes trips the assert, and so does
    // a negative size.
    const std::vector<FatalCase> cases = {
        {"empty file name", [] { Texture().Load("", true, true, GL_LINEAR, GL_LINEAR); },
         "Tried to load Texture with empty filename"},
        {"one component", [] { Texture("grey", std::vector<uint8_t>(4), 1, 2, 2, false, false, GL_LINEAR, GL_LINEAR); },
         "Unsupported bpp 8"},
        {"short pixel data",
         [] { Texture("rgba", std::vector<uint8_t>(15), 4, 2, 2, false, false, GL_LINEAR, GL_LINEAR); },
         "Assert failed"},
        {"negative size",
         [] { Texture("rgba", std::vector<uint8_t>(16), 4, -2, -2, false, false, GL_LINEAR, GL_LINEAR); },
         "Assert failed"},
        {"zero height",
         [] {
             // Width is set but height stays at its default of zero, and GetAspectRatio refuses
             // that as an invalid texture.
             Texture texture;
             texture.width = 4;
             texture.GetAspectRatio();
         },
         "Invalid texture!"},
        {"flipped copy of nothing",
         [] {
             Texture texture;
             texture.name = "empty.png";
             texture.get_image_data_flipped_vertically();
         },
         "Image data for empty.png is empty when calling get_image_data_flipped_vertically(). Probably a bug."},
        {"flipped copy past the pixels",
         [] {
             // A bpp of 32 with 2 × 2 pixels needs 16 bytes; with only 12, the assert stops the
             // flip.
             Texture texture;
             texture.width = 2;
             texture.height = 2;
             texture.bpp = 32;
             texture.imageData.resize(12);
             texture.get_image_data_flipped_vertically();
         },
         "Assert failed"},
        {"resize of a loaded picture",
         [] {
             // The texture still holds CPU pixels and also has no GL object, yet the message
             // reports the pixels, so Resize checks imageData first.
             Texture texture;
             texture.imageData = {1, 2, 3};
             texture.Resize(4, 4);
         },
         "Attempted to resize a texture with imageData not null"},
        {"resize without GL object", [] { Texture().Resize(4, 4); },
         "Attempted to resize a texture that is not initialized!"},
        {"unknown internal format",
         [] {
             // The format check in Create comes before any GL work, and the message prints the
             // value in hex.
             Texture texture;
             texture.internalFormat = 0x1234;
             texture.Create();
         },
         "Unrecognized texture format 0x1234!"},
        {"pixels short of the picture",
         [] {
             // GL_RGBA8 at 4 × 4 needs 4 × 4 × 4 = 64 bytes, so 63 is one short.
             Texture texture;
             texture.internalFormat = GL_RGBA8;
             texture.format = GL_RGBA;
             texture.width = 4;
             texture.height = 4;
             texture.imageData.resize(63);
             texture.Create();
         },
         "Assert failed"},
    };
    // Each case runs in its own child process. ExitedWithCode(1) together with the regex shows
    // that the fatal path ended it, not a signal.
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EXIT(
            {
                PrepareWitness();
                c.run();
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kTexture, c.message)));
    }
}

// Loading by file name checks the extension case-sensitively: .JPG, .tga and a missing extension
// each show the box naming that extension, and then the load fails fatally.
TEST(TextureDeathTest, UnsupportedExtensionsShowTheBoxThenEndTheRun) {
    ScopedLooseAssets assets;
    ScopedWorkDir dir;
    // The file exists and decodes: only its extension is refused, the upper-case one too.
    for (const std::string file : {"photo.JPG", "photo.tga", "photo"}) {
        // Each file is a valid 1×1 RGB PNG, so only its name can cause the refusal.
        dir.Write(file, EncodePng(1, 1, 3, {1, 2, 3}));
        // path::extension gives "" for "photo", so the expected box text has an empty format
        // there.
        const std::string extension = std::filesystem::path(file).extension().string();
        EXPECT_EXIT(
            {
                PrepareWitness();
                Texture texture(file, false, false);
            },
            ::testing::ExitedWithCode(1),
            AllOf(HasSubstr("BOX caption=Unsupported image format! text=Sorry, image format " + extension +
                            " is not yet supported.\nTry .jpg or .png. cursor="),
                  ContainsRegex(FatalMessageRegex(kTexture, "Failed to load texture " + file))))
            << file;
    }
}

}  // namespace
