/*
 * Tests the Text class against a real GL context. SetUp copies the system DejaVu Sans file to
 * kFont in a scoped work directory, and each test builds its Text objects from that path. Draw
 * clears an offscreen target, reshapes the text to the target's size, runs a print callback and
 * reads the pixels back. Picture::FindInk then measures the lit rectangle, which is compared with
 * FTGL's bounding box for the same string. Placement is checked against the Print fractions of the
 * area and a scale of area width over 1280. The death tests run each failing call in a child
 * process after PrepareWitness, and match the fatal message on stderr.
 */
#include "util/text/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scoped_work_dir.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Relative path that SetUp writes the font to; every Text in these tests is built from it.
constexpr const char* kFont = "fonts/DejaVuSans.ttf";
// At an area width of 1280 this face size draws glyphs about this many pixels tall.
constexpr unsigned int kFaceSize = 64;

// The rectangle of the pixels that text lit, in pixels from the bottom left; empty when none.
struct Ink {
    int left = 0;
    // right below left marks an empty rectangle, so a default Ink is empty.
    int right = -1;
    int bottom = 0;
    int top = -1;

    bool Empty() const { return right < left; }
    // Bounds are inclusive, so a single lit pixel gives a width of 1.
    int Width() const { return right - left + 1; }
    int Height() const { return top - bottom + 1; }
};

struct Picture {
    int width = 0;
    int height = 0;
    // One pixel per entry, indexed y * width + x with row 0 at the bottom, matching Ink's
    // bottom-left origin.
    std::vector<glm::u8vec4> pixels;

    // Pixels whose red reaches the threshold count; the default leaves out faint edges.
    Ink FindInk(int threshold = 96) const {
        // Starts inverted, with left at width and right at -1, so the first lit pixel sets all
        // four bounds and an unlit picture stays Empty.
        Ink ink{width, -1, height, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Only the red channel is tested against the threshold.
                if (pixels[static_cast<size_t>(y * width + x)].r < threshold) continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y);
            }
        }
        return ink;
    }
    // Vector equality compares size and every pixel, so equal pictures are identical pixel for
    // pixel.
    bool operator==(const Picture& other) const { return pixels == other.pixels; }
};

