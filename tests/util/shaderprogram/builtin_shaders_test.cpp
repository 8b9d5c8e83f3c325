/*
 * Tests the built-in shader factories and the unit-square projection without a driver. Each
 * factory is called with a fresh name, and the generated vertex and fragment sources are checked
 * as text against one row of a table. Each row gives the attribute lines the vertex stage must
 * declare and the text the fragment stage must end up writing. Separate tests check that every
 * factory call returns a distinct object and that the projection sends the unit square onto clip
 * space.
 */
#include "util/shaderprogram/builtin_shaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "util/shaderprogram/shaderconstructor.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Factory = std::function<std::shared_ptr<ShaderConstructor>(const std::string&)>;

// One row per factory. Both strings are matched as substrings, so a row can also pin the order of
// neighbouring lines, as the tinted texture row does from its uniform down to the body.
struct BuiltIn {
    const char* label;
    Factory factory;
    std::string vertex_inputs;
    std::string fragment_body;
};

// The vertex inputs a stream must feed, and what each program writes.
const BuiltIn kBuiltIns[] = {
    {"DefaultColor2D", ShaderConstructor::DefaultColor2D, "layout (location = 0) in vec2 Position;\n",
     "\tFragColor = Color;\n"},
    {"DefaultColor3D", ShaderConstructor::DefaultColor3D, "layout (location = 0) in vec3 Position;\n",
     "\tFragColor = Color;\n"},
    {"DefaultVertexColor3D", ShaderConstructor::DefaultVertexColor3D,
     "layout (location = 0) in vec3 Position;\nlayout (location = 4) in vec4 Color;\n", "\tFragColor = ColorFrag;\n"},
    {"DefaultTexture2D", ShaderConstructor::DefaultTexture2D,
     "layout (location = 0) in vec2 Position;\nlayout (location = 2) in vec2 TexCoord;\n",
     "\tFragColor = texture( Texture, TexCoordFrag );\n"},
    {"DefaultTintedTexture2D", ShaderConstructor::DefaultTintedTexture2D,
     "layout (location = 0) in vec2 Position;\nlayout (location = 2) in vec2 TexCoord;\n",
     "uniform vec4 Color;\nin vec2 TexCoordFrag;\nout vec4 FragColor;\n\n"
     "//------------------BODY---------------------\nvoid main()\n{\n"
     "\tFragColor = texture( Texture, TexCoordFrag ) * Color;\n"},
    {"DefaultTexture2DMultiplyAlpha", ShaderConstructor::DefaultTexture2DMultiplyAlpha,
     "layout (location = 0) in vec2 Position;\nlayout (location = 2) in vec2 TexCoord;\n",
     "{\n\tvec4 texel = texture(Texture, TexCoordFrag);\n\tFragColor = vec4(texel.rgb * texel.a, 1.0);\n\n}\n\n"},
};

// SCOPED_TRACE tags every failure inside the loop with the row's label. The "My" prefix makes the
// name differ from the label, so the name check would fail if a factory ignored its argument.
TEST(BuiltInShadersTest, FactoriesFillNamedVersion420ConstructorsWithoutFunctions) {
    for (const BuiltIn& built_in : kBuiltIns) {
        SCOPED_TRACE(built_in.label);
        const std::shared_ptr<ShaderConstructor> c = built_in.factory(std::string("My") + built_in.label);
        EXPECT_EQ(c->GetName(), std::string("My") + built_in.label);
        const std::string vertex = c->GetSource(VertexGlobals);
        const std::string fragment = c->GetSource(FragmentGlobals);
        EXPECT_THAT(vertex, HasSubstr("#version 420\n"));
        EXPECT_THAT(vertex, HasSubstr("// Shader name: My" + std::string(built_in.label) + "\n"));
        EXPECT_THAT(vertex, HasSubstr(built_in.vertex_inputs));
        EXPECT_THAT(fragment, HasSubstr(built_in.fragment_body));
        // The GLOBALS and BODY markers must appear in both stages, and no built-in has a FUNCTIONS
        // section or calls the old texture2D lookup that version 420 sources replace with texture.
        for (const std::string& source : {vertex, fragment}) {
            EXPECT_THAT(source, HasSubstr("//------------------GLOBALS------------------\n"));
            EXPECT_THAT(source, HasSubstr("//------------------BODY---------------------\n"));
            EXPECT_THAT(source, Not(HasSubstr("FUNCTIONS")));
            EXPECT_THAT(source, Not(HasSubstr("texture2D")));
        }
        // The leading space and "in" ensure that only a fragment-stage input declaration of
        // Position would match.
        EXPECT_THAT(fragment, Not(HasSubstr(" in vec2 Position;")));
    }
}

TEST(BuiltInShadersTest, EachCallMakesANewConstructor) {
    // The shared_ptrs are compared by address, so two calls with the same name must build two
    // separate constructors rather than share one.
    EXPECT_NE(ShaderConstructor::DefaultColor2D("A"), ShaderConstructor::DefaultColor2D("A"));
}

TEST(BuiltInShadersTest, UnitSquareProjectionMapsTheSquareOntoClipSpace) {
    const glm::mat4 m = unit_square_projection();
    // Listed column by column as glm stores them: column 0 is (2,0,0,0), column 3 is (-1,-1,-0,1).
    // The -0.0f is a negative zero, which EXPECT_EQ treats as equal to 0, so the signbit check
    // below is what tells them apart.
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, -0.0f, 1};
    for (int i = 0; i < 16; ++i) {
        // i / 4 picks the column and i % 4 the row, which matches the order of expected.
        EXPECT_EQ(m[i / 4][i % 4], expected[i]) << i;
        EXPECT_EQ(std::signbit(m[i / 4][i % 4]), std::signbit(expected[i])) << i;
    }
    // x' = 2x - 1 for both axes, so corner (0,0) maps to -1 and corner (1,1) maps to 2*1 - 1 = 1.
    EXPECT_EQ(m * glm::vec4(0, 0, 0, 1), glm::vec4(-1, -1, 0, 1));
    EXPECT_EQ(m * glm::vec4(1, 1, 0, 1), glm::vec4(1, 1, 0, 1));
}

}  // namespace
