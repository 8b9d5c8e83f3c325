/*
 * Checks Mesh on its own: its default state, AddPrimitive appending an index and a shared
 * primitive to two parallel lists, the fatal exit on a repeated index or primitive, and Draw's
 * size check and enabled switch. Death tests run the failing call in a child process through
 * EXPECT_EXIT. Inside that child, stdout goes to stderr and message boxes are reported there, so
 * the regex FatalMessageRegex builds from a source path and message text can match what the dying
 * process printed.
 */
#include "objects3d/mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "objects3d/primitive.h"
#include "objects3d/render_context.h"
#include "quellsystem/quellsystem.h"
#include "util/camera/camera.h"
#include "objects3d/shader_pieces_workdir.h"
#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAre;

// Source file that AddPrimitive's fatal messages must name.
constexpr const char* kSource = "src/objects3d/mesh.cpp";

TEST(MeshTest, AFreshMeshIsEnabledAndEmpty) {
    const Mesh mesh;
    EXPECT_TRUE(mesh.enabled);
    EXPECT_TRUE(mesh.name.empty());
    EXPECT_TRUE(mesh.primitive_indices.empty());
    EXPECT_TRUE(mesh.primitives.empty());
}

TEST(MeshTest, AddPrimitiveKeepsBothListsInStepInCallOrder) {
    Mesh mesh;
    const auto a = std::make_shared<Primitive>();
    const auto b = std::make_shared<Primitive>();
    const auto c = std::make_shared<Primitive>();
    mesh.AddPrimitive(7, a);
    mesh.AddPrimitive(0, b);
    mesh.AddPrimitive(3, c);
    // Indices keep call order and are not sorted: added as 7, 0, 3, they stay 7, 0, 3.
    EXPECT_THAT(mesh.primitive_indices, ElementsAre(7u, 0u, 3u));
    EXPECT_THAT(mesh.primitives, ElementsAre(a, b, c));
    // The mesh shares the primitives with whoever made them.
    EXPECT_EQ(a.use_count(), 2);
}

TEST(MeshDeathTest, AnIndexOrAPrimitiveAlreadyInTheMeshEndsTheRun) {
    const struct {
        const char* what;
        uint32_t second_index;
        bool same_primitive;
        const char* message;
    } cases[] = {
        {"same index, other primitive", 4, false, "Tried to add already existing primitive index 4 to Mesh Hull"},
        {"same primitive, other index", 5, true, "Tried to add already existing primitive to Mesh Hull"},
        // The index is looked at first.
        {"same index and primitive", 4, true, "Tried to add already existing primitive index 4 to Mesh Hull"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh;
        mesh.name = "Hull";
        // Index 9 is added before index 4, so the repeat of 4 is found even though it is not the
        // first entry.
        mesh.AddPrimitive(9, std::make_shared<Primitive>());
        const auto first = std::make_shared<Primitive>();
        mesh.AddPrimitive(4, first);
        // In the same-primitive cases, second points at the object already in the mesh; otherwise
        // it is a fresh primitive.
        const auto second = c.same_primitive ? first : std::make_shared<Primitive>();
        // The redirects run inside the child, so only the dying process's output is matched.
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                mesh.AddPrimitive(c.second_index, second);
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, c.message)));
    }
}

// Both checks come before any drawing, so no GL context is needed to see them.
TEST(MeshDrawDeathTest, ListsOfUnequalLengthEndTheRunEvenWhenDisabled) {
    Mesh mesh;
    // The mesh is disabled and has one index against no primitives, yet the size check still
    // fires.
    mesh.enabled = false;
    mesh.primitive_indices.push_back(0);
    CreateRunSettings(9, 0);
    const ShaderPiecesWorkDir pieces;
    RenderContext context;
    const Camera camera;
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            mesh.Draw(context, RenderContextDrawMode::Normal, {}, camera, {});
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex("src/objects3d/mesh_draw.cpp", "Primitive indexes size doesn't match primitives size")));
}

TEST(MeshDrawTest, DisabledMeshDrawsNothing) {
    Mesh mesh;
    mesh.enabled = false;
    // A primitive without material would end the run if it were drawn.
    mesh.AddPrimitive(0, std::make_shared<Primitive>());
    CreateRunSettings(9, 0);
    const ShaderPiecesWorkDir pieces;
    RenderContext context;
    const Camera camera;
    // The material-less primitive is never reached, because Draw returns without ending the run.
    mesh.Draw(context, RenderContextDrawMode::Normal, {}, camera, {});
    SUCCEED();
}

}  // namespace
