/*
 * Exercises RenderContext, which turns a draw mode, instance matrices, a material, a camera and
 * morph data into a bound shader program built from the shader pieces, along with its uniforms,
 * texture units and GL blend, depth and cull state. The fixture gives each test a context with a
 * BRDF table and two environment cubes written as PNG faces, a shaken perspective camera, one
 * light and a plain material, and helpers read uniforms and bindings back from GL. Most tests call
 * SetUpDraw and then Program, which recomputes the same feature set to find the cached program and
 * checks that it is the bound one. Both calls must therefore get the same mode and matrices. Fatal
 * cases run in child processes through EXPECT_EXIT, and two tests draw quads into a small render
 * target to check that the pieces really shade and shadow.
 */
#include "objects3d/render_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/render_context_shader_cache.h"
#include "objects3d/render_context_shader_pieces.h"
#include "objects3d/shader_pieces_workdir.h"
#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/message_box_recorder.h"
#include "support/render_target.h"
#include "support/unit_quad.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"
#include "util/texture/texture_cube.h"

namespace {

using Mode = RenderContextDrawMode;
using Names = std::set<std::string>;
using ::testing::ContainsRegex;

// Source path that the fatal messages are matched against through FatalMessageRegex; the pieces
// death test at the end names its own file instead.
constexpr const char* kSource = "src/objects3d/render_context.cpp";

// A 2 by 2 RGBA texture with every one of its 2*2*4 = 16 bytes set to 200, linearly filtered.
// Tests only compare its GL id with what a unit has bound, so the content just has to be valid.
std::shared_ptr<Texture> MakeTexture(const std::string& name) {
    const std::vector<uint8_t> pixels(2 * 2 * 4, 200);
    return std::make_shared<Texture>(name, pixels, 4, 2, 2, false, false, GL_LINEAR, GL_LINEAR);
}

// Gives -1 when the linked program has no active uniform of that name, which the readers below
// report as a failure.
GLint Location(const ShaderProgram& program, const std::string& name) {
    return glGetUniformLocation(program.GetProgramId(), name.c_str());
}

GLint UniformInt(const ShaderProgram& program, const std::string& name) {
    // -12345 stays in place if the read does not happen, so a missing uniform shows up as that
    // number next to the failed location check.
    GLint value = -12345;
    const GLint location = Location(program, name);
    EXPECT_NE(location, -1) << name;
    glGetUniformiv(program.GetProgramId(), location, &value);
    return value;
}

// Reads a float, vector or matrix uniform into N floats. GL writes as many values as the uniform's
// type holds, and the rest keep the -12345 fill.
template <size_t N>
std::array<float, N> UniformFloats(const ShaderProgram& program, const std::string& name) {
    std::array<float, N> values{};
    values.fill(-12345.0f);
    const GLint location = Location(program, name);
    EXPECT_NE(location, -1) << name;
    glGetUniformfv(program.GetProgramId(), location, values.data());
    return values;
}

float UniformFloat(const ShaderProgram& program, const std::string& name) { return UniformFloats<1>(program, name)[0]; }

glm::vec3 UniformVec3(const ShaderProgram& program, const std::string& name) {
    const auto v = UniformFloats<3>(program, name);
    return {v[0], v[1], v[2]};
}

glm::mat4 UniformMat4(const ShaderProgram& program, const std::string& name) {
    // GL returns matrix uniforms column by column, the order glm::make_mat4 expects, so no
    // transpose is needed.
    return glm::make_mat4(UniformFloats<16>(program, name).data());
}

// Compares column c, row r to 1e-4, which leaves room for float rounding in matrices built on the
// CPU and read back from uniforms.
void ExpectNear(const glm::mat4& actual, const glm::mat4& expected, const std::string& label) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f) << label << " [" << c << "][" << r << "]";
    }
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& label) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << label << " [" << i << "]";
}

// Leaves the given unit active as a side effect, so tests read bindings only after the set-up they
// check.
GLuint BoundOnUnit(int unit, GLenum binding) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

GLint Integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// EXPECT_EXIT matches its pattern against the child's stderr, so each child first routes standard
// output and reported message boxes there.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

