/*
 * Exercises EasyDrawCustom, which takes float streams for vertex attribute locations, each with a
 * component count, a float count and a divisor, plus optional indices, and builds a vertex array
 * from them on Draw. Streams with divisor 0 set the vertex count and per-instance streams set the
 * instance count; both are read back after drawing, along with IsDirty, which tells whether the
 * next Draw must rebuild the layout. The tests draw into a 64 by 64 target with small shaders and
 * check both the pixels and the vertex array's state through GL queries. Misuse ends the process,
 * which the last test checks in child processes.
 */
#include "util/easydraw/easydrawcustom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/message_box_recorder.h"
#include "support/render_target.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

using ::testing::ContainsRegex;

constexpr int kSize = 64;
// This is the source path that the fatal messages must name.
constexpr const char* kSource = "src/util/easydraw/easydrawcustom.cpp";

// A square of half size 0.1 around the origin, as a GL_QUADS stream of two-float corners.
const std::vector<float> kSquare = {-0.1f, -0.1f, 0.1f, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f};

// Instance i sits at x = -0.8 + 0.4 i on the middle row, in the colour of its instance stream.
std::shared_ptr<ShaderConstructor> InstancedColour() {
    auto c = std::make_shared<ShaderConstructor>("InstancedColour", 420);
    c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribPosition}) in vec2 Position;");
    c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribInstancedBaseColor}) in vec4 InstanceColor;");
    c->AddPiece(VertexGlobals, 1, "out vec4 ColorFrag;");
    // Instance i is shifted by -0.8 + 0.4 i, from -0.8 for instance 0 to 0.8 for instance 4, so
    // five squares of width 0.2 fit across without touching.
    c->AddPiece(VertexBody, 1,
                "\tColorFrag = InstanceColor;\n"
                "\tgl_Position = vec4(Position + vec2(-0.8 + 0.4 * float(gl_InstanceID), 0.0), 0.0, 1.0);");
    c->AddPiece(FragmentGlobals, 1, "in vec4 ColorFrag;\nout vec4 FragColor;");
    c->AddPiece(FragmentBody, 1, "\tFragColor = ColorFrag;");
    return c;
}

// White, placed by a per-instance matrix.
std::shared_ptr<ShaderConstructor> MatrixPlaced() {
    auto c = std::make_shared<ShaderConstructor>("MatrixPlaced", 420);
    c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribPosition}) in vec2 Position;");
    // A mat4 input takes four consecutive locations starting at VertexAttribMatrix, one for each
    // column.
    c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribMatrix}) in mat4 InstanceMatrix;");
    c->AddPiece(VertexBody, 1, "\tgl_Position = InstanceMatrix * vec4(Position, 0.0, 1.0);");
    c->AddPiece(FragmentGlobals, 1, "out vec4 FragColor;");
    c->AddPiece(FragmentBody, 1, "\tFragColor = vec4(1.0);");
    return c;
}

// Colour from the texture coordinate stream, positions in clip space.
std::shared_ptr<ShaderConstructor> TexCoordColour() {
    auto c = std::make_shared<ShaderConstructor>("StreamTexCoord", 420);
    c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribPosition}) in vec3 Position;");
    c->AddPiece(VertexGlobals, 1, "layout (location = {VertexAttribTexCoord1}) in vec2 TexCoord;");
    c->AddPiece(VertexGlobals, 1, "out vec2 TexCoordFrag;");
    c->AddPiece(VertexBody, 1, "\tTexCoordFrag = TexCoord;\n\tgl_Position = vec4(Position, 1.0);");
    c->AddPiece(FragmentGlobals, 1, "in vec2 TexCoordFrag;\nout vec4 FragColor;");
    c->AddPiece(FragmentBody, 1, "\tFragColor = vec4(TexCoordFrag, 0.0, 1.0);");
    return c;
}

