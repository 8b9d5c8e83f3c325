// Every program the feature selection can ask for (morph targets aside) must compile and link on
// the driver. The inputs of the selection are too many to try one by one (millions of input
// tuples, tens of thousands of distinct feature sets), and a program's code paths only meet
// through the preprocessor conditions of the pieces, so the test tries a covering set: every
// combination of values of any three inputs occurs in at least one tried draw. Each distinct
// feature set and light count among them is compiled once.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/render_context.h"
#include "objects3d/shader_feature.h"
#include "support/gl_fixture.h"
#include "objects3d/shader_pieces_workdir.h"
#include "util/light/light.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/vertex_attrib.h"
#include "util/texture/texture.h"

namespace {

// The inputs of the selection and the values each takes.
enum Input : size_t {
    DebugView,
    Mode,
    Alpha,
    Unlit,
    NormalTexture,
    BaseColorTexture,
    EmissiveTexture,
    OcclusionTexture,
    MetallicRoughnessTexture,
    Instances,
    InstanceBaseColors,
    InstanceEmissionColors,
    ColorStride,
    Tangents,
    Normals,
    Lights,
    // InputCount closes the list and sizes both Row and kLevels, so a new input goes before it
    // together with a matching level count.
    InputCount,
};

// Debug view 9 stands for every value outside 0..8; mode 5 for every value outside the passes.
constexpr std::array<int, InputCount> kLevels{10, 6, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 2, 2, 3};

using Row = std::array<int, InputCount>;

// Greedy construction of a strength-3 covering array: each row is the best of a few random
// candidates, one of which always covers the first triple still missing.
class TripleCover {
public:
    // Lays out one block of _missing for each triple of distinct inputs a < b < c, sized by the
    // product of their level counts, with every slot starting true. Example: the first triple,
    // DebugView, Mode and Alpha, takes 10 × 6 × 3 = 180 slots at offset 0, and the next triple's
    // block starts at 180.
    TripleCover() {
        for (size_t a = 0; a < InputCount; ++a) {
            for (size_t b = a + 1; b < InputCount; ++b) {
                for (size_t c = b + 1; c < InputCount; ++c) {
                    _triples.push_back({a, b, c, _missing.size()});
                    _missing.resize(_missing.size() + static_cast<size_t>(kLevels[a] * kLevels[b] * kLevels[c]), true);
                }
            }
        }
        // _left counts the slots not yet covered, and Cover lowers it by one for each slot it
        // clears.
        _left = _missing.size();
    }

    // The fixed seed gives the same rows on every run. The seeded row covers at least one missing
    // slot, and a random candidate replaces it only when its gain is strictly larger, so each pass
    // clears at least one slot and the loop ends.
    std::vector<Row> Build() {
        std::mt19937 random(21);
        std::vector<Row> rows;
        while (_left > 0) {
            Row best = Seeded(random);
            size_t best_gain = Gain(best);
            for (int candidate = 0; candidate < 30; ++candidate) {
                const Row row = Random(random);
                const size_t gain = Gain(row);
                if (gain > best_gain) {
                    best = row;
                    best_gain = gain;
                }
            }
            Cover(best);
            rows.push_back(best);
        }
        return rows;
    }

private:
    struct Triple {
        size_t a, b, c, offset;
    };

    // Reads the row's three values as a mixed-radix number with c changing fastest. Example: for
    // Mode, Alpha and Unlit (levels 6, 3, 2) with values 2, 1, 1, the slot is offset + (2 × 3 + 1)
    // × 2 + 1 = offset + 15.
    size_t Index(const Triple& t, const Row& row) const {
        return t.offset + static_cast<size_t>((row[t.a] * kLevels[t.b] + row[t.b]) * kLevels[t.c] + row[t.c]);
    }
    size_t Gain(const Row& row) const {
        size_t gain = 0;
        // The gain is the number of triples whose slot for this row is still missing, that is, how
        // many new combinations the row would cover.
        for (const Triple& t : _triples) gain += _missing[Index(t, row)] ? 1 : 0;
        return gain;
    }
    void Cover(const Row& row) {
        for (const Triple& t : _triples) {
            if (_missing[Index(t, row)]) {
                _missing[Index(t, row)] = false;
                --_left;
            }
        }
    }
    static Row Random(std::mt19937& random) {
        Row row{};
        // Each value falls between 0 and kLevels[i] - 1.
        for (size_t i = 0; i < InputCount; ++i) row[i] = static_cast<int>(random() % static_cast<uint32_t>(kLevels[i]));
        return row;
    }
    // Starts from a random row and overwrites only the three inputs of the first triple, in
    // construction order, that still has a missing slot. It finds their values by undoing Index.
    // Example: k = 15 with levels 6, 3, 2 gives c = 15 % 2 = 1, b = (15 / 2) % 3 = 1 and a = 15 /
    // 6 = 2.
    Row Seeded(std::mt19937& random) const {
        Row row = Random(random);
        for (const Triple& t : _triples) {
            const size_t count = static_cast<size_t>(kLevels[t.a] * kLevels[t.b] * kLevels[t.c]);
            for (size_t k = 0; k < count; ++k) {
                if (!_missing[t.offset + k]) continue;
                row[t.c] = static_cast<int>(k % static_cast<size_t>(kLevels[t.c]));
                row[t.b] = static_cast<int>((k / static_cast<size_t>(kLevels[t.c])) % static_cast<size_t>(kLevels[t.b]));
                row[t.a] = static_cast<int>(k / static_cast<size_t>(kLevels[t.c] * kLevels[t.b]));
                return row;
            }
        }
        // Reached only when no slot is missing, and Build calls Seeded only while _left is above
        // zero.
        return row;
    }