// Public: the fatal cases reach the fixture from their lambdas.
class RenderContextGlTest : public GlTest {
public:
    void SetUp() override {
        GlTest::SetUp();
        // The cube faces must exist before the TextureCubes below read them. The 4-pixel specular
        // faces have three mip levels (4, 2, 1), the count the textured test expects for
        // u_MipCount.
        WriteCube("env/specular_", 4);
        WriteCube("env/diffuse_", 2);
        _context._brdf_lut = MakeTexture("brdf");
        _context._specular_env = std::make_shared<TextureCube>("env/specular_", "png", false);
        _context._diffuse_env = std::make_shared<TextureCube>("env/diffuse_", "png", false);
        _camera.LookAt(glm::vec3(1.0f, 2.0f, 5.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        // A non-zero shake lets tests tell the shaken view from the plain one: light positions and
        // the inverse view are expected through ShakenView.
        _camera.shake = glm::vec3(0.25f, -0.5f, 0.0f);
        _camera.projection = glm::perspective(0.8f, 1.5f, 0.1f, 100.0f);
        _light->SetPosition(glm::vec3(-2.0f, 3.0f, 4.0f));
        _light->direction = glm::vec3(0.0f, -1.0f, 0.0f);
        _light->range = 12.0f;
        _light->color = glm::vec3(0.5f, 0.25f, 1.0f);
        _light->intensity = 7.0f;
        _light->innerConeCos = 0.9f;
        _light->outerConeCos = 0.8f;
        _light->type = 2;
        _light->SetNearFar(0.5f, 40.0f);
        // The name ends up in the program name. Single-sided is what keeps face culling on in the
        // textured test.
        _material->name = "Plain";
        _material->double_sided = false;
    }

    // Six faces per cube, named base plus negx through posz plus .png, each side by side pixels of
    // value 90 in three channels.
    void WriteCube(const std::string& base, int side) const {
        for (const char* face : {"negx", "posx", "negy", "posy", "negz", "posz"}) {
            _pieces.Dir().Write(base + face + ".png",
                                EncodePng(side, side, 3, std::vector<uint8_t>(static_cast<size_t>(side * side * 3), 90)));
        }
    }

    // Fills all five texture slots of the material, which adds their samplers, UV sets and units
    // to what the program asks for.
    void TextureEverything() {
        _material->base_color_texture = MakeTexture("base");
        _material->normal_texture = MakeTexture("normal");
        _material->emissive_texture = MakeTexture("emissive");
        _material->occlusion_texture = MakeTexture("occlusion");
        _material->metallic_roughness_texture = MakeTexture("metallic_roughness");
    }

    void SetUpDraw(Mode mode, const std::vector<glm::mat4>& matrices, const std::vector<MorphTarget>& targets = {},
                   const std::vector<float>& weights = {}) {
        // Uses the fixture's material and camera; morph targets and weights default to none.
        _context.SetUpContext(mode, matrices, *_material, _camera, targets, weights);
    }

    // The program the last set-up of that draw bound.
    ShaderProgram& Program(Mode mode, const std::vector<glm::mat4>& matrices) {
        // Recomputes the features with no morph targets and the context's debug view. Given the
        // mode and matrices of the last SetUpDraw, this finds the cached program that set-up
        // built, and the GL_CURRENT_PROGRAM check proves it is the one bound.
        ShaderProgram* program =
            _context.FindShader(_context.SelectFeatures(mode, matrices, *_material, {}, _context._debug_view));
        EXPECT_NE(program, nullptr);
        EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program->GetProgramId()));
        return *program;
    }

    // The camera view with its shake applied as a translation.
    glm::mat4 ShakenView() const { return glm::translate(_camera.view, _camera.shake); }

    ShaderPiecesWorkDir _pieces;
    RenderContext _context;
    Camera _camera;
    std::shared_ptr<Light> _light = std::make_shared<Light>();
    std::shared_ptr<Material> _material = std::make_shared<Material>();
    // The non-uniform scale (2, 1, 0.5) and the translation make the model matrix and its inverse
    // distinct from identity and from each other, so the model and normal matrix checks cannot
    // pass by accident.
    const glm::mat4 _model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f)),
                                        glm::vec3(2.0f, 1.0f, 0.5f));
};

TEST_F(RenderContextGlTest, DepthWriteProgramIsNamedAndDefinedFeatureByFeature) {
    _material->alpha_mode = AlphaMode::OPAQUE;
    _context._has_normals = true;
    _context._lights = {_light};
    // One light is needed here: a depth pass without a light is one of the fatal cases below.
    SetUpDraw(Mode::ShadowDepthWrite, {_model});
    const ShaderProgram& program = Program(Mode::ShadowDepthWrite, {_model});
    // The name lists mode, light count, material name and texture flags, then the defines in
    // source order. HAS_UV_SET1 and MATERIAL_METALLICROUGHNESS appear even though this material
    // has no textures.
    const std::string name =
        "RenderContextShaderPieces\n"
        "//  draw_mode:       RenderContextDrawMode::ShadowDepthWrite\n"
        "//  num_lights:      1\n"
        "//  material:        Plain\n"
        "//    diffuse_tex:   false\n"
        "//    normal_tex:    false\n"
        "//    emission_tex:  false\n"
        "//    occlusion_tex: false\n"
        "//  #define DRAW_MODE_DEPTH_WRITE\n"
        "//  #define ALPHAMODE_OPAQUE\n"
        "//  #define HAS_NORMALS\n"
        "//  #define HAS_UV_SET1\n"
        "//  #define MATERIAL_METALLICROUGHNESS\n";
    EXPECT_EQ(program.GetName(), name);
    const std::string features =
        "#define DRAW_MODE_DEPTH_WRITE\n#define ALPHAMODE_OPAQUE\n#define HAS_NORMALS\n#define HAS_UV_SET1\n"
        "#define MATERIAL_METALLICROUGHNESS\n";
    const std::string header = "// Shader name: " + name + "\n//===";
    const std::string globals = "//------------------GLOBALS------------------\n";
    EXPECT_NE(program.GetVertexSource().find(header), std::string::npos);
    EXPECT_NE(program.GetFragmentSource().find(header), std::string::npos);
    // The "//!" notes of the pieces stay out of the source; the piece itself follows the defines.
    EXPECT_NE(program.GetVertexSource().find(globals + "#define WEIGHT_COUNT 0\n#define LIGHT_COUNT 1\n" + features +
                                             "\n#ifdef USE_MORPHING"),
              std::string::npos);
    EXPECT_NE(program.GetFragmentSource().find(globals + "#define LIGHT_COUNT 1\n" + features + "\nconst float GAMMA"),
              std::string::npos)
        << program.GetFragmentSource().substr(0, 1200);
    // The weight count is a vertex-only define: the fragment source has no WEIGHT_COUNT at all.
    EXPECT_EQ(program.GetFragmentSource().find("WEIGHT_COUNT"), std::string::npos);
}

