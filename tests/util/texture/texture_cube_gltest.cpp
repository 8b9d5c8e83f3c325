#include "util/texture/texture_cube.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/scoped_work_dir.h"
#include "scenes/reset_gl_state.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/cube_faces.h"
#include "util/texture/prefiltered_cube_cache.h"

namespace {

using ::testing::ContainsRegex;

constexpr const char* kSource = "src/util/texture/texture_cube.cpp";
constexpr const char* kPrefilterSource = "src/util/texture/texture_cube_prefilter.cpp";

// Face i of a cube (-X, +X, -Y, +Y, -Z, +Z) goes to this cube-map target.
constexpr std::array<GLenum, 6> kTargets{
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
};

using Scheme = std::array<const char*, 6>;
const std::array<Scheme, 5> kSchemes{{
    {"negx", "posx", "negy", "posy", "negz", "posz"},
    {"nx", "px", "ny", "py", "nz", "pz"},
    {"left", "right", "down", "up", "back", "front"},
    {"left", "right", "bottom", "top", "back", "front"},
    {"left_0", "right_0", "bottom_0", "top_0", "back_0", "front_0"},
}};

// One colour per face, in face order.
const std::array<glm::u8vec3, 6> kFaceColours{{
    {0, 255, 0},    // -X
    {255, 0, 0},    // +X
    {255, 255, 0},  // -Y
    {0, 0, 255},    // +Y
    {255, 0, 255},  // -Z
    {0, 255, 255},  // +Z
}};

void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

std::vector<uint8_t> Uniform(int side, int channels, glm::u8vec3 colour) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < side * side; ++i) {
        pixels.insert(pixels.end(), {colour.r, colour.g, colour.b});
        if (channels == 4) pixels.push_back(255);
    }
    return pixels;
}

std::vector<uint8_t> CubeFaceBytes(GLenum target, size_t size) {
    std::vector<uint8_t> bytes(size);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

std::vector<glm::vec3> CubeFaceColours(GLenum target, int level, int side) {
    std::vector<glm::vec3> texels(static_cast<size_t>(side) * static_cast<size_t>(side));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(target, level, GL_RGB, GL_FLOAT, texels.data());
    return texels;
}

// Face i of a cube with a pattern, top row first: a dim gradient of its own, a bright disc and a
// line one texel wide, so that too much or too little blur and a lobe in the wrong place all show.
std::vector<uint8_t> PatternFace(size_t face, int side) {
    std::vector<uint8_t> pixels;
    const float f = static_cast<float>(face);
    const float s = static_cast<float>(side);
    const glm::vec2 centre(s * (0.3f + 0.08f * f), s * (0.6f - 0.05f * f));
    const float radius = s / 16.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            glm::vec3 colour(0.1f + 0.3f * p.x / s, 0.1f + 0.3f * p.y / s, 0.05f + 0.06f * f);
            if (glm::length(p - centre) < radius) colour = glm::vec3(1.0f, 0.95f, 0.8f);
            if (x == side / 4 + static_cast<int>(face)) colour = glm::vec3(0.9f, 0.2f, 0.9f);
            for (int c = 0; c < 3; ++c) pixels.push_back(static_cast<uint8_t>(std::lround(colour[c] * 255.0f)));
        }
    }
    return pixels;
}