    std::vector<Triple> _triples;
    std::vector<bool> _missing;
    size_t _left = 0;
};

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null. Keeping at least one byte leaves the
    // buffer writable even when the log is empty.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    // Building the result from c_str cuts it at the first null, which drops the terminator.
    return log.c_str();
}

// Compiles and links the pair; the logs of whatever failed, empty on success.
std::string CompileAndLink(const std::string& vertex_source, const std::string& fragment_source) {
    std::string failure;
    const GLuint program = glCreateProgram();
    for (const auto& [stage, source] :
         {std::pair{GL_VERTEX_SHADER, vertex_source}, std::pair{GL_FRAGMENT_SHADER, fragment_source}}) {
        // Both stages are compiled even when the vertex stage fails, so one call collects the logs
        // of both.
        const GLuint shader = glCreateShader(stage);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled != GL_TRUE) failure += (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + ShaderLog(shader);
        glAttachShader(program, shader);
        // OpenGL postpones deleting a shader that is attached to a program until the program
        // itself is deleted, so deleting it here is allowed.
        glDeleteShader(shader);
    }
    // Linking is tried only when both stages compiled, so a link log is reported only for sources
    // that compiled.
    if (failure.empty()) {
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(program, length, nullptr, log.data());
            failure = "link: " + std::string(log.c_str());
        }
    }
    // The program is only checked, never used, and is deleted whatever the outcome.
    glDeleteProgram(program);
    return failure;
}

class ShaderCombinationsGlTest : public GlTest {
protected:
    // Holds copies of the shader pieces in a scoped work folder for the length of each test.
    ShaderPiecesWorkDir _pieces;
};

TEST_F(ShaderCombinationsGlTest, EverySelectableCombinationCompilesAndLinks) {
    const std::vector<Row> rows = TripleCover().Build();
    // One texture object fills each texture slot that a row turns on.
    auto texture = std::make_shared<Texture>();
    RenderContext context;
    // Keyed by the feature bits and the light count, so rows that select the same program are
    // compiled only once.
    std::set<std::pair<std::string, uint32_t>> compiled;
    int failures = 0;
    for (const Row& row : rows) {
        Material material;
        material.name = "Combination";
        // Row values 0 to 2 become the alpha modes in enum order.
        material.alpha_mode = static_cast<AlphaMode>(row[Alpha]);
        material.unlit = row[Unlit] == 1;
        if (row[NormalTexture] == 1) material.normal_texture = texture;
        if (row[BaseColorTexture] == 1) material.base_color_texture = texture;
        if (row[EmissiveTexture] == 1) material.emissive_texture = texture;
        if (row[OcclusionTexture] == 1) material.occlusion_texture = texture;
        if (row[MetallicRoughnessTexture] == 1) material.metallic_roughness_texture = texture;
        // With instances on there are three instance matrices, and any per-instance colour list is
        // sized to match.
        const size_t instances = row[Instances] == 1 ? 3 : 1;
        if (row[InstanceBaseColors] == 1) material.instance_base_colors.assign(instances, glm::vec4(1.0f));
        if (row[InstanceEmissionColors] == 1) material.instance_emission_colors.assign(instances, glm::vec3(1.0f));
        // ColorStride levels 0, 1 and 2 select a colour stride of 0, 3 or 4.
        context._colors_stride = std::array{0, 3, 4}[static_cast<size_t>(row[ColorStride])];
        context._has_tangents = row[Tangents] == 1;
        context._has_normals = row[Normals] == 1;
        context._lights.clear();
        // Zero to two lights. The light count is part of the program key as well as an input to
        // the feature selection.
        for (int i = 0; i < row[Lights]; ++i) context._lights.push_back(std::make_shared<Light>());
        const auto mode = static_cast<RenderContextDrawMode>(row[Mode]);
        const ShaderFeatureSet features = context.SelectFeatures(
            mode, std::vector<glm::mat4>(instances, glm::mat4(1.0f)), material, {}, row[DebugView]);

        const auto light_count = static_cast<uint32_t>(context._lights.size());
        // second is false when the pair is already in the set, meaning this program has been tried
        // before.
        if (!compiled.emplace(features.Bits().to_string(), light_count).second) continue;
        const auto constructor = MakeShaderConstructor(features, mode, light_count, 0, material);
        const std::string failure = CompileAndLink(substitute_vertex_attribs(constructor->GetSource(VertexGlobals)),
                                                   substitute_vertex_attribs(constructor->GetSource(FragmentGlobals)));
        // Every failure is counted but only the first three are reported in full, and the check
        // below fails on any count above zero.
        if (!failure.empty() && ++failures <= 3) ADD_FAILURE() << constructor->GetName() << failure;
    }
    EXPECT_EQ(failures, 0);
    // RecordProperty writes the draw and program counts into the test's report.
    RecordProperty("draws", static_cast<int>(rows.size()));
    RecordProperty("programs", static_cast<int>(compiled.size()));
    std::cout << rows.size() << " draws, " << compiled.size() << " distinct programs compiled and linked\n";
}

}  // namespace