std::string ReadSystemFont(const std::string& name) {
    // A missing file yields an empty string, which SetUp's size assertion turns into a failure.
    std::ifstream in("/usr/share/fonts/truetype/dejavu/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Called first inside each death-test body, so the child's stdout and message boxes end up on
// stderr where EXPECT_EXIT matches them.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

class TextGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        const std::string font = ReadSystemFont("DejaVuSans.ttf");
        // Any read under 100000 bytes, including an empty one, stops the test before a Text is
        // built.
        ASSERT_GT(font.size(), 100000u) << "fonts-dejavu-core is not installed";
        _dir.Write(kFont, font);
    }

    void TearDown() override {
        // Drops the text shader and restores the default framebuffer, so neither carries into the
        // next test.
        glUseProgram(0);
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    // Draws into a fresh black width x height target with the text's area set to the same size.
    static Picture Draw(Text& text, int width, int height, const std::function<void()>& print,
                        const std::string& artifact = "") {
        RenderTarget target(width, height);
        // Clearing to all-zero colour leaves every unlit pixel with red 0, so FindInk sees only
        // what print drew.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Reshape has to come before SetGLState and printing; the death tests below show both
        // ending the run otherwise.
        text.Reshape(width, height);
        text.SetGLState();
        print();
        // The pixels are read while target is still in scope.
        Picture picture{width, height, ReadPixels(0, 0, width, height)};
        if (!artifact.empty()) SaveArtifactPng(artifact, width, height, picture.pixels);
        // A GL error raised by print or by the readback fails the calling test, but the picture is
        // still returned.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return picture;
    }

    ScopedLooseAssets _assets;
    ScopedWorkDir _dir;
};

using TextDeathTest = TextGlTest;

// At a width of 1280 a face of size F is F pixels; at 640 everything is half as large.
TEST_F(TextGlTest, BothFontTypesScaleWithTheAreaWidth) {
    // Type 0 and type 1 are the two accepted font types; the outset below treats type 1 as the
    // outlined one.
    for (const int32_t type : {0, 1}) {
        SCOPED_TRACE("type " + std::to_string(type));
        Text text(kFont, kFaceSize, type);
        const FTBBox box = text.GetFont().BBox("Zorvane");
        // Outlines are drawn one unit outside the glyphs.
        const float outset = type == 1 ? 1.0f : 0.0f;
        const auto print = [&text] { text.Print(0.1f, 0.25f, 1.0f, "Zorvane"); };
        // At width 1280 the scale is 1, so Print's fractions 0.1 and 0.25 put the origin at (128,
        // 64) in a 1280 x 256 target.
        const Ink full = Draw(text, 1280, 256, print, "text_full_type" + std::to_string(type)).FindInk();
        const Ink half = Draw(text, 640, 128, print, "text_half_type" + std::to_string(type)).FindInk();
        ASSERT_FALSE(full.Empty());
        ASSERT_FALSE(half.Empty());

        // Ink width should equal the FTGL box width plus one outline unit on each side, within 2
        // pixels of rasterisation.
        EXPECT_NEAR(full.Width(), box.Upper().Xf() - box.Lower().Xf() + 2 * outset, 2);
        EXPECT_NEAR(full.Height(), box.Upper().Yf() - box.Lower().Yf() + 2 * outset, 2);
        EXPECT_NEAR(full.left, 128 + box.Lower().Xf() - outset, 1.5);
        EXPECT_NEAR(full.bottom, 64 + box.Lower().Yf() - outset, 1.5);

        // Halving the area halves both the scale and the origin, which moves to (64, 32), so every
        // measure halves.
        EXPECT_NEAR(half.left, full.left / 2.0, 1.5);
        EXPECT_NEAR(half.bottom, full.bottom / 2.0, 1.5);
        EXPECT_NEAR(half.Width(), full.Width() / 2.0, 2);
        EXPECT_NEAR(half.Height(), full.Height() / 2.0, 2);
    }
}

// The baseline starts at the fraction of the area: (320, 64) of 640 x 128, which is what the
// current matrices translated there and halved give.
TEST_F(TextGlTest, PrintStartsAtItsFractionOfTheAreaAndPrintRawAtTheMatrices) {
    Text text(kFont, kFaceSize, 0);
    const FTBBox box = text.GetFont().BBox("H");
    const Picture printed = Draw(
        text, 640, 128, [&text] { text.Print(0.5f, 0.5f, 1.0f, "H"); }, "text_centre");
    const Ink ink = printed.FindInk();
    // The origin is (320, 64) and the glyph box is scaled by 0.5, so the left edge is 320 plus
    // half of H's left bearing.
    EXPECT_NEAR(ink.left, 320 + box.Lower().Xf() / 2, 1);
    EXPECT_NEAR(ink.bottom, 64, 1);
    // top is inclusive, hence the +1 before comparing with the box's upper edge.
    EXPECT_NEAR(ink.top + 1, 64 + box.Upper().Yf() / 2, 1);

    const Picture raw = Draw(text, 640, 128, [&text] {
        glTranslatef(320.0f, 64.0f, 0.0f);
        glScalef(0.5f, 0.5f, 0.5f);
        text.PrintRaw("H");
    });
    // Equal pixels show that Print's placement matches translating to (320, 64) and halving before
    // PrintRaw.
    EXPECT_TRUE(raw == printed);
}

TEST_F(TextGlTest, XScaleStretchesOnlyTheWidth) {
    Text text(kFont, kFaceSize, 0);
    const Ink normal = Draw(text, 1280, 256, [&text] { text.Print(0.1f, 0.25f, 1.0f, "Wide"); }).FindInk();
    const Ink wide = Draw(
                         text, 1280, 256, [&text] { text.Print(0.1f, 0.25f, 2.0f, "Wide"); }, "text_x_scale_2")
                         .FindInk();
    // An x scale of 2 doubles the width, while the height and baseline stay exactly the same.
    EXPECT_NEAR(wide.Width(), 2 * normal.Width(), 3);
    EXPECT_EQ(wide.Height(), normal.Height());
    EXPECT_EQ(wide.bottom, normal.bottom);
    // The left edge's distance from the origin at x 128 doubles as well.
    EXPECT_NEAR(wide.left - 128, 2 * (normal.left - 128), 2);
}

// Sizes below 1 leave the face as it was; a negative one must not reach FTGL as a huge unsigned.
TEST_F(TextGlTest, SetFaceSizeTakesSizesFromOneAndRefusesTheRest) {
    Text text(kFont, kFaceSize, 0);
    const struct {
        int32_t size;
        bool taken;
        unsigned int face_size;
    } cases[] = {{32, true, 32}, {1, true, 1}, {0, false, 1}, {-1, false, 1}, {-2147483647 - 1, false, 1}, {80, true, 80}};
    for (const auto& c : cases) {
        EXPECT_EQ(text.SetFaceSize(c.size), c.taken) << c.size;
        EXPECT_EQ(text.GetFont().FaceSize(), c.face_size) << c.size;
    }
    // After the cases the face is 80, so the printed H must be as tall as its box at 80, and well
    // over 40 pixels.
    const Ink ink = Draw(text, 1280, 256, [&text] { text.Print(0.1f, 0.25f, 1.0f, "H"); }).FindInk();
    const FTBBox box = text.GetFont().BBox("H");
    EXPECT_NEAR(ink.Height(), box.Upper().Yf() - box.Lower().Yf(), 2);
    EXPECT_GT(ink.Height(), 40);
}

TEST_F(TextGlTest, FormatsWithItsArgumentsAndCutsAt255Characters) {
    // Size 12 keeps 255 bars inside the 1280-wide target.
    Text text(kFont, 12, 0);
    const auto draw = [&text](const std::function<void()>& print) { return Draw(text, 1280, 32, print); };
    const std::string bars(300, '|');

    // %5.2f turns 3.14159 into " 3.14", so the formatted and literal prints must match pixel for
    // pixel.
    const Picture formatted = draw([&text] { text.Print(0.0f, 0.25f, 1.0f, "%d-%s|%5.2f", 42, "ab", 3.14159); });
    const Picture literal = draw([&text] { text.Print(0.0f, 0.25f, 1.0f, "42-ab| 3.14"); });
    EXPECT_TRUE(formatted == literal);
    EXPECT_FALSE(formatted.FindInk().Empty());

    // 300 bars, of which only the first 255 are expected to be drawn.
    const Picture all = draw([&] { text.Print(0.0f, 0.25f, 1.0f, "%s", bars.c_str()); });
    const Picture first255 = draw([&] { text.Print(0.0f, 0.25f, 1.0f, "%s", bars.substr(0, 255).c_str()); });
    const Picture first254 = draw([&] { text.Print(0.0f, 0.25f, 1.0f, "%s", bars.substr(0, 254).c_str()); });
    SaveArtifactPng("text_cut_at_255", all.width, all.height, all.pixels);
    EXPECT_TRUE(all == first255);
    // The 255th character is drawn, and one more would still have fitted.
    EXPECT_FALSE(all == first254);
    // A threshold of 1 counts faint pixels too, so the last bar's edge registers. The full run
    // must reach further right than 254 bars, yet end more than 8 pixels short of the right edge.
    EXPECT_GT(all.FindInk(1).right, first254.FindInk(1).right);
    EXPECT_LT(all.FindInk(1).right, 1280 - 8);

    // The same cut holds for the other two forms.
    const Picture aligned = draw([&] { text.PrintAligned(0.0f, 0.25f, 1.0f, 0.5f, 1.0f, 0, 2, "%s", bars.c_str()); });
    const Picture aligned255 =
        draw([&] { text.PrintAligned(0.0f, 0.25f, 1.0f, 0.5f, 1.0f, 0, 2, "%s", bars.substr(0, 255).c_str()); });
    EXPECT_TRUE(aligned == aligned255);
    const Picture raw = draw([&] {
        // PrintRaw draws at the current matrices, so this lifts the baseline 8 pixels, as Print's
        // 0.25 of the 32-pixel height does.
        glTranslatef(0.0f, 8.0f, 0.0f);
        text.PrintRaw("%s", bars.c_str());
    });
    const Picture raw255 = draw([&] {
        glTranslatef(0.0f, 8.0f, 0.0f);
        text.PrintRaw("%s", bars.substr(0, 255).c_str());
    });
    EXPECT_TRUE(raw == raw255);
}

TEST_F(TextGlTest, ANullFormatPrintsNothingAndTexturesAreUnbound) {
    Text text(kFont, kFaceSize, 0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Binds one texture on units 0 to 7, so the test can tell whether printing touched the
    // bindings.
    for (GLenum unit = GL_TEXTURE0; unit < GL_TEXTURE0 + 8; ++unit) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    const char* const none = nullptr;
    const Picture picture = Draw(text, 256, 64, [&] {
        text.Print(0.1f, 0.1f, 1.0f, none);
        text.PrintAligned(0.1f, 0.1f, 1.0f, 1.0f, 1.0f, 0, 0, none);
        text.PrintRaw(none);
    });
    EXPECT_TRUE(picture.FindInk().Empty());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // With a null format all three calls draw nothing and leave the binding as it was.
    EXPECT_EQ(static_cast<GLuint>(bound), texture) << "a null format returns before the textures are touched";

    // A real print clears the texture bindings, so units 1 to 7 must then have nothing bound; unit
    // 0 is not checked.
    Draw(text, 256, 64, [&text] { text.PrintRaw("x"); });
    for (GLenum unit = GL_TEXTURE1; unit < GL_TEXTURE0 + 8; ++unit) {
        glActiveTexture(unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0) << "unit " << unit - GL_TEXTURE0;
    }
    // Returns to unit 0 before deleting, leaving the default active unit for later tests.
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &texture);
}

// At 640 x 128 the scale is 0.5, so the box (0.25, 0.25)-(0.75, 0.75) is (160, 32)-(480, 96).
TEST_F(TextGlTest, PrintAlignedPlacesTheLinesInTheBox) {
    Text text(kFont, kFaceSize, 0);
    const FTBBox box = text.GetFont().BBox("H");
    // H's height at the 0.5 scale of a 640-wide area.
    const float cap = (box.Upper().Yf() - box.Lower().Yf()) / 2;
    const auto aligned = [&text](int x_alignment, int y_alignment, const char* lines) {
        return [=, &text] { text.PrintAligned(0.25f, 0.25f, 0.5f, 0.5f, 1.0f, x_alignment, y_alignment, "%s", lines); };
    };

    const Ink top_left = Draw(text, 640, 128, aligned(0, 0, "H"), "text_aligned_top_left").FindInk();
    // Alignment (0, 0) puts the top of H at the box's top edge, y 96.
    EXPECT_NEAR(top_left.top + 1, 96, 1);
    EXPECT_NEAR(top_left.left, 160 + box.Lower().Xf() / 2, 1);

    // FTGL places a line horizontally by its own measure; it lands within a side bearing.
    const Ink centre = Draw(text, 640, 128, aligned(1, 1, "H"), "text_aligned_centre").FindInk();
    EXPECT_NEAR((centre.left + centre.right + 1) / 2.0, 320, 4);
    // Vertical centring puts H's box around y 64, half the cap height above and below.
    EXPECT_NEAR(centre.bottom, 64 - cap / 2, 1);
    EXPECT_NEAR(centre.top + 1, 64 + cap / 2, 1);

    const Ink bottom_right = Draw(text, 640, 128, aligned(2, 2, "H"), "text_aligned_bottom_right").FindInk();
    EXPECT_NEAR(bottom_right.bottom, 32, 1);
    EXPECT_NEAR(bottom_right.right + 1, 480, 4);
    // A Y alignment of 3 places the line exactly as 2 does.
    EXPECT_EQ(Draw(text, 640, 128, aligned(2, 3, "H")).FindInk().bottom, bottom_right.bottom);

    // More lines go below the first one, which stays at the top: in 640 x 256 the box's top is at 192.
    const Ink three = Draw(text, 640, 256, aligned(0, 0, "H\nH\nH"), "text_aligned_three_lines").FindInk();
    // The box's top is 0.75 of 256, and the first line stays there.
    EXPECT_NEAR(three.top + 1, 192, 1);
    // Three lines reach more than four cap heights down, so the lines below are spaced apart
    // rather than overlapping.
    EXPECT_LT(three.bottom, three.top - 4 * cap);
    EXPECT_GT(three.bottom, 0);
}

TEST_F(TextGlTest, EachFontTypeHasOneSharedGlsl120Program) {
    const auto current = [] {
        GLint id = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &id);
        return static_cast<GLuint>(id);
    };
    // Two type-0 texts of different sizes and one type-1 text, to check that programs are shared
    // by font type.
    Text buffer(kFont, kFaceSize, 0);
    Text outline(kFont, kFaceSize, 1);
    Text second(kFont, 12, 0);
    buffer.BindShader();
    const GLuint buffer_program = current();
    outline.BindShader();
    const GLuint outline_program = current();
    // The count taken here must not change when the second type-0 text binds, showing it reuses
    // the first program.
    const size_t programs = shaderprogram_registry.size();
    second.BindShader();
    EXPECT_EQ(current(), buffer_program);
    EXPECT_NE(outline_program, buffer_program);
    EXPECT_EQ(shaderprogram_registry.size(), programs);

    for (const ShaderProgram* program : shaderprogram_registry) {
        // Only the two programs in use are checked; the registry may hold others.
        if (program->GetProgramId() != buffer_program && program->GetProgramId() != outline_program) continue;
        EXPECT_EQ(program->GetName(), "Text");
        EXPECT_THAT(program->GetVertexSource(),
                    AllOf(HasSubstr("#version 120\n"), Not(HasSubstr("precision")), HasSubstr("ftransform()")));
        EXPECT_THAT(program->GetFragmentSource(), Not(HasSubstr("precision")));
        if (program->GetProgramId() == buffer_program) {
            // The type-0 program takes coverage from the texture's alpha, while the outline
            // program uses the flat colour without a texture.
            EXPECT_THAT(program->GetFragmentSource(), HasSubstr("texture2D( tex, gl_TexCoord[0].st ).a * gl_Color"));
        } else {
            EXPECT_THAT(program->GetFragmentSource(),
                        AllOf(HasSubstr("gl_FragColor = gl_Color;"), Not(HasSubstr("tex"))));
        }
    }

    // A face size change by the owner shows in the next print.
    buffer.GetFont().FaceSize(32, 72);
    // The face size was changed on the font directly, so this print must match H's box at size 32.
    const Ink small = Draw(buffer, 1280, 128, [&buffer] { buffer.Print(0.0f, 0.25f, 1.0f, "H"); }).FindInk();
    const FTBBox box = buffer.GetFont().BBox("H");
    EXPECT_NEAR(small.Height(), box.Upper().Yf() - box.Lower().Yf(), 2);
}

