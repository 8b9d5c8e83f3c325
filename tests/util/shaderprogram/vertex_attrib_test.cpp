/*
 * Tests the mapping between vertex attribute locations and their {VertexAttrib...} tokens.
 * substitute_vertex_attribs replaces each braced token with its location number in one pass per
 * attribute, so the order of passes decides how overlapping or nested tokens come out. The
 * parameterised cases pin those outcomes. The other tests walk every location value: named ones
 * must round-trip through their token, and unnamed or out-of-range ones must throw.
 */
#include "util/shaderprogram/vertex_attrib.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// One substitution case: the input text and the exact expected output.
struct TokenCase {
    std::string source;
    std::string expected;
};

class SubstituteVertexAttribsTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(SubstituteVertexAttribsTest, RewritesTokens) {
    EXPECT_EQ(substitute_vertex_attribs(GetParam().source), GetParam().expected);
}

// TexCoord1 maps to 2 and TexCoord2 to 7, and repeated tokens are all replaced. VertexAttribMax
// has a name but is never substituted. Tokens are matched exactly: a lower-case initial, an inner
// space or a misspelling leaves the text as it is.
INSTANTIATE_TEST_SUITE_P(
    TokenRules, SubstituteVertexAttribsTest,
    ::testing::Values(
        TokenCase{"layout (location = {VertexAttribTexCoord1}) in vec2 TexCoord;",
                  "layout (location = 2) in vec2 TexCoord;"},
        TokenCase{"layout (location = {VertexAttribTexCoord2}) in vec2 TexCoord;",
                  "layout (location = 7) in vec2 TexCoord;"},
        TokenCase{"{VertexAttribColor} + {VertexAttribColor}", "4 + 4"},
        // Normal is a prefix of NormalMatrix inside the braces, never of its token.
        TokenCase{"{VertexAttribNormalMatrix}{VertexAttribNormal}\n{VertexAttribNormal} {VertexAttribNormalMatrix}",
                  "121\n1 12"},
        TokenCase{"{VertexAttribTargetTangent3}", "31"}, TokenCase{"{VertexAttribMax}", "{VertexAttribMax}"},
        // The Normal pass completes the token of TargetPosition1, which a later pass replaces.
        TokenCase{"{VertexAttribTargetPosition{VertexAttribNormal}}", "17"},
        TokenCase{"{VertexAttribPosition{VertexAttribNormal}}", "{VertexAttribPosition1}"},
        TokenCase{"void main() { gl_Position = vec4(0.0); }", "void main() { gl_Position = vec4(0.0); }"},
        TokenCase{"{vertexAttribPosition} { VertexAttribPosition} {VertexAttribPositon}",
                  "{vertexAttribPosition} { VertexAttribPosition} {VertexAttribPositon}"},
        TokenCase{"", ""}));

// Every named location: its name round-trips through the token, in the pass of its own attribute.
TEST(VertexAttribTest, EveryNamedLocationSubstitutesToItsValue) {
    // Values 9 to 11 and 13 to 15 have no name. Traced: 26 named values plus those 6 make 32
    // values below VertexAttribMax.
    int named = 0;
    for (int value = 0; value < VertexAttribMax; ++value) {
        if ((value >= 9 && value <= 11) || (value >= 13 && value <= 15)) continue;
        const std::string name = GetVertexAttribString(static_cast<VertexAttrib>(value));
        // rfind with position 0 only looks for a match at the start, so this is a prefix test.
        EXPECT_EQ(name.rfind("VertexAttrib", 0), 0u) << name;
        EXPECT_EQ(substitute_vertex_attribs("x{" + name + "}y"), "x" + std::to_string(value) + "y") << name;
        ++named;
    }
    // The count guards the skip list: skipping a named value, or not skipping an unnamed one,
    // changes it.
    EXPECT_EQ(named, 26);
    EXPECT_EQ(GetVertexAttribString(VertexAttribTargetPosition0), "VertexAttribTargetPosition0");
    EXPECT_EQ(GetVertexAttribString(VertexAttribNormalMatrix), "VertexAttribNormalMatrix");
    EXPECT_EQ(GetVertexAttribString(VertexAttribMax), "VertexAttribMax");
}

TEST(VertexAttribTest, LocationsWithoutANameAreRefused) {
    // The six unnamed values inside the range, plus -1 and 33 outside it, must all throw the same
    // message.
    for (int value : {9, 10, 11, 13, 14, 15, -1, 33}) {
        try {
            GetVertexAttribString(static_cast<VertexAttrib>(value));
            ADD_FAILURE() << value << " has a name";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unhandled vertex attribute in GetVertexAttribString()") << value;
        }
    }
}

}  // namespace