// Every level of every face of a cube map, [level][face in target order].
std::vector<std::array<std::vector<glm::vec3>, 6>> ReadChain(GLuint texture, int side) {
    std::vector<std::array<std::vector<glm::vec3>, 6>> chain;
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    for (int level = 0; (side >> level) >= 1; ++level) {
        auto& faces = chain.emplace_back();
        for (GLenum j = 0; j < 6; ++j) faces[j] = CubeFaceColours(GL_TEXTURE_CUBE_MAP_POSITIVE_X + j, level, side >> level);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return chain;
}

// How far one level lies from the reference over all faces and channels: the mean and the 99th
// percentile of the absolute differences, in units of the source's full scale.
struct LevelError {
    float mean = 0.0f;
    float p99 = 0.0f;
};

LevelError CompareLevel(const std::array<std::vector<glm::vec3>, 6>& result,
                        const std::array<std::vector<glm::vec3>, 6>& reference) {
    std::vector<float> differences;
    for (size_t j = 0; j < 6; ++j) {
        for (size_t t = 0; t < result[j].size(); ++t) {
            for (int c = 0; c < 3; ++c) differences.push_back(std::abs(result[j][t][c] - reference[j][t][c]));
        }
    }
    LevelError error;
    for (const float d : differences) error.mean += d;
    error.mean /= static_cast<float>(differences.size());
    const auto p99 = differences.begin() + static_cast<std::ptrdiff_t>(differences.size() * 99 / 100);
    std::nth_element(differences.begin(), p99, differences.end());
    error.p99 = *p99;
    return error;
}

class TextureCubeGlTest : public GlTest {
protected:
    // Six faces of one colour each named base + suffix + ".png".
    void WriteCube(const std::string& base, const Scheme& scheme, int side, int channels = 3) {
        for (size_t i = 0; i < 6; ++i) {
            _dir.Write(base + scheme[i] + ".png", EncodePng(side, side, channels, Uniform(side, channels, kFaceColours[i])));
        }
    }
    void CopyPrefilterShaders() {
        for (const char* file : {"texture_cube_mip_maps.vert", "texture_cube_mip_maps.frag"}) {
            const std::filesystem::path target = _dir.Path() / "data/util/texture" / file;
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::copy_file(std::filesystem::path(ZORVANE_SOURCE_DIR) / "data/util/texture" / file, target,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // The prefilter as it first was, 64 samples made per texel in the shader, drawn from the
    // source cube into a chain of its own: the measure for the engine's.
    GLuint ReferencePrefilter(GLuint source, int side, int levels) {
        ShaderProgram program(_dir.CopyFixture("texture/prefilter_reference.vert", "reference/prefilter.vert"),
                              _dir.CopyFixture("texture/prefilter_reference.frag", "reference/prefilter.frag"));
        reset_gl_state();
        glDisable(GL_DEPTH_TEST);
        GLuint filtered = 0;
        glGenTextures(1, &filtered);
        glBindTexture(GL_TEXTURE_CUBE_MAP, filtered);
        for (GLenum j = 0; j < 6; ++j) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + j, 0, GL_RGB16F, side, side, 0, GL_RGB, GL_FLOAT, nullptr);
        }
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        program.Bind();
        program.SetFloat("gamma", 1.0f);
        program.SetInt("environmentMap", 0);
        program.SetMat4("projection", glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 10.0f));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, source);
        for (int level = 0; (side >> level) >= 1; ++level) {
            glViewport(0, 0, side >> level, side >> level);
            program.SetFloat("roughness", static_cast<float>(level) / static_cast<float>(levels) * 0.85f);
            for (GLenum j = 0; j < 6; ++j) {
                program.SetMat4("view", glm::lookAtRH(glm::vec3(0.0f), kCubeFaceViews[j].direction, kCubeFaceViews[j].up));
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + j, filtered,
                                       level);
                draw_unit_cube();
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return filtered;
    }

    ScopedLooseAssets _assets;
    ScopedWorkDir _dir;
};

TEST_F(TextureCubeGlTest, TheFirstCompleteNamingSchemeIsLoadedAndUploadedFaceByFace) {
    for (const Scheme& scheme : kSchemes) WriteCube("sky/night_", scheme, 4);
    // Taking one file away from each winner in turn moves the choice down the list; a scheme of
    // five files is passed over.
    struct Step {
        size_t expected_scheme;
        const char* remove_after;
    };
    const Step steps[] = {{0, "posz"}, {1, "pz"}, {2, "down"}, {3, "bottom"}, {4, "front_0"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(kSchemes[step.expected_scheme][0]);
        TextureCube cube("sky/night_", "png", false);
        EXPECT_EQ(cube.basePath, "sky/night_");
        EXPECT_EQ(cube.extension, "png");
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(cube.faces[i].name, std::string("sky/night_") + kSchemes[step.expected_scheme][i] + ".png");
        }
        EXPECT_EQ(cube.width, 4);
        EXPECT_EQ(cube.height, 4);
        EXPECT_EQ(cube.bpp, 24);
        EXPECT_EQ(cube.format, static_cast<GLenum>(GL_RGB));
        EXPECT_EQ(cube.internalFormat, static_cast<GLenum>(GL_RGB8));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), cube.id);
        for (size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(CubeFaceBytes(kTargets[i], cube.faceData[i].size()), cube.faceData[i]);
            EXPECT_EQ(cube.faceData[i], Uniform(4, 3, kFaceColours[i]));
        }
        std::filesystem::remove(_dir.Path() / (std::string("sky/night_") + step.remove_after + ".png"));
    }
    try {
        TextureCube cube("sky/night_", "png", false);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not find cubemap files with path sky/night_[negx|left].png");
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureCubeGlTest, TheFlipFlagDecidesTheRowOrderOfTheFaceData) {
    struct Case {
        int channels;
        bool flip;
    };
    for (const Case& c : {Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, flip " << c.flip);
        // Pixels in file order, top row first.
        const std::vector<uint8_t> file_pixels = DistinctPixels(4, 4, c.channels);
        for (const char* suffix : kSchemes[1]) _dir.Write(std::string("rows_") + suffix + ".png", EncodePng(4, 4, c.channels, file_pixels));
        auto cube = std::make_shared<TextureCube>("rows_", "png", c.flip, true);
        EXPECT_TRUE(cube->secondFlag);
        EXPECT_EQ(cube->bpp, c.channels * 8);
        EXPECT_EQ(cube->internalFormat, static_cast<GLenum>(c.channels == 4 ? GL_RGBA8 : GL_RGB8));
        EXPECT_EQ(cube->GetMipCount(), 3);
        for (size_t i = 0; i < 6; ++i) {
            if (c.flip) {
                EXPECT_EQ(cube->faceData[i], file_pixels);
            } else {
                EXPECT_EQ(cube->faceData[i], cube->faces[i].imageData);
                EXPECT_NE(cube->faceData[i], file_pixels);
            }
        }
    }
}

TEST_F(TextureCubeGlTest, DisagreeingFacesAndASecondCreateEndTheRun) {
    struct Case {
        const char* label;
        int odd_face_side;
        int odd_face_channels;
    };
    for (const Case& c : {Case{"width", 8, 3}, Case{"bits per pixel", 16, 4}}) {
        SCOPED_TRACE(c.label);
        WriteCube("odd_", kSchemes[0], 16);
        _dir.Write("odd_posy.png",
                   EncodePng(c.odd_face_side, c.odd_face_side, c.odd_face_channels,
                             Uniform(c.odd_face_side, c.odd_face_channels, {1, 2, 3})));
        EXPECT_EXIT(
            {
                PrepareWitness();
                TextureCube cube("odd_", "png", false);
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, "Assert failed")));
    }
    WriteCube("good_", kSchemes[0], 4);
    EXPECT_EXIT(
        {
            PrepareWitness();
            TextureCube cube("good_", "png", false);
            cube.Create();
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex(kSource, "Attempt to create an already initialized texture!")));
}