TEST_F(TextDeathTest, PrintingOrSettingStateBeforeAUsableSizeEndsTheRun) {
    // Each message follows the error location's line number, hence the leading colon.
    const std::string print = ":\nCan't print before calling Text::Reshape() at least once!\n";
    const std::string state = ":\nCan't set gl state before calling Text::Reshape() at least once!\n";
    EXPECT_EXIT(
        {
            PrepareWitness();
            Text(kFont, kFaceSize, 0).Print(0.5f, 0.5f, 1.0f, "x");
        },
        ::testing::ExitedWithCode(1), AllOf(HasSubstr("Error in file src/util/text/text.cpp:"), HasSubstr(print)));
    EXPECT_EXIT(
        {
            PrepareWitness();
            Text(kFont, kFaceSize, 1).PrintAligned(0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0, 0, "x");
        },
        ::testing::ExitedWithCode(1), HasSubstr(print));
    // Reshape(1, 0) still counts as no usable size, so PrintRaw ends the run with the print
    // message.
    EXPECT_EXIT(
        {
            PrepareWitness();
            Text text(kFont, kFaceSize, 0);
            text.Reshape(1, 0);
            text.PrintRaw("x");
        },
        ::testing::ExitedWithCode(1), HasSubstr(print));
    // A zero width and height likewise leave SetGLState refusing to run.
    EXPECT_EXIT(
        {
            PrepareWitness();
            Text text(kFont, kFaceSize, 0);
            text.Reshape(0, 0);
            text.SetGLState();
        },
        ::testing::ExitedWithCode(1), AllOf(HasSubstr("Error in file src/util/text/text.cpp:"), HasSubstr(state)));
}

TEST_F(TextDeathTest, BadTypesFontsAndYAlignmentsEndTheRun) {
    // Only types 0 and 1 are accepted; both 2 and -1 end the run during construction.
    EXPECT_EXIT(
        {
            PrepareWitness();
            Text(kFont, kFaceSize, 2);
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("Error in file src/util/text/text.cpp:"), HasSubstr(":\nUnknown font type 2\n")));
    EXPECT_EXIT(
        {
            PrepareWitness();
            Text(kFont, kFaceSize, -1);
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nUnknown font type -1\n"));
    // Write returns the path it wrote, so the message names fonts/notes.ttf.
    EXPECT_EXIT(
        {
            PrepareWitness();
            Text(_dir.Write("fonts/notes.ttf", "not a font at all"), kFaceSize, 0);
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nFailed to create font from fonts/notes.ttf\n"));
    // Reshape and SetGLState come first, so the failure can only come from Y alignment 4.
    EXPECT_EXIT(
        {
            PrepareWitness();
            Text text(kFont, kFaceSize, 0);
            text.Reshape(640, 480);
            text.SetGLState();
            text.PrintAligned(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, 4, "x");
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nUnrecognized Y alignment of text!\n"));
}

}  // namespace