// The names each pass sets, exactly: every uniform goes through the program's lookup, which
// remembers the names asked.
TEST_F(RenderContextGlTest, EachPassSetsItsUniformsAndNoOthers) {
    // Names for light 0, asked only when the context holds a light and the pass lights with it.
    const Names light_uniforms = {"u_Lights[0].direction",    "u_Lights[0].range",        "u_Lights[0].color",
                                  "u_Lights[0].intensity",    "u_Lights[0].position",     "u_Lights[0].innerConeCos",
                                  "u_Lights[0].outerConeCos", "u_Lights[0].type"};
    // Image-based light names, asked by the shading passes but not by the depth, glow or unlit
    // ones.
    const Names ibl = {"u_brdfLUT", "u_SpecularEnvSampler", "u_DiffuseEnvSampler", "u_IBLColor", "u_MipCount"};
    auto join = [](std::initializer_list<Names> parts) {
        Names all;
        for (const Names& part : parts) all.insert(part.begin(), part.end());
        return all;
    };
    // unlit, textured and instances shape the material; lit puts the fixture's light in the
    // context; shadow_map marks the map as bound, which the shadowed light pass requires.
    struct Case {
        const char* label;
        Mode mode;
        AlphaMode alpha;
        bool unlit;
        bool textured;
        size_t instances;
        bool lit;
        bool shadow_map;
        Names expected;
    };
    // The instanced cases ask for neither u_ModelMatrix nor u_NormalMatrix, unlike their
    // single-matrix counterparts; instanced glow asks for the view-projection alone.
    const std::vector<Case> cases = {
        {"opaque depth", Mode::ShadowDepthWrite, AlphaMode::OPAQUE, false, true, 1, true, false,
         {"u_ViewProjectionMatrix", "u_ModelMatrix"}},
        {"masked depth", Mode::ShadowDepthWrite, AlphaMode::MASK, false, true, 1, true, false,
         {"u_ViewProjectionMatrix", "u_ModelMatrix", "u_AlphaCutoff", "u_BaseColorFactor", "u_BaseColorSampler",
          "u_BaseColorUVSet"}},
        {"unlit normal", Mode::Normal, AlphaMode::OPAQUE, true, true, 1, true, false,
         {"u_ViewProjectionMatrix", "u_ModelMatrix", "u_EmissiveSampler", "u_EmissiveUVSet", "u_EmissiveFactor",
          "u_BaseColorFactor", "u_BaseColorSampler", "u_BaseColorUVSet"}},
        {"glow", Mode::Glow, AlphaMode::MASK, false, true, 1, true, false,
         {"u_ViewProjectionMatrix", "u_ModelMatrix", "u_EmissiveSampler", "u_EmissiveUVSet", "u_EmissiveFactor"}},
        {"instanced glow", Mode::Glow, AlphaMode::OPAQUE, false, false, 3, false, false, {"u_ViewProjectionMatrix"}},
        {"instanced normal", Mode::Normal, AlphaMode::OPAQUE, false, false, 3, false, false,
         join({ibl,
               {"u_ViewProjectionMatrix", "u_GlobalAmbient", "u_RoughnessFactor", "u_MetallicFactor", "u_Camera",
                "u_F0", "u_Exposure"}})},
        {"ambient", Mode::ShadowAmbient, AlphaMode::OPAQUE, false, false, 1, false, false,
         join({ibl,
               {"u_ViewProjectionMatrix", "u_ModelMatrix", "u_GlobalAmbient", "u_EmissiveFactor", "u_BaseColorFactor",
                "u_RoughnessFactor", "u_MetallicFactor", "u_Camera", "u_NormalMatrix", "u_F0", "u_Exposure"}})},
        {"shadowed light", Mode::ShadowLighting, AlphaMode::BLEND, false, false, 1, true, true,
         join({ibl, light_uniforms,
               {"ShadowMap", "camera_view_matrix_inv", "light_view_matrix", "light_projection_matrix",
                "u_shadow_clip", "u_ViewProjectionMatrix", "u_ModelMatrix", "u_GlobalAmbient", "u_EmissiveFactor",
                "u_BaseColorFactor", "u_RoughnessFactor",
                "u_MetallicFactor", "u_Camera", "u_NormalMatrix", "u_F0", "u_Exposure"}})},
        {"textured normal", Mode::Normal, AlphaMode::MASK, false, true, 1, true, false,
         join({ibl, light_uniforms,
               {"u_ViewProjectionMatrix", "u_ModelMatrix", "u_GlobalAmbient", "u_EmissiveSampler", "u_EmissiveUVSet",
                "u_EmissiveFactor", "u_AlphaCutoff", "u_BaseColorFactor", "u_BaseColorSampler", "u_BaseColorUVSet",
                "u_MetallicRoughnessSampler", "u_MetallicRoughnessUVSet", "u_RoughnessFactor", "u_MetallicFactor",
                "u_Camera", "u_NormalMatrix", "u_OcclusionSampler", "u_OcclusionUVSet", "u_OcclusionStrength",
                "u_NormalSampler", "u_NormalUVSet", "u_NormalScale", "u_F0", "u_Exposure"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh context per case, so each program is built for this case alone and its record of
        // asked names holds only this set-up.
        RenderContext context;
        context._brdf_lut = _context._brdf_lut;
        context._specular_env = _context._specular_env;
        context._diffuse_env = _context._diffuse_env;
        context._has_normals = true;
        if (c.lit) context._lights = {_light};
        context._shadow_map_bound = c.shadow_map;
        auto material = std::make_shared<Material>();
        material->alpha_mode = c.alpha;
        material->unlit = c.unlit;
        // The fixture's material is reset, textured and copied. The copy overwrote alpha mode and
        // unlit, so they are set again.
        if (c.textured) {
            *_material = Material();
            TextureEverything();
            *material = *_material;
            material->alpha_mode = c.alpha;
            material->unlit = c.unlit;
        }
        if (c.instances > 1) {
            // One base colour and one emission colour per instance matrix.
            material->instance_base_colors.assign(c.instances, glm::vec4(1.0f));
            material->instance_emission_colors.assign(c.instances, glm::vec3(1.0f));
        }
        const std::vector<glm::mat4> matrices(c.instances, _model);
        context.SetUpContext(c.mode, matrices, *material, _camera, {}, {});
        // The same features SetUpContext chose lead back to the program it built and bound.
        ShaderProgram* program = context.FindShader(context.SelectFeatures(c.mode, matrices, *material, {}, 8));
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetUniformNamesAsked(), c.expected);
    }
}

TEST_F(RenderContextGlTest, MorphWeightsGoUpOneByOneWhateverTheProgramWasMadeFor) {
    // Targets without data switch morphing on without attributes beyond the driver's sixteen.
    const std::vector<MorphTarget> targets(2);
    SetUpDraw(Mode::Glow, {_model}, targets, {0.5f, 0.25f});
    ShaderProgram* program = _context.FindShader(_context.SelectFeatures(Mode::Glow, {_model}, *_material, targets, 8));
    ASSERT_NE(program, nullptr);
    // Two targets give WEIGHT_COUNT 2 in the vertex source.
    EXPECT_NE(program->GetVertexSource().find("#define WEIGHT_COUNT 2\n"), std::string::npos);
    const Names two = {"u_ViewProjectionMatrix", "u_ModelMatrix", "u_EmissiveFactor", "u_morphWeights[0]",
                       "u_morphWeights[1]"};
    EXPECT_EQ(program->GetUniformNamesAsked(), two);
    // Three weights reuse the program made for two and still set all three.
    SetUpDraw(Mode::Glow, {_model}, targets, {0.5f, 0.25f, 0.125f});
    // Still one program: a larger weight count does not select a new one, and each weight still
    // gets its own uniform, so the asked set grows by u_morphWeights[2].
    EXPECT_EQ(_context.GetShaderCount(), 1u);
    Names three = two;
    three.insert("u_morphWeights[2]");
    EXPECT_EQ(program->GetUniformNamesAsked(), three);
}

TEST_F(RenderContextGlTest, TexturedLitMaterialTakesUnitsZeroToSevenAndItsValues) {
    TextureEverything();
    _material->normal_scale = 0.75f;
    _material->roughness = 0.3f;
    _context._has_normals = true;
    _context._lights = {_light};
    _context._f0 = 4.0f;
    _context._exposure = 1.5f;
    _context._ambient = glm::vec3(0.1f, 0.2f, 0.3f);
    SetUpDraw(Mode::Normal, {_model});
    const ShaderProgram& program = Program(Mode::Normal, {_model});

    struct Unit {
        const char* sampler;
        GLenum binding;
        GLuint texture;
    };
    // Expected unit order: emissive 0, base colour 1, BRDF table 2, specular and diffuse cubes 3
    // and 4, metallic-roughness 5, occlusion 6, normal 7. The cubes are read from the cube-map
    // binding.
    const Unit units[] = {
        {"u_EmissiveSampler", GL_TEXTURE_BINDING_2D, _material->emissive_texture->GetId()},
        {"u_BaseColorSampler", GL_TEXTURE_BINDING_2D, _material->base_color_texture->GetId()},
        {"u_brdfLUT", GL_TEXTURE_BINDING_2D, _context._brdf_lut->GetId()},
        {"u_SpecularEnvSampler", GL_TEXTURE_BINDING_CUBE_MAP, _context._specular_env->id},
        {"u_DiffuseEnvSampler", GL_TEXTURE_BINDING_CUBE_MAP, _context._diffuse_env->id},
        {"u_MetallicRoughnessSampler", GL_TEXTURE_BINDING_2D, _material->metallic_roughness_texture->GetId()},
        {"u_OcclusionSampler", GL_TEXTURE_BINDING_2D, _material->occlusion_texture->GetId()},
        {"u_NormalSampler", GL_TEXTURE_BINDING_2D, _material->normal_texture->GetId()},
    };
    for (int unit = 0; unit < 8; ++unit) {
        SCOPED_TRACE(units[unit].sampler);
        EXPECT_EQ(UniformInt(program, units[unit].sampler), unit);
        EXPECT_EQ(BoundOnUnit(unit, units[unit].binding), units[unit].texture);
    }
    EXPECT_EQ(UniformInt(program, "u_MipCount"), 3);
    // An _f0 of 4 is expected to arrive as 0.04, a hundredth of it.
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_F0"), 0.04f);
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_Exposure"), 1.5f);
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_NormalScale"), 0.75f);
    // A metallic-roughness texture carries both values: the factors go up as 1.
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_RoughnessFactor"), 1.0f);
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_OcclusionStrength"), 1.0f);
    ExpectNear(UniformVec3(program, "u_GlobalAmbient"), glm::vec3(0.1f, 0.2f, 0.3f), "ambient");
    // In this pass the view-projection uniform holds the projection alone, while the light
    // position below is expected in shaken view space.
    ExpectNear(UniformMat4(program, "u_ViewProjectionMatrix"), _camera.projection, "view-projection");
    ExpectNear(UniformMat4(program, "u_ModelMatrix"), _model, "model");
    // The expected normal matrix is the plain inverse of the model matrix.
    ExpectNear(UniformMat4(program, "u_NormalMatrix"), glm::inverse(_model), "normal matrix");
    ExpectNear(UniformVec3(program, "u_Lights[0].position"), glm::vec3(ShakenView() * glm::vec4(_light->position, 1.0f)),
               "light position in view space");
    ExpectNear(UniformVec3(program, "u_Lights[0].direction"), _light->direction, "light direction");
    ExpectNear(UniformVec3(program, "u_Lights[0].color"), _light->color, "light colour");
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_Lights[0].range"), 12.0f);
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_Lights[0].intensity"), 7.0f);
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_Lights[0].innerConeCos"), 0.9f);
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_Lights[0].outerConeCos"), 0.8f);
    EXPECT_EQ(UniformInt(program, "u_Lights[0].type"), 2);
    // Single-sided, opaque.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Single-sided and opaque means back faces culled, no blending and depth written.
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderContextGlTest, ShadowedLightPassAddsOverTheShadowCubeOnUnitZero) {
    _material->alpha_mode = AlphaMode::BLEND;
    _material->blend_src = GL_ONE;
    _material->blend_dst = GL_ZERO;
    _material->base_color_texture = MakeTexture("base");
    _context._lights = {_light};
    _context._shadow_map_bound = true;
    // Depth writes are switched on first, so the GL_FALSE read after set-up shows the pass turned
    // them off.
    glDepthMask(GL_TRUE);
    SetUpDraw(Mode::ShadowLighting, {_model});
    const ShaderProgram& program = Program(Mode::ShadowLighting, {_model});
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The light pass blends with SRC_ALPHA, ONE whatever the material's own ONE, ZERO factors; the
    // Normal set-up below keeps the material's factors.
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE);
    // The shadow cube takes unit 0, which moves the base colour to unit 1 and the BRDF table to
    // unit 2.
    EXPECT_EQ(UniformInt(program, "ShadowMap"), 0);
    EXPECT_EQ(UniformInt(program, "u_BaseColorSampler"), 1);
    EXPECT_EQ(BoundOnUnit(1, GL_TEXTURE_BINDING_2D), _material->base_color_texture->GetId());
    // The image-based light is bound after it: the pass weighs its light against it.
    EXPECT_EQ(BoundOnUnit(2, GL_TEXTURE_BINDING_2D), _context._brdf_lut->GetId());
    ExpectNear(UniformMat4(program, "camera_view_matrix_inv"), glm::inverse(ShakenView()), "inverse view");
    ExpectNear(UniformMat4(program, "light_view_matrix"), _light->view, "light view");
    ExpectNear(UniformMat4(program, "light_projection_matrix"), _light->shadowProjection, "light projection");
    // u_shadow_clip carries the light's shadow bias.
    EXPECT_FLOAT_EQ(UniformFloat(program, "u_shadow_clip"), _light->GetShadowBias());

    // A blending material outside the light pass keeps its own factors; double-sided stops culling.
    _material->double_sided = true;
    // Cleared because a bound shadow map in a pass without shadows is fatal, as a case below
    // shows.
    _context._shadow_map_bound = false;
    SetUpDraw(Mode::Normal, {_model});
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(RenderContextGlTest, DepthWriteProjectsWithTheLight) {
    _context._lights = {_light};
    SetUpDraw(Mode::ShadowDepthWrite, {_model});
    const ShaderProgram& program = Program(Mode::ShadowDepthWrite, {_model});
    // The depth pass projects with the light's shadow projection, not the camera's.
    ExpectNear(UniformMat4(program, "u_ViewProjectionMatrix"), _light->shadowProjection, "light projection");
}

TEST_F(RenderContextGlTest, ProgramsAreCachedByFeaturesAndLightCount) {
    // The cache key is the feature set plus the light count; the material's factors and name are
    // not part of it.
    SetUpDraw(Mode::Normal, {_model});
    EXPECT_EQ(_context.GetShaderCount(), 1u);
    // Factors and the name share the program.
    _material->name = "Renamed";
    _material->base_color = glm::vec4(0.5f);
    _material->roughness = 0.1f;
    _material->emissive_color = glm::vec3(2.0f);
    SetUpDraw(Mode::Normal, {_model});
    EXPECT_EQ(_context.GetShaderCount(), 1u);
    _material->emissive_texture = MakeTexture("emissive");
    SetUpDraw(Mode::Normal, {_model});
    // An emissive texture changes the features, so a second program is built.
    EXPECT_EQ(_context.GetShaderCount(), 2u);
    _context._lights = {_light};
    SetUpDraw(Mode::Normal, {_model});
    // One light, then two: each light count gets its own program.
    EXPECT_EQ(_context.GetShaderCount(), 3u);
    _context._lights = {_light, _light};
    SetUpDraw(Mode::Normal, {_model});
    EXPECT_EQ(_context.GetShaderCount(), 4u);
    // Going back binds the cached program again.
    _context._lights.clear();
    _material->emissive_texture = nullptr;
    SetUpDraw(Mode::Normal, {_model});
    // Back to no lights and no emissive texture: the first program is found again.
    EXPECT_EQ(_context.GetShaderCount(), 4u);
    // Its name still reads Plain, the material it was built for, even though the material is now
    // Renamed.
    EXPECT_NE(Program(Mode::Normal, {_model}).GetName().find("//  material:        Plain\n"), std::string::npos);
}

TEST_F(RenderContextGlTest, CacheKeepsProgramsApartThatShareAKey) {
    RenderContextShaderCache cache;
    ShaderFeatureSet first;
    first.Record(ShaderFeature::DRAW_MODE_NORMAL, true);
    ShaderFeatureSet second;
    second.Record(ShaderFeature::DRAW_MODE_GLOW, true);
    // Both under one key, as a hash collision would file them.
    constexpr uint64_t kKey = 42;
    ShaderProgram* a = cache.Insert(kKey, first, 1, std::make_unique<ShaderProgram>(ShaderConstructor::DefaultColor2D("A")));
    // Find compares the feature set and the light count, not just the key, so a different feature
    // set or a light count of 2 under key 42 finds nothing.
    EXPECT_EQ(cache.Find(kKey, second, 1), nullptr);
    EXPECT_EQ(cache.Find(kKey, first, 2), nullptr);
    ShaderProgram* b = cache.Insert(kKey, second, 1, std::make_unique<ShaderProgram>(ShaderConstructor::DefaultColor2D("B")));
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.Find(kKey, first, 1), a);
    EXPECT_EQ(cache.Find(kKey, second, 1), b);
    EXPECT_EQ(cache.Find(kKey + 1, first, 1), nullptr);
    EXPECT_EQ(cache.Size(), 2u);
}

// A label for the test name, the steps that must end the process, and the text the fatal message
// must contain.
struct FatalCase {
    const char* label;
    std::function<void(RenderContextGlTest&)> run;
    const char* message;
};

// Prints the label for the parameter in gtest's output instead of the raw bytes of the struct.
void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.label; }

// One test per case, so that their processes run side by side.
class RenderContextFatalGlTest : public RenderContextGlTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(RenderContextFatalGlTest, EndsTheRunWithItsMessage) {
    const FatalCase& c = GetParam();
    // The child runs the case on this fixture and must exit with code 1, printing a message that
    // FatalMessageRegex builds from the source path and the expected text.
    EXPECT_EXIT(
        {
            PrepareWitness();
            c.run(*this);
        },
        ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, c.message)));
}