TEST_F(TextureCubeGlTest, PrefilteringNeedsASquareCubeOfEvenSide) {
    CopyPrefilterShaders();
    WriteCube("three_", kSchemes[0], 3);
    for (const char* suffix : kSchemes[0]) _dir.Write(std::string("wide_") + suffix + ".png", EncodePng(4, 2, 3, DistinctPixels(4, 2, 3)));
    for (const char* base : {"three_", "wide_"}) {
        SCOPED_TRACE(base);
        EXPECT_EXIT(
            {
                PrepareWitness();
                TextureCube cube(base, "png", false);
                cube.GeneratePrefilteredMipmaps();
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kPrefilterSource, "Assert failed")));
    }
}

TEST_F(TextureCubeGlTest, PrefilteringMakesAFloatChainWhoseFirstLevelKeepsTheFaces) {
    CopyPrefilterShaders();
    WriteCube("colours_", kSchemes[0], 16, 4);
    TextureCube cube("colours_", "png", false);
    const GLuint source = cube.id;
    ASSERT_EQ(cube.GetMipCount(), 5);
    cube.GeneratePrefilteredMipmaps();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NE(cube.id, source);
    EXPECT_FALSE(glIsTexture(source));
    EXPECT_EQ(cube.GetMipCount(), 5);

    glBindTexture(GL_TEXTURE_CUBE_MAP, cube.id);
    GLint internal_format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal_format);
    EXPECT_EQ(internal_format, GL_RGB16F);
    for (int level = 0; level < 5; ++level) {
        GLint side = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, level, GL_TEXTURE_WIDTH, &side);
        EXPECT_EQ(side, 16 >> level) << "level " << level;
    }

    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(testing::Message() << "face " << i);
        const glm::vec3 colour = glm::vec3(kFaceColours[i]) / 255.0f;
        // Level 0 is the source itself, texel for texel.
        for (const glm::vec3& texel : CubeFaceColours(kTargets[i], 0, 16)) {
            ASSERT_NEAR(texel.r, colour.r, 1e-3f);
            ASSERT_NEAR(texel.g, colour.g, 1e-3f);
            ASSERT_NEAR(texel.b, colour.b, 1e-3f);
        }
        // A slightly rough level still shows the face at its centre...
        const std::vector<glm::vec3> level1 = CubeFaceColours(kTargets[i], 1, 8);
        const glm::vec3 centre = level1[4 * 8 + 4];
        EXPECT_LT(glm::length(centre - colour), 0.05f);
        // ...while the roughest mixes in the neighbouring faces.
        const glm::vec3 roughest = CubeFaceColours(kTargets[i], 4, 1)[0];
        EXPECT_GT(glm::length(roughest - colour), 0.1f);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_GE(roughest[channel], 0.0f);
            EXPECT_LE(roughest[channel], 1.0f + 1e-3f);
        }
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // The prefilter leaves its state behind; the tests after this one start from the defaults.
    glUseProgram(0);
    for (const GLenum cap : {GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_COLOR_MATERIAL, GL_LIGHT0, GL_NORMALIZE}) glDisable(cap);
    glViewport(0, 0, kWidth, kHeight);
}

