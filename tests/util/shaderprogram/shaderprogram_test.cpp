/*
 * Tests ShaderProgram's driver-free helpers and its argument checks. number_source_lines and
 * read_shader_source are called directly on strings and on files written into a scratch working
 * directory. Refused constructions run in a death test, so the exit code and the fatal message on
 * stderr can be matched.
 */
#include "util/shaderprogram/shaderprogram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/scoped_work_dir.h"

// What a program does before the driver is involved: its source reading, the listing and the
// refused arguments. Building against the driver is in shaderprogram_gltest.cpp.
namespace {

TEST(NumberSourceLinesTest, ListsEveryCompleteLine) {
    EXPECT_EQ(number_source_lines("first\nsecond\n"), "   1: first\n   2: second\n");
    EXPECT_EQ(number_source_lines("first\nsecond"), "   1: first\n");
    EXPECT_EQ(number_source_lines("no line feed"), "");
    EXPECT_EQ(number_source_lines(""), "");
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "x\n";
    EXPECT_THAT(number_source_lines(twelve), ::testing::EndsWith("   9: x\n  10: x\n  11: x\n  12: x\n"));
}

// Each test gets its own loose-asset scope and scratch working directory for the files it writes.
class ReadShaderSourceTest : public ::testing::Test {
protected:
    ScopedLooseAssets _assets;
    ScopedWorkDir _dir;
};

// A name that exists as given wins over the common-folder copy. The read turns "\r\n" into "\n"
// and substitutes {VertexAttribColor} with 4.
TEST_F(ReadShaderSourceTest, ReadsAnExistingNameUnchangedAndSubstitutesTokens) {
    _dir.Write("mine/simple.vert", "in at {VertexAttribColor};\r\nend\n");
    _dir.Write("data/common/shaders/mine/simple.vert", "the fallback\n");
    EXPECT_EQ(read_shader_source("mine/simple.vert"), "in at 4;\nend\n");
}

// A name that is missing as given is read from data/common/shaders, and tokens there are
// substituted too (TexCoord2 becomes 7).
TEST_F(ReadShaderSourceTest, FallsBackToTheCommonShaderFolder) {
    _dir.Write("data/common/shaders/simple.vert", "from the common folder {VertexAttribTexCoord2}\n");
    EXPECT_EQ(read_shader_source("simple.vert"), "from the common folder 7\n");
}

// The explicit length of 12 keeps the NUL in the written file. Reading stops there, so "after" is
// lost.
TEST_F(ReadShaderSourceTest, StopsAtTheFirstNul) {
    _dir.Write("nul.frag", std::string("before\0after", 12));
    EXPECT_EQ(read_shader_source("nul.frag"), "before");
}

// The message names the fallback path, so the common folder is the last place tried.
TEST_F(ReadShaderSourceTest, AMissingFileThrowsWithTheFallbackPath) {
    try {
        read_shader_source("absent.vert");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to open file data/common/shaders/absent.vert");
    }
}

// The argument checks end the run before any file is read or any OpenGL call is made.
void ExpectRefused(const std::function<void()>& build, const std::string& message) {
    // The child redirects its output to stderr first. The message must be followed directly by a
    // line feed.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            build();
        },
        ::testing::ExitedWithCode(1),
        ::testing::ContainsRegex("Error in file src/util/shaderprogram/shaderprogram\\.cpp:[0-9]+:\n" + message +
                                 "\n"));
}

// Each constructor form is covered. A single empty name gets the compute message, an empty name in
// either pair form gets the file-pair message, and a null constructor is refused as well.
TEST(ShaderProgramDeathTest, RefusesMissingNamesAndConstructors) {
    ExpectRefused([] { ShaderProgram(std::string()); }, "Need to specify compute shader filename!");
    ExpectRefused([] { ShaderProgram("absent.vert", ""); }, "Need to specify shader filenames!");
    ExpectRefused([] { ShaderProgram("", "absent.frag"); }, "Need to specify shader filenames!");
    ExpectRefused([] { ShaderProgram("dir/", "absent.vert", ""); }, "Need to specify shader filenames!");
    ExpectRefused([] { ShaderProgram("dir/", "", "absent.frag"); }, "Need to specify shader filenames!");
    ExpectRefused([] { ShaderProgram(std::shared_ptr<ShaderConstructor>()); }, "Need to specify Shader Constructor!");
}

}  // namespace