INSTANTIATE_TEST_SUITE_P(
    SetUp, RenderContextFatalGlTest,
    ::testing::ValuesIn(std::vector<FatalCase>{
        {"shadow map in a pass without shadows",
         [](RenderContextGlTest& t) {
             // The ambient pass has no CALC_SHADOW feature, so setting the shadow map flag in it
             // ends the run.
             t._context._lights = {t._light};
             t._context._shadow_map_bound = true;
             t.SetUpDraw(Mode::ShadowAmbient, {t._model});
         },
         "Binding ShadowMap without CALC_SHADOW feature"},
        {"shadowed pass without the map",
         [](RenderContextGlTest& t) {
             t._context._lights = {t._light};
             // A light but no map bound.
             t.SetUpDraw(Mode::ShadowLighting, {t._model});
         },
         "CALC_SHADOW without bound ShadowMap!"},
        {"shadowed pass without lights",
         [](RenderContextGlTest& t) {
             // A map bound but no light ends with the same missing-map message.
             t._context._shadow_map_bound = true;
             t.SetUpDraw(Mode::ShadowLighting, {t._model});
         },
         "CALC_SHADOW without bound ShadowMap!"},
        {"two lights on the shadow map",
         [](RenderContextGlTest& t) {
             // The shadowed pass takes one light; two trip an assertion.
             t._context._lights = {t._light, t._light};
             t._context._shadow_map_bound = true;
             t.SetUpDraw(Mode::ShadowLighting, {t._model});
         },
         "Assert failed"},
        {"depth pass without a light",
         [](RenderContextGlTest& t) { t.SetUpDraw(Mode::ShadowDepthWrite, {t._model}); }, "Assert failed"},
        {"no instance matrix", [](RenderContextGlTest& t) { t.SetUpDraw(Mode::Glow, {}); }, "Assert failed"},
        {"missing BRDF table",
         [](RenderContextGlTest& t) {
             // The ambient pass needs the BRDF table as well.
             t._context._brdf_lut = nullptr;
             t.SetUpDraw(Mode::ShadowAmbient, {t._model});
         },
         "Missing brdf LUT texture!"},
        {"missing specular cube",
         [](RenderContextGlTest& t) {
             t._context._specular_env = nullptr;
             t.SetUpDraw(Mode::Normal, {t._model});
         },
         "Missing env map specular!"},
        {"missing diffuse cube",
         [](RenderContextGlTest& t) {
             t._context._diffuse_env = nullptr;
             t.SetUpDraw(Mode::Normal, {t._model});
         },
         "Missing env map diffuse!"},
        {"morph targets without weights",
         [](RenderContextGlTest& t) { t.SetUpDraw(Mode::Glow, {t._model}, std::vector<MorphTarget>(1), {}); },
         "We have morph targets, but no morph weights!"},
        {"pieces gone before the first program",
         [](RenderContextGlTest& t) {
             // Removing the piece files before this process has built any program makes the first
             // build fail on the animation piece.
             t._pieces.RemovePieces();
             t.SetUpDraw(Mode::Glow, {t._model});
         },
         "SetUpContext: Failed to create shader: Failed to open file data/objects3d/shaderpieces/animation.glsl"},
    }),
    [](const ::testing::TestParamInfo<FatalCase>& info) {
        // Turns the label into a test name by capitalising each word and dropping the spaces, so
        // "no instance matrix" gives NoInstanceMatrix.
        std::string name;
        bool upper = true;
        for (const char ch : std::string(info.param.label)) {
            if (ch == ' ') {
                upper = true;
                continue;
            }
            // Cast to unsigned char first, since std::toupper takes only unsigned char values or
            // EOF.
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        }
        return name;
    });

