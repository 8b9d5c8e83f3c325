/*
 * Tests ShaderProgram against a live OpenGL context, building programs from constructors, vertex
 * and fragment file pairs, a folder prefix and a compute file, then drawing or dispatching with
 * them and reading the results back. Other tests check that vertex attribute tokens are
 * substituted before compiling, that the program registry hands out slots and keeps them, and that
 * uniform setters reach the bound program. The fatal paths run as death tests: the two helpers
 * compile and link the same fixture sources in the parent process, so the child's stderr can be
 * matched against the driver's exact log.
 */
#include "util/shaderprogram/shaderprogram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <utility>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scoped_work_dir.h"
#include "support/unit_quad.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/image_textures.h"
#include "util/shaderprogram/shaderconstructor.h"

namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// The fixtures are copied into _dir and opened by relative name, as the program itself looks them
// up.
class ShaderProgramGlTest : public GlTest {
protected:
    ScopedLooseAssets _assets;
    ScopedWorkDir _dir;
};

// What the driver says about a source, to hold the fatal message against.
std::string DriverCompileLog(GLenum stage, const std::string& source) {
    // Compiles the source on its own. The info log length counts the closing NUL, and max(length,
    // 1) keeps the buffer non-empty when the driver reports 0.
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    // Returning through c_str() cuts the string at the first NUL, which drops the terminator the
    // driver wrote.
    return log.c_str();
}

// Runs inside the death-test child. EXPECT_EXIT matches only stderr, so stdout and message boxes
// are both sent there for the fatal message to be seen.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