TEST_F(TextureCubeGlTest, EachEnvironmentIsPrefilteredOnceAndShared) {
    CopyPrefilterShaders();
    for (const char* extension : {"png", "bmp"}) {
        for (size_t i = 0; i < 6; ++i) {
            const std::vector<uint8_t> pixels = DistinctPixels(8, 8, 3);
            _dir.Write(std::string("shared_") + kSchemes[0][i] + "." + extension,
                       std::string(extension) == "png" ? EncodePng(8, 8, 3, pixels) : EncodeBmp(8, 8, 3, pixels));
        }
    }
    const std::shared_ptr<TextureCube> first = get_prefiltered_cube("shared_", "png", true);
    ASSERT_NE(first, nullptr);
    const GLuint id = first->id;
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    GLint internal_format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 3, GL_TEXTURE_INTERNAL_FORMAT, &internal_format);
    EXPECT_EQ(internal_format, GL_RGB16F);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Any of the three parts of the key that differs names another environment.
    struct Case {
        const char* base;
        const char* extension;
        bool flip;
        bool same;
    };
    for (const Case& c : {Case{"shared_", "png", true, true}, Case{"shared_", "png", false, false},
                          Case{"shared_", "bmp", true, false}}) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.extension << " flip " << c.flip);
        const std::shared_ptr<TextureCube> again = get_prefiltered_cube(c.base, c.extension, c.flip);
        EXPECT_EQ(again == first, c.same);
        EXPECT_EQ(again->id == id, c.same);
        EXPECT_EQ(again->flip, c.flip);
        EXPECT_EQ(again->extension, c.extension);
    }
    EXPECT_EQ(first->id, id);
    EXPECT_TRUE(glIsTexture(id));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glUseProgram(0);
    for (const GLenum cap : {GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_COLOR_MATERIAL, GL_LIGHT0, GL_NORMALIZE}) glDisable(cap);
    glViewport(0, 0, kWidth, kHeight);
}

TEST_F(TextureCubeGlTest, PrefilteredLevelsMatchTheSixtyFourSampleReference) {
    // Bounds per level, in units of full scale over every texel and channel of the six faces.
    // The reference is itself an estimate: against one of 1024 samples per texel it is off by a
    // mean of 0.001 to 0.004 and a 99th percentile of 0.005 to 0.009 on this pattern and on the
    // show's sky. The engine takes fewer samples at low roughness and stays within about twice
    // that of the 1024-sample estimate; from the reference it lies at most a mean of 0.0031 and a
    // 99th percentile of 0.026 away (the worst texels sit on the disc's rim and the thin line,
    // where a lobe a few texels wide straddles a hard edge). Each of these faults crosses a bound:
    // roughness a fifth too high or too low, the next level's roughness, every sample one source
    // level coarser, samples not weighted by their angle, a quarter of the samples.
    constexpr float kMeanBound = 0.005f;
    constexpr float kP99Bound = 0.035f;
    CopyPrefilterShaders();
    for (const int side : {64, 256}) {
        SCOPED_TRACE(testing::Message() << side << " x " << side);
        const std::string base = "pattern" + std::to_string(side) + "_";
        for (size_t i = 0; i < 6; ++i) _dir.Write(base + kSchemes[0][i] + ".png", EncodePng(side, side, 3, PatternFace(i, side)));
        TextureCube cube(base, "png", false);
        const GLuint reference_texture = ReferencePrefilter(cube.id, side, cube.GetMipCount());
        const auto reference = ReadChain(reference_texture, side);
        glDeleteTextures(1, &reference_texture);
        cube.GeneratePrefilteredMipmaps();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const auto result = ReadChain(cube.id, side);
        ASSERT_EQ(result.size(), reference.size());
        for (size_t level = 0; level < result.size(); ++level) {
            const LevelError error = CompareLevel(result[level], reference[level]);
            EXPECT_LT(error.mean, kMeanBound) << "level " << level;
            EXPECT_LT(error.p99, kP99Bound) << "level " << level;
        }
    }
    glUseProgram(0);
    for (const GLenum cap : {GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_COLOR_MATERIAL, GL_LIGHT0, GL_NORMALIZE}) glDisable(cap);
    glViewport(0, 0, kWidth, kHeight);
}

}  // namespace