// The pieces shade for real: an unlit colour comes out as it is, and a white surface takes light
// from a lamp in front of it but none from one behind it.
TEST_F(RenderContextGlTest, DrawsUnlitColourAndLightFromTheFrontOnly) {
    // A 32 by 32 target filled by the quad, so pixel (16, 16) samples the middle of the surface.
    RenderTarget target(32, 32);
    target.Bind();
    // With depth testing off, each quad lands over the freshly cleared target.
    glDisable(GL_DEPTH_TEST);
    Camera camera;
    // An orthographic projection over -1..1, so the quad spans the whole target.
    camera.projection = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -0.5f));
    auto draw = [&] {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Each draw sets the context up again, so changes to material and lights between draws
        // take effect.
        _context.SetUpContext(Mode::Normal, {model}, *_material, camera, {}, {});
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f);
        return ReadPixel(16, 16);
    };
    _material->unlit = true;
    // Unlit, the base colour comes out unchanged: pure red.
    _material->base_color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(PixelNear(draw(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)));

    _material->unlit = false;
    _material->base_color = glm::vec4(1.0f);
    _material->metallic = 0.0f;
    _material->roughness = 1.0f;
    // With no ambient, no image light and no lamp, a lit white surface has nothing to reflect and
    // stays black.
    _context._ambient = glm::vec3(0.0f);
    _context._ibl_color = glm::vec4(0.0f);
    EXPECT_TRUE(PixelNear(draw(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));

    auto lamp = std::make_shared<Light>();
    lamp->intensity = 5.0f;
    // The lamp sits at z 1, 1.5 units in front of the quad at z -0.5.
    lamp->SetPosition(glm::vec3(0.0f, 0.0f, 1.0f));
    _context._lights = {lamp};
    const glm::u8vec4 lit = draw();
    // Lambert over pi at 1.5 units, through the filmic curve and gamma: about 0.86.
    EXPECT_NEAR(lit.r, 219, 12);
    EXPECT_EQ(lit.r, lit.g);
    EXPECT_EQ(lit.r, lit.b);
    // Moved to z -2, the lamp is behind the quad and no light reaches its front.
    lamp->SetPosition(glm::vec3(0.0f, 0.0f, -2.0f));
    EXPECT_TRUE(PixelNear(draw(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
    // Restores the default framebuffer for the tests that follow.
    RenderTarget::BindBackBuffer(kWidth, kHeight);
}

// A small card between a lamp and a wall: the depth passes fill the shared cube, and the shadowed
// light pass leaves the wall dark where the card hides the lamp.
TEST_F(RenderContextGlTest, ShadowCubeDarkensWhatTheLampCannotSee) {
    // Starts from no shared shadow textures, so the ones created below are this lamp's 128-pixel
    // cube.
    Light::ReleaseShadowTextures();
    auto lamp = std::make_shared<Light>();
    lamp->shadowSize = 128;
    lamp->shadows = true;
    lamp->intensity = 30.0f;
    lamp->SetPosition(glm::vec3(0.0f, 0.0f, 1.0f));
    lamp->SetNearFar(0.1f, 10.0f);
    lamp->CreateShadowTextures();
    _context._lights = {lamp};
    // The light pass adds what the lamp changes over the ambient picture: without ambient and image
    // light that is the lamp alone.
    _context._ambient = glm::vec3(0.0f);
    _context._ibl_color = glm::vec4(0.0f);
    _material->metallic = 0.0f;
    _material->roughness = 1.0f;

    // The wall is the quad scaled by 3 at z -2, 3 units from the lamp; the card is scaled by 0.3
    // at z -0.5, 1.5 units from it.
    const glm::mat4 wall = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -2.0f)), glm::vec3(3.0f));
    const glm::mat4 card = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -0.5f)), glm::vec3(0.3f));
    Camera camera;
    camera.projection = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);

    RenderTarget target(32, 32);
    target.Bind();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // For each of the six faces, the face view is premultiplied into both model matrices, and the
    // GL_LESS depth test keeps the nearer card over the wall.
    for (int face = 0; face < 6; ++face) {
        const glm::mat4 face_view = lamp->BeginShadowFace(face);
        for (const glm::mat4& model : {wall, card}) {
            _context.SetUpContext(Mode::ShadowDepthWrite, {face_view * model}, *_material, camera, {}, {});
            DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f);
        }
        lamp->EndShadowFace();
    }

    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The cube goes on unit 0, where the shadowed light pass samples ShadowMap.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, Light::GetShadowTexture());
    _context._shadow_map_bound = true;
    _context.SetUpContext(Mode::ShadowLighting, {wall}, *_material, camera, {}, {});
    DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f);
    // Cleared right away, since the flag left set for another pass would be fatal.
    _context._shadow_map_bound = false;
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    // The card spans 0.3 around the centre and its shadow on the wall twice that.
    const glm::u8vec4 shadowed = ReadPixel(23, 16);
    const glm::u8vec4 lit = ReadPixel(29, 16);
    const glm::u8vec4 shadowed_above = ReadPixel(16, 23);
    // Column 23 centres at 23.5 / 32 * 2 - 1 ≈ 0.47, inside the shadow's ±0.6. Column 29 centres
    // at ≈ 0.84, on lit wall. Row 23 checks the same distance above the centre.
    EXPECT_LE(shadowed.r, 2);
    EXPECT_LE(shadowed_above.r, 2);
    EXPECT_GT(lit.r, 100);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    // Releases the shared textures so that no later test inherits this lamp's cube.
    Light::ReleaseShadowTextures();
}


// In a process of its own, so that the fixture's context is the first to read the pieces.
TEST_F(RenderContextGlTest, PiecesAreReadOnceForAllContexts) {
    // The child ends itself with exit code 0 after printing, so the matcher sees that line and the
    // zero code.
    EXPECT_EXIT(
        {
            PrepareWitness();
            // _context already read them in this process: without the files a second context still
            // comes up, and programs are generated from the files when they are back.
            _pieces.RemovePieces();
            RenderContext second;
            std::cerr << "second context made, loaded " << RenderContextShaderPieces::IsLoaded() << std::endl;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "second context made, loaded 1");
}

// A plain test without the fixture, so no RenderContext has loaded the pieces in this process and
// GetShader must end the run with code 1.
TEST(RenderContextShaderPiecesDeathTest, GetShaderNeedsThePiecesLoaded) {
    EXPECT_EXIT(
        {
            PrepareWitness();
            GetShader(ShaderFeatureSet(), Mode::Normal, 0, 0, Material());
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex("src/objects3d/render_context_shader_pieces.cpp",
                                        "GetShader called without RenderContextShaderPieces being initialized!")));
}

}  // namespace