// The pixel at the centre of instance i's square.
glm::ivec2 InstanceCentre(int i) {
    // For i = 0, x = -0.8 maps to 0.2 × 0.5 × 64 = 6.4, truncated to pixel 6; for i = 2, x = 0
    // maps to pixel 32.
    const float x = -0.8f + 0.4f * static_cast<float>(i);
    return {static_cast<int>((x + 1.0f) * 0.5f * kSize), kSize / 2};
}

void PrepareWitness() {
    // Both go to standard error, the stream that EXPECT_EXIT matches against.
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

class EasyDrawCustomGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        _target.Bind();
        Clear();
    }

    // Clearing to transparent black means any pixel that no square covers reads back as zero.
    static void Clear() {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static glm::u8vec4 At(const glm::ivec2& p) { return ReadPixel(p.x, p.y); }

    RenderTarget _target{kSize, kSize};
};

TEST_F(EasyDrawCustomGlTest, PerVertexStreamsAgreeOnTheVertexCount) {
    ShaderProgram program(TexCoordColour());
    program.Bind();
    // A triangle over the lower left half of the viewport; red grows to the right.
    const std::vector<float> positions = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
    // Only the second vertex, at the lower right corner, has texture coordinate x = 1, so red
    // rises toward it.
    const std::vector<float> texcoords = {0, 0, 1, 0, 0, 0};
    EasyDrawCustom draw;
    draw.SetAttribute(VertexAttribPosition, 3, 9, positions.data(), 0);
    draw.SetAttribute(VertexAttribTexCoord1, 2, 6, texcoords.data(), 0);
    // Setting streams marks the layout for rebuilding; Draw rebuilds it and clears the mark.
    EXPECT_TRUE(draw.IsDirty());
    draw.Draw(GL_TRIANGLES);
    EXPECT_EQ(draw.GetVertexCount(), 3u);
    // No stream has a divisor, so no instances are counted.
    EXPECT_EQ(draw.GetInstanceCount(), 0u);
    EXPECT_FALSE(draw.IsDirty());
    // Pixel (60, 1) lies near the lower right corner, where red is close to full.
    EXPECT_GT(ReadPixel(kSize - 4, 1).r, 200);
    // The top right pixel lies outside the triangle.
    EXPECT_EQ(ReadPixel(kSize - 1, kSize - 1), glm::u8vec4(0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EasyDrawCustomGlTest, TwentyFloatsOfFourComponentColourDrawFiveInstances) {
    ShaderProgram program(InstancedColour());
    program.Bind();
    std::vector<float> colours;
    // Instance i gets red 0.2 (i + 1), which is 0.2 for the first instance and 1.0 for the fifth.
    for (int i = 0; i < 5; ++i) colours.insert(colours.end(), {0.2f * static_cast<float>(i + 1), 0.0f, 1.0f, 1.0f});
    EasyDrawCustom draw;
    draw.SetAttribute(VertexAttribPosition, 2, 8, kSquare.data(), 0);
    // 20 floats of 4 components with divisor 1 make 5 instances.
    draw.SetAttribute(VertexAttribInstancedBaseColor, 4, 20, colours.data(), 1);
    // The caller's floats are copied at upload.
    colours.assign(colours.size(), 0.0f);
    draw.Draw(GL_QUADS);
    // 8 floats of 2 components are the square's 4 corners.
    EXPECT_EQ(draw.GetVertexCount(), 4u);
    EXPECT_EQ(draw.GetInstanceCount(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(PixelNear(At(InstanceCentre(i)), {0.2f * static_cast<float>(i + 1), 0.0f, 1.0f, 1.0f})) << i;
    }

    // Four floats make one instance, drawn with the plain call: only the first square appears.
    Clear();
    const std::vector<float> one = {1.0f, 1.0f, 0.0f, 1.0f};
    draw.SetAttribute(VertexAttribInstancedBaseColor, 4, 4, one.data(), 1);
    draw.Draw(GL_QUADS);
    EXPECT_EQ(draw.GetInstanceCount(), 1u);
    // The first instance is yellow, taken from the new one-instance stream.
    EXPECT_EQ(At(InstanceCentre(0)), glm::u8vec4(255, 255, 0, 255));
    EXPECT_EQ(At(InstanceCentre(1)), glm::u8vec4(0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EasyDrawCustomGlTest, ADivisorSaysHowOftenToAdvanceNotHowFar) {
    ShaderProgram program(InstancedColour());
    program.Bind();
    // Three colours, each for two instances: instance 2 takes the second colour.
    const std::vector<float> colours = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1};
    EasyDrawCustom draw;
    draw.SetAttribute(VertexAttribPosition, 2, 8, kSquare.data(), 0);
    // 12 floats of 4 components make 3 colours; with divisor 2 they could serve 6 instances.
    draw.SetAttribute(VertexAttribInstancedBaseColor, 4, 12, colours.data(), 2);
    draw.Draw(GL_QUADS);
    // The instance count equals the number of colours and is not multiplied by the divisor, so
    // only instances 0 to 2 are drawn.
    EXPECT_EQ(draw.GetInstanceCount(), 3u);
    EXPECT_EQ(At(InstanceCentre(0)), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(At(InstanceCentre(1)), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(At(InstanceCentre(2)), glm::u8vec4(0, 255, 0, 255));
    glBindVertexArray(draw.GetVao());
    GLint stride = 0;
    // The stride stays 16 bytes, 4 floats of 4 bytes each, whatever the divisor.
    glGetVertexAttribiv(VertexAttribInstancedBaseColor, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glBindVertexArray(0);
    EXPECT_EQ(stride, 16);
}

TEST_F(EasyDrawCustomGlTest, AMatrixStreamCoversFourLocationsWithAStrideOf64) {
    ShaderProgram program(MatrixPlaced());
    program.Bind();
    std::vector<float> matrices;
    for (const float x : {-0.5f, 0.5f}) {
        // The matrices are translations to (-0.5, 0.5) and (0.5, 0.5), 16 floats each in glm's
        // column-major order.
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.5f, 0.0f));
        matrices.insert(matrices.end(), glm::value_ptr(m), glm::value_ptr(m) + 16);
    }
    EasyDrawCustom draw;
    draw.SetAttribute(VertexAttribPosition, 2, 8, kSquare.data(), 0);
    // 32 floats make two 16-float matrices, so two instances are drawn.
    draw.SetMat4Attribute(VertexAttribMatrix, 32, matrices.data());
    draw.Draw(GL_QUADS);
    EXPECT_EQ(draw.GetInstanceCount(), 2u);
    // x = -0.5 maps to pixel 16 and y = 0.5 to pixel 48, the centre of the first square.
    EXPECT_EQ(ReadPixel(kSize / 4, kSize * 3 / 4), glm::u8vec4(255));
    EXPECT_EQ(ReadPixel(kSize * 3 / 4, kSize * 3 / 4), glm::u8vec4(255));
    // The middle of the target lies between the two squares.
    EXPECT_EQ(ReadPixel(kSize / 2, kSize / 2), glm::u8vec4(0));

    glBindVertexArray(draw.GetVao());
    // Each column has its own location with the whole matrix as its stride (16 floats × 4 = 64
    // bytes), an offset that grows by 16 bytes per column, and divisor 1.
    for (GLuint location = VertexAttribMatrix; location < VertexAttribMatrix + 4; ++location) {
        SCOPED_TRACE(location);
        GLint enabled = 0;
        GLint stride = 0;
        GLint divisor = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(stride, 64);
        EXPECT_EQ(divisor, 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(offset), (location - VertexAttribMatrix) * 16u);
    }
    GLint enabled = 0;
    // The location after the fourth column must stay disabled.
    glGetVertexAttribiv(VertexAttribMatrix + 4, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
    glBindVertexArray(0);
}

TEST_F(EasyDrawCustomGlTest, IndicesPickVerticesAndNeedAPerVertexStream) {
    ShaderProgram program(InstancedColour());
    program.Bind();
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<float> colours = {1, 1, 1, 1, 0, 0, 1, 1};
    // This object has indices and an instance stream but no per-vertex stream, so its vertex count
    // stays 0 and nothing is drawn.
    EasyDrawCustom empty;
    empty.SetIndices(6, indices.data());
    empty.SetAttribute(VertexAttribInstancedBaseColor, 4, 8, colours.data(), 1);
    empty.Draw(GL_TRIANGLES);
    EXPECT_EQ(empty.GetVertexCount(), 0u);
    EXPECT_EQ(At(InstanceCentre(0)), glm::u8vec4(0));

    EasyDrawCustom draw;
    draw.SetAttribute(VertexAttribPosition, 2, 8, kSquare.data(), 0);
    // 8 floats make two instances, white and then blue.
    draw.SetAttribute(VertexAttribInstancedBaseColor, 4, 8, colours.data(), 1);
    // Indices 0, 1, 2 and 0, 2, 3 split the square's four corners into two triangles.
    draw.SetIndices(6, indices.data());
    draw.Draw(GL_TRIANGLES);
    EXPECT_EQ(draw.GetInstanceCount(), 2u);
    EXPECT_EQ(At(InstanceCentre(0)), glm::u8vec4(255));
    EXPECT_EQ(At(InstanceCentre(1)), glm::u8vec4(0, 0, 255, 255));
    // Only the first triangle: half the square.
    Clear();
    // The first three indices cover the corners (-0.1, -0.1), (0.1, -0.1) and (0.1, 0.1), the half
    // below the diagonal, so a pixel right of and below the centre is lit and one left of and
    // above it is not.
    draw.SetIndices(3, indices.data());
    draw.Draw(GL_TRIANGLES);
    const glm::ivec2 centre = InstanceCentre(0);
    EXPECT_EQ(ReadPixel(centre.x + 2, centre.y - 2), glm::u8vec4(255));
    EXPECT_EQ(ReadPixel(centre.x - 2, centre.y + 2), glm::u8vec4(0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EasyDrawCustomGlTest, SameSizeUploadsKeepTheLayoutAndShapeChangesRebuildIt) {
    ShaderProgram program(InstancedColour());
    program.Bind();
    const std::vector<float> red = {1, 0, 0, 1};
    const std::vector<float> green = {0, 1, 0, 1};
    EasyDrawCustom draw;
    draw.SetAttribute(VertexAttribPosition, 2, 8, kSquare.data(), 0);
    draw.SetAttribute(VertexAttribInstancedBaseColor, 4, 4, red.data(), 1);
    draw.Draw(GL_QUADS);
    // The component count, float count and divisor are unchanged, so only the data is replaced and
    // the layout stays valid.
    draw.SetAttribute(VertexAttribInstancedBaseColor, 4, 4, green.data(), 1);
    EXPECT_FALSE(draw.IsDirty());
    draw.Draw(GL_QUADS);
    EXPECT_EQ(At(InstanceCentre(0)), glm::u8vec4(0, 255, 0, 255));

    // Eight floats as four corners of two components, then as two of four: the count stays, the
    // vertex count does not.
    draw.SetAttribute(VertexAttribPosition, 4, 8, kSquare.data(), 0);
    EXPECT_TRUE(draw.IsDirty());
    draw.Draw(GL_POINTS);
    EXPECT_EQ(draw.GetVertexCount(), 2u);
}

// One misuse case: a label for the trace, the calls made on a fresh object, and the text the fatal
// message must contain.
struct FatalCase {
    const char* label;
    std::function<void(EasyDrawCustom&)> run;
    std::string message;
};

TEST_F(EasyDrawCustomGlTest, MisuseEndsTheRunWithAClearMessage) {
    GLint max_attribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &max_attribs);
    // The cases at the driver's limit need that limit to lie within kSlots, so the test stops here
    // if it does not.
    ASSERT_LE(max_attribs, EasyDrawCustom::kSlots);
    // Being static, the vector can be used by the lambdas, which do not capture it.
    static const std::vector<float> floats(64, 0.5f);
    // A single location at GL_MAX_VERTEX_ATTRIBS is one past the last valid location, and a matrix
    // starting at the limit minus 3 needs locations up to the limit itself. Slot 32, a negative
    // slot, component counts outside 1 to 4, and float counts that are not whole elements (8
    // floats of 3 components, 20 floats for a 16-float matrix) each end in an assertion.
    const std::vector<FatalCase> cases = {
        {"count mismatch",
         [](EasyDrawCustom& d) {
             // 9 floats of 3 components are 3 vertices and 8 floats of 2 are 4, so Draw reports
             // the mismatch.
             d.SetAttribute(VertexAttribPosition, 3, 9, floats.data(), 0);
             d.SetAttribute(VertexAttribTexCoord1, 2, 8, floats.data(), 0);
             d.Draw(GL_TRIANGLES);
         },
         "Count 3 does not match att.count 8 / att.stride 2"},
        {"instance mismatch",
         [](EasyDrawCustom& d) {
             d.SetAttribute(VertexAttribPosition, 2, 8, floats.data(), 0);
             // 20 floats are 5 instances and 16 floats are 4, so the two instance streams
             // disagree.
             d.SetAttribute(VertexAttribInstancedBaseColor, 4, 20, floats.data(), 1);
             d.SetAttribute(VertexAttribInstancedEmissionColor, 4, 16, floats.data(), 1);
             d.Draw(GL_QUADS);
         },
         "Assert failed"},
        {"slot at the driver's limit",
         [max_attribs](EasyDrawCustom& d) { d.SetAttribute(max_attribs, 1, 4, floats.data(), 0); },
         "Vertex attribute slot " + std::to_string(max_attribs) + " needs locations " + std::to_string(max_attribs) +
             " to " + std::to_string(max_attribs) + ", but GL_MAX_VERTEX_ATTRIBS is " + std::to_string(max_attribs)},
        {"matrix past the driver's limit",
         [max_attribs](EasyDrawCustom& d) { d.SetMat4Attribute(max_attribs - 3, 16, floats.data()); },
         "Vertex attribute slot " + std::to_string(max_attribs - 3) + " needs locations " +
             std::to_string(max_attribs - 3) + " to " + std::to_string(max_attribs) +
             ", but GL_MAX_VERTEX_ATTRIBS is " + std::to_string(max_attribs)},
        {"slot 32", [](EasyDrawCustom& d) { d.SetAttribute(32, 1, 4, floats.data(), 0); }, "Assert failed"},
        {"negative slot", [](EasyDrawCustom& d) { d.SetMat4Attribute(-1, 16, floats.data()); }, "Assert failed"},
        {"zero components", [](EasyDrawCustom& d) { d.SetAttribute(0, 0, 4, floats.data(), 0); }, "Assert failed"},
        {"five components", [](EasyDrawCustom& d) { d.SetAttribute(0, 5, 10, floats.data(), 0); }, "Assert failed"},
        {"count not whole elements", [](EasyDrawCustom& d) { d.SetAttribute(0, 3, 8, floats.data(), 0); },
         "Assert failed"},
        {"matrix count not whole", [](EasyDrawCustom& d) { d.SetMat4Attribute(8, 20, floats.data()); },
         "Assert failed"},
    };
    // Each case runs in a child process with a new object, so no state from one case can reach
    // another.
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EXIT(
            {
                PrepareWitness();
                EasyDrawCustom draw;
                c.run(draw);
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, c.message)));
    }
}

}  // namespace