// Compiles both stages and links them the same way the fatal message is produced, so the link log
// can be compared word for word.
std::string DriverLinkLog(const std::string& vertex_source, const std::string& fragment_source) {
    const GLuint program = glCreateProgram();
    // The braced list deduces std::pair<GLenum, std::string> from its first element, and each pair
    // is unpacked into stage and source.
    for (const auto& [stage, source] :
         {std::pair{GL_VERTEX_SHADER, vertex_source}, {GL_FRAGMENT_SHADER, fragment_source}}) {
        const GLuint shader = glCreateShader(stage);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleting right after attaching is allowed: GL keeps a shader that is still attached
        // until the program itself is deleted.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    return log.c_str();
}

// A regex rather than a literal, so any line number in shaderprogram.cpp matches; the dot is
// escaped to match only a literal dot.
const char* const kFatalPrefix = "Error in file src/util/shaderprogram/shaderprogram\\.cpp:[0-9]+:\n";

// A constructor-built program records no vertex file, and its stored sources equal the
// constructor's output unchanged, since the built-ins use literal locations and have no tokens to
// substitute.
TEST_F(ShaderProgramGlTest, AllBuiltInConstructorsCompileAndLink) {
    const std::vector<std::shared_ptr<ShaderConstructor>> built_ins = {
        ShaderConstructor::DefaultColor2D("Color2D"),
        ShaderConstructor::DefaultColor3D("Color3D"),
        ShaderConstructor::DefaultVertexColor3D("VertexColor3D"),
        ShaderConstructor::DefaultTexture2D("Texture2D"),
        ShaderConstructor::DefaultTintedTexture2D("TintedTexture2D"),
        ShaderConstructor::DefaultTexture2DMultiplyAlpha("Texture2DMultiplyAlpha"),
    };
    // Each program is destroyed at the end of its iteration. The glGetError check after the loop
    // catches an error from any construction or query in it.
    for (const auto& constructor : built_ins) {
        SCOPED_TRACE(constructor->GetName());
        ShaderProgram program(constructor);
        EXPECT_EQ(program.GetName(), constructor->GetName());
        EXPECT_EQ(program.GetOrigin(), ShaderOrigin::Constructor);
        EXPECT_EQ(program.GetType(), ShaderType::VertFrag);
        EXPECT_EQ(program.GetVertexFile(), "");
        EXPECT_EQ(program.GetVertexSource(), constructor->GetSource(VertexGlobals));
        EXPECT_EQ(program.GetFragmentSource(), constructor->GetSource(FragmentGlobals));
        ASSERT_TRUE(glIsProgram(program.GetProgramId()));
        GLint linked = GL_FALSE;
        glGetProgramiv(program.GetProgramId(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_EQ(glGetAttribLocation(program.GetProgramId(), "Position"), 0);
        // Construction alone does not leave the program bound.
        EXPECT_FALSE(program.IsBound());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// {VertexAttribColor} becomes 4 in the stored source, and the driver reports Color at location 4.
// Together these show the substitution happened before compiling, not just in the stored text.
TEST_F(ShaderProgramGlTest, ConstructorTokensAreSubstitutedBeforeCompiling) {
    auto constructor = std::make_shared<ShaderConstructor>("Tokens", 420);
    constructor->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribPosition}) in vec2 Position;");
    constructor->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribColor}) in vec4 Color;");
    constructor->AddPiece(VertexGlobals, 1, "out vec4 ColorFrag;");
    constructor->AddPiece(VertexBody, 1, "\tColorFrag = Color;\n\tgl_Position = vec4(Position, 0.0, 1.0);");
    constructor->AddPiece(FragmentGlobals, 1, "in vec4 ColorFrag;\nout vec4 FragColor;");
    constructor->AddPiece(FragmentBody, 1, "\tFragColor = ColorFrag;");
    ShaderProgram program(constructor);
    EXPECT_THAT(program.GetVertexSource(),
                AllOf(HasSubstr("layout (location = 4) in vec4 Color;"), Not(HasSubstr("{VertexAttrib"))));
    EXPECT_EQ(glGetAttribLocation(program.GetProgramId(), "Color"), 4);
}

// The name joins both file names with " / ". The TexCoord check shows that a file source also gets
// its tokens substituted before the driver sees it.
TEST_F(ShaderProgramGlTest, FileProgramWithTokensDrawsIntoAFramebuffer) {
    _dir.CopyFixture("shaders/attribs.vert", "attribs.vert");
    _dir.CopyFixture("shaders/color.frag", "color.frag");
    ShaderProgram program("attribs.vert", "color.frag");
    EXPECT_EQ(program.GetName(), "attribs.vert / color.frag");
    EXPECT_EQ(program.GetOrigin(), ShaderOrigin::Files);
    EXPECT_THAT(program.GetVertexSource(), AllOf(HasSubstr("layout (location = 0) in vec2 Position;"),
                                                 HasSubstr("layout (location = 2) in vec2 TexCoord;")));
    EXPECT_EQ(glGetAttribLocation(program.GetProgramId(), "TexCoord"), 2);

    // With unit_square_projection, DrawQuad(0, 0, 1, 1) spans clip space from -1 to 1, so the quad
    // fills the whole 64 by 32 target.
    RenderTarget target(64, 32);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    program.Bind();
    EXPECT_TRUE(program.IsBound());
    program.SetMat4("ProjectionMatrix", unit_square_projection());
    program.SetVec4("Color", glm::vec4(0.2f, 0.4f, 0.2f, 1.0f));
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, 64, 32);
    SaveArtifactPng("shaderprogram_file_program", 64, 32, pixels);
    // Pixels are stored row by row, so 16 * 64 + 8 is row 16, column 8 on the left side, and 16 *
    // 64 + 56 is column 56 on the right. The two expected colors differ only in blue.
    EXPECT_TRUE(PixelNear(pixels[16 * 64 + 8], glm::vec4(0.2f, 0.4f, 0.2f, 1.0f))) << glm::ivec4(pixels[16 * 64 + 8]).x;
    EXPECT_TRUE(PixelNear(pixels[16 * 64 + 56], glm::vec4(0.2f, 0.4f, 0.7f, 1.0f)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The folder is put in front of both stored file paths, but the name is built from the bare file
// names only.
TEST_F(ShaderProgramGlTest, FolderIsPutInFrontOfBothNamesButNotIntoTheName) {
    _dir.CopyFixture("shaders/attribs.vert", "glsl/attribs.vert");
    _dir.CopyFixture("shaders/color.frag", "glsl/color.frag");
    ShaderProgram program("glsl/", "attribs.vert", "color.frag");
    EXPECT_EQ(program.GetName(), "attribs.vert / color.frag");
    EXPECT_EQ(program.GetVertexFile(), "glsl/attribs.vert");
    EXPECT_EQ(program.GetFragmentFile(), "glsl/color.frag");
    EXPECT_THAT(program.GetFragmentSource(), HasSubstr("uniform vec4 Color;"));
}

// The files exist only under data/common/shaders, yet the program still builds, and GetVertexFile
// keeps the name as given rather than the fallback path.
TEST_F(ShaderProgramGlTest, BareNamesFallBackToTheCommonShaderFolder) {
    _dir.CopyFixture("shaders/attribs.vert", "data/common/shaders/attribs.vert");
    _dir.CopyFixture("shaders/color.frag", "data/common/shaders/color.frag");
    ShaderProgram program("attribs.vert", "color.frag");
    EXPECT_EQ(program.GetVertexFile(), "attribs.vert");
    EXPECT_THAT(program.GetVertexSource(), HasSubstr("layout (location = 2) in vec2 TexCoord;"));
    EXPECT_TRUE(glIsProgram(program.GetProgramId()));
}

// A missing file throws in both the file-pair path and the constructor path. The registry size is
// unchanged after both, so a failed construction leaves no slot behind.
TEST_F(ShaderProgramGlTest, AnUnreadableSourceThrowsAndRegistersNothing) {
    _dir.CopyFixture("shaders/attribs.vert", "attribs.vert");
    const size_t before = shaderprogram_registry.size();
    EXPECT_THROW(ShaderProgram("attribs.vert", "absent.frag"), std::runtime_error);
    auto constructor = std::make_shared<ShaderConstructor>("MissingPiece", 420);
    constructor->AddPiece(FragmentFunctions, 0, "absent.glsl");
    EXPECT_THROW(ShaderProgram{constructor}, std::runtime_error);
    EXPECT_EQ(shaderprogram_registry.size(), before);
}

TEST_F(ShaderProgramGlTest, AStageWithWarningsStillBuilds) {
    _dir.CopyFixture("shaders/attribs.vert", "attribs.vert");
    _dir.CopyFixture("shaders/warning.frag", "warning.frag");
    // The driver's shader cache skips the compiler, and with it the warnings, for a source it has
    // seen before: this run's source is its own.
    std::ofstream(_dir.Path() / "warning.frag", std::ios::app)
        << "// " << std::chrono::steady_clock::now().time_since_epoch().count() << "\n";
    // The fixture only matters if the driver does warn about it.
    ASSERT_THAT(DriverCompileLog(GL_FRAGMENT_SHADER, read_shader_source("warning.frag")), HasSubstr("warning"));
    // Warnings alone must not make construction fatal.
    ShaderProgram program("attribs.vert", "warning.frag");
    EXPECT_TRUE(glIsProgram(program.GetProgramId()));
}

// A slot is the registry size right after registration, and it never changes afterwards. Traced:
// first gets base + 1 and second gets base + 2. Removing first shrinks the registry to base + 1
// entries, so third gets base + 2 as well. Second now sits at index base but keeps its old slot.
TEST_F(ShaderProgramGlTest, RegistryListsLiveProgramsAndNeverRenumbers) {
    const auto base = static_cast<int32_t>(shaderprogram_registry.size());
    auto first = std::make_unique<ShaderProgram>(ShaderConstructor::DefaultColor2D("First"));
    ShaderProgram second(ShaderConstructor::DefaultColor2D("Second"));
    EXPECT_EQ(first->GetSlot(), base + 1);
    EXPECT_EQ(second.GetSlot(), base + 2);
    const GLuint first_id = first->GetProgramId();
    first.reset();
    // Destroying a ShaderProgram deletes its GL program.
    EXPECT_FALSE(glIsProgram(first_id));
    ShaderProgram third(ShaderConstructor::DefaultColor2D("Third"));
    EXPECT_EQ(second.GetSlot(), base + 2);
    EXPECT_EQ(third.GetSlot(), base + 2);
    ASSERT_EQ(shaderprogram_registry.size(), static_cast<size_t>(base + 2));
    EXPECT_EQ(shaderprogram_registry[base], &second);
    EXPECT_EQ(shaderprogram_registry[base + 1], &third);
}

// One program with a uniform of every setter's kind, each read by the output.
TEST_F(ShaderProgramGlTest, SettersReachTheCurrentProgramAndSkipMissingUniforms) {
    auto constructor = std::make_shared<ShaderConstructor>("Setters", 420);
    constructor->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribPosition}) in vec2 Position;");
    constructor->AddPiece(VertexBody, 1, "\tgl_Position = vec4(Position, 0.0, 1.0);");
    constructor->AddPiece(FragmentGlobals, 1,
                          "uniform int I;\nuniform float F;\nuniform vec2 V2;\nuniform vec3 F3;\nuniform vec3 V3;\n"
                          "uniform vec4 V4;\nuniform mat4 M;\nout vec4 FragColor;");
    constructor->AddPiece(FragmentBody, 1,
                          "\tFragColor = vec4(float(I) + F, V2, 0.0) + vec4(F3 + V3, 0.0) + V4 + M[0] + M[3];");
    ShaderProgram program(constructor);
    // The setters are called only after Bind.
    program.Bind();
    const GLuint id = program.GetProgramId();
    program.SetInt("I", -7);
    program.SetFloat("F", 0.25f);
    program.SetVec2("V2", 1.5f, 2.5f);
    program.SetFloat3("F3", 1.0f, 2.0f, 3.0f);
    program.SetVec3("V3", glm::vec3(4.0f, 5.0f, 6.0f));
    program.SetVec4("V4", glm::vec4(7.0f, 8.0f, 9.0f, 10.0f));
    glm::mat4 m(0.0f);
    // Fills m with 0 to 15 in storage order, so make_mat4 on the read-back floats can be compared
    // with it directly.
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(i);
    program.SetMat4("M", m);
    // A uniform the program lacks has location -1, and the setter call must still raise no GL
    // error.
    program.SetFloat("NotThere", 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLint i = 0;
    glGetUniformiv(id, program.GetUniformLocation("I"), &i);
    EXPECT_EQ(i, -7);
    // Sixteen floats are enough for the mat4 read, and the buffer is reused for the smaller reads
    // before that.
    float values[16] = {};
    glGetUniformfv(id, program.GetUniformLocation("F"), values);
    EXPECT_EQ(values[0], 0.25f);
    glGetUniformfv(id, program.GetUniformLocation("V2"), values);
    EXPECT_EQ(glm::make_vec2(values), glm::vec2(1.5f, 2.5f));
    glGetUniformfv(id, program.GetUniformLocation("F3"), values);
    EXPECT_EQ(glm::make_vec3(values), glm::vec3(1.0f, 2.0f, 3.0f));
    glGetUniformfv(id, program.GetUniformLocation("V3"), values);
    EXPECT_EQ(glm::make_vec3(values), glm::vec3(4.0f, 5.0f, 6.0f));
    glGetUniformfv(id, program.GetUniformLocation("V4"), values);
    EXPECT_EQ(glm::make_vec4(values), glm::vec4(7.0f, 8.0f, 9.0f, 10.0f));
    glGetUniformfv(id, program.GetUniformLocation("M"), values);
    EXPECT_EQ(glm::make_mat4(values), m);

    EXPECT_EQ(program.GetUniformLocation("NotThere"), -1);
    // Every name ever passed to the setters or to GetUniformLocation, including the missing one,
    // is listed once and in sorted order, although F and others were asked for twice.
    EXPECT_THAT(program.GetUniformNamesAsked(),
                ::testing::ElementsAre("F", "F3", "I", "M", "NotThere", "V2", "V3", "V4"));
}

// A single file name makes a compute program, named after that file alone.
TEST_F(ShaderProgramGlTest, ComputeProgramWritesAnImageThatIsReadBack) {
    _dir.CopyFixture("shaders/fill.comp", "fill.comp");
    ShaderProgram program("fill.comp");
    EXPECT_EQ(program.GetName(), "fill.comp");
    EXPECT_EQ(program.GetType(), ShaderType::Compute);
    EXPECT_THAT(program.GetComputeSource(), HasSubstr("imageStore"));

    const GLuint texture = create_image_texture(8, 4);
    program.Bind();
    program.SetFloat("Blue", 0.75f);
    // One work group per texel column and row of the 8 by 4 image. Each texel is expected to hold
    // its own (x, y), with the Blue uniform in the third channel.
    glDispatchCompute(8, 4, 1);
    // imageStore writes are not guaranteed visible to glGetTexImage without this barrier.
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
    std::vector<glm::vec4> texels(8 * 4);
    // A row of 8 RGBA floats is 128 bytes, already a multiple of 4, so the rows are read back
    // without padding and texels[y * 8 + x] indexes them directly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(texels[y * 8 + x], glm::vec4(x, y, 0.75f, 1.0f)) << x << "," << y;
        }
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The ASSERT makes sure the fixture really fails to compile. The child must exit with code 1 and
// print the file name in parentheses, followed by the driver's log exactly, without a listing of
// the source.
TEST_F(ShaderProgramGlTest, ABrokenStageEndsTheRunWithTheDriversLog) {
    _dir.CopyFixture("shaders/attribs.vert", "attribs.vert");
    _dir.CopyFixture("shaders/broken.frag", "broken.frag");
    const std::string log = DriverCompileLog(GL_FRAGMENT_SHADER, read_shader_source("broken.frag"));
    ASSERT_THAT(log, HasSubstr("error"));
    EXPECT_EXIT(
        {
            PrepareWitness();
            ShaderProgram("attribs.vert", "broken.frag");
        },
        ::testing::ExitedWithCode(1),
        AllOf(ContainsRegex(std::string(kFatalPrefix) + "Shader compilation failed \\(broken\\.frag\\), log:\n"),
              HasSubstr(":\nShader compilation failed (broken.frag), log:\n" + log + "\n"),
              Not(HasSubstr("--- Shader source"))));
}

// The extra body piece refers to a name that is never declared. A stage from a constructor has no
// file name, so the parentheses in the fatal message are empty.
TEST_F(ShaderProgramGlTest, ABrokenConstructorStageHasAnEmptyLabel) {
    auto constructor = ShaderConstructor::DefaultColor2D("Broken");
    constructor->AddPiece(FragmentBody, 1, "\tFragColor = undeclared;");
    const std::string log = DriverCompileLog(GL_FRAGMENT_SHADER, constructor->GetSource(FragmentGlobals));
    ASSERT_THAT(log, HasSubstr("undeclared"));
    EXPECT_EXIT(
        {
            PrepareWitness();
            ShaderProgram{constructor};
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nShader compilation failed (), log:\n" + log + "\n"));
}

// Both stages compile, but the fragment stage reads an input the vertex stage never writes, so
// linking fails and the message carries the link log instead of a compile log.
TEST_F(ShaderProgramGlTest, AFailedLinkEndsTheRunWithTheLinkLog) {
    _dir.CopyFixture("shaders/attribs.vert", "attribs.vert");
    _dir.CopyFixture("shaders/unwritten_input.frag", "unwritten_input.frag");
    const std::string log =
        DriverLinkLog(read_shader_source("attribs.vert"), read_shader_source("unwritten_input.frag"));
    ASSERT_THAT(log, HasSubstr("NeverWritten"));
    EXPECT_EXIT(
        {
            PrepareWitness();
            ShaderProgram("attribs.vert", "unwritten_input.frag");
        },
        ::testing::ExitedWithCode(1),
        AllOf(ContainsRegex(std::string(kFatalPrefix) + "Shader linking failed, log:\n"),
              HasSubstr(":\nShader linking failed, log:\n" + log + "\n")));
}

}  // namespace
