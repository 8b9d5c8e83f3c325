/*
 * Turns each VertexAttrib into its spelled name and replaces "{Name}" tokens in shader text with
 * the attribute's integer value, so GLSL sources can write layout locations by name.
 * substitute_vertex_attribs makes one pass per attribute in kSubstitutionOrder over the whole
 * text, and a later pass sees the digits an earlier one wrote.
 */
#include "util/shaderprogram/vertex_attrib.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>

namespace {

// The pass order matters where one replacement completes another token: Normal runs before the
// morph targets, so "{VertexAttribTargetPosition{VertexAttribNormal}}" becomes 17.
constexpr std::array<VertexAttrib, 26> kSubstitutionOrder = {
    VertexAttribPosition,
    VertexAttribNormal,
    VertexAttribTexCoord1,
    VertexAttribTexCoord2,
    VertexAttribTangent,
    VertexAttribColor,
    VertexAttribInstancedBaseColor,
    VertexAttribInstancedEmissionColor,
    VertexAttribMatrix,
    VertexAttribNormalMatrix,
    VertexAttribTargetPosition0,
    VertexAttribTargetPosition1,
    VertexAttribTargetPosition2,
    VertexAttribTargetPosition3,
    VertexAttribTargetPosition4,
    VertexAttribTargetPosition5,
    VertexAttribTargetPosition6,
    VertexAttribTargetPosition7,
    VertexAttribTargetNormal0,
    VertexAttribTargetNormal1,
    VertexAttribTargetNormal2,
    VertexAttribTargetNormal3,
    VertexAttribTargetTangent0,
    VertexAttribTargetTangent1,
    VertexAttribTargetTangent2,
    VertexAttribTargetTangent3,
};

}  // namespace

// The returned spelling is exactly the enumerator's name, which is what the tokens in shader text
// use.
std::string GetVertexAttribString(VertexAttrib attribute) {
    switch (attribute) {
        case VertexAttribPosition:
            return "VertexAttribPosition";
        case VertexAttribNormal:
            return "VertexAttribNormal";
        case VertexAttribTexCoord1:
            return "VertexAttribTexCoord1";
        case VertexAttribTangent:
            return "VertexAttribTangent";
        case VertexAttribColor:
            return "VertexAttribColor";
        case VertexAttribInstancedBaseColor:
            return "VertexAttribInstancedBaseColor";
        case VertexAttribInstancedEmissionColor:
            return "VertexAttribInstancedEmissionColor";
        case VertexAttribTexCoord2:
            return "VertexAttribTexCoord2";
        case VertexAttribMatrix:
            return "VertexAttribMatrix";
        case VertexAttribNormalMatrix:
            return "VertexAttribNormalMatrix";
        case VertexAttribTargetPosition0:
            return "VertexAttribTargetPosition0";
        case VertexAttribTargetPosition1:
            return "VertexAttribTargetPosition1";
        case VertexAttribTargetPosition2:
            return "VertexAttribTargetPosition2";
        case VertexAttribTargetPosition3:
            return "VertexAttribTargetPosition3";
        case VertexAttribTargetPosition4:
            return "VertexAttribTargetPosition4";
        case VertexAttribTargetPosition5:
            return "VertexAttribTargetPosition5";
        case VertexAttribTargetPosition6:
            return "VertexAttribTargetPosition6";
        case VertexAttribTargetPosition7:
            return "VertexAttribTargetPosition7";
        case VertexAttribTargetNormal0:
            return "VertexAttribTargetNormal0";
        case VertexAttribTargetNormal1:
            return "VertexAttribTargetNormal1";
        case VertexAttribTargetNormal2:
            return "VertexAttribTargetNormal2";
        case VertexAttribTargetNormal3:
            return "VertexAttribTargetNormal3";
        case VertexAttribTargetTangent0:
            return "VertexAttribTargetTangent0";
        case VertexAttribTargetTangent1:
            return "VertexAttribTargetTangent1";
        case VertexAttribTargetTangent2:
            return "VertexAttribTargetTangent2";
        case VertexAttribTargetTangent3:
            return "VertexAttribTargetTangent3";
        // VertexAttribMax has a spelling but is not in kSubstitutionOrder, so a
        // "{VertexAttribMax}" token is left as it stands.
        case VertexAttribMax:
            return "VertexAttribMax";
    }
    // Reached only for a value that matches no enumerator, such as an integer cast to
    // VertexAttrib.
    throw std::runtime_error("Unhandled vertex attribute in GetVertexAttribString()");
}

std::string substitute_vertex_attribs(std::string source) {
    for (const VertexAttrib attribute : kSubstitutionOrder) {
        // The doubled braces print literal braces, giving "{VertexAttribTexCoord1}"; the braces
        // keep "{VertexAttribPosition}" from matching inside "{VertexAttribTargetPosition0}".
        const std::string token = fmt::format("{{{}}}", GetVertexAttribString(attribute));
        // The enum value itself is the location: with texture coordinates at 2,
        // "{VertexAttribTexCoord1}" becomes "2".
        const std::string replacement = std::to_string(static_cast<int32_t>(attribute));
        size_t position = source.find(token);
        while (position != std::string::npos) {
            source.replace(position, token.size(), replacement);
            // The search resumes after the inserted digits, so each occurrence is replaced once
            // and the loop ends even though the text changes length.
            position = source.find(token, position + replacement.size());
        }
    }
    // Text with no tokens comes back unchanged; the source is taken by value, so the caller's
    // string is not modified.
    return source;
}
