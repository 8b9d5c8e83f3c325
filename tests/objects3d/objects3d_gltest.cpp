/*
 * Exercises the 3D container against a real GL context from Objects3DGlTest: the static resources
 * all containers share, sky and model loading, the node, mesh and material adders, bounding boxes
 * and world matrices, instancing, hiding, lighting, shadows, glow, overlays, depth of field,
 * reshaping and the fatal messages. Most tests build a scene with MakeScene and AddShape, draw it
 * with the fixture's Draw, then compare channel sums of pixels found through PixelOf against
 * thresholds, or compare whole windows read back. Others read back buffers the drawable uploaded.
 * The static switches SetDrawHiddenNodes and SetRehearsalCut are set back before their tests end,
 * because they outlive each container.
 */
#include "objects3d/objects3d.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/objects3d_gl_fixture.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/texture/texture.h"
#include "util/texture/texture_cube.h"

namespace {

using ::testing::ContainsRegex;

// Source files that the container's fatal messages and its drawing's fatal messages must name.
constexpr const char* kSource = "src/objects3d/objects3d.cpp";
constexpr const char* kDrawSource = "src/objects3d/objects3d_draw.cpp";

glm::mat4 Translate(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }

// The cube spans -0.5 to 0.5 on each axis: moved up by 2, it bounds y from 1.5 to 2.5. It is drawn
// unindexed, with 36 indices from 0 to 35.
std::shared_ptr<Primitive> Cube() { return create_cube(glm::vec2(0.0f), glm::vec2(1.0f)); }

// Called first inside each death statement, so the child's stdout and message boxes land on
// stderr, where ContainsRegex looks.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

// The floats of a buffer the primitive's drawable uploaded.
std::vector<float> SlotData(const Primitive& primitive, int slot) {
    const auto& s = primitive.drawable.GetSlot(slot);
    // The slot's count is taken as its number of floats. The buffer is unbound afterwards so later
    // drawing finds no stray binding.
    std::vector<float> data(s.count);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return data;
}

TEST_F(Objects3DGlTest, SharedResourcesAreMadeOnceAndGoWithTheLastContainer) {
    // Counting starts from zero, so no container may outlive an earlier test.
    ASSERT_EQ(Objects3D::GetInstanceCount(), 0);
    auto first = std::make_unique<Objects3D>();
    // Weak pointers let the test watch the shared resources expire without keeping them alive
    // itself.
    const std::weak_ptr<Texture> lut = Objects3D::GetBrdfLut();
    const std::weak_ptr<TextureCube> diffuse = Objects3D::GetDiffuseEnvironment();
    ShaderProgram* glow = Objects3D::GetGlowProgram();
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(Objects3D::GetDofProgram(), nullptr);
    ASSERT_NE(Objects3D::GetColorProgram(), nullptr);
    EXPECT_GT(Objects3D::GetSpecularEnvironment()->GetMipCount(), 1);
    EXPECT_NE(Objects3D::GetSkyBoxCube(), Objects3D::GetSpecularEnvironment());
    EXPECT_EQ(Objects3D::GetDiffuseEnvironment()->width, 32);

    // A second container reuses what the first made: the same glow program and the same textures
    // in its render context.
    auto second = std::make_unique<Objects3D>();
    EXPECT_EQ(Objects3D::GetInstanceCount(), 2);
    EXPECT_EQ(Objects3D::GetGlowProgram(), glow);
    EXPECT_EQ(second->_render_context._brdf_lut, lut.lock());
    EXPECT_EQ(second->_render_context._diffuse_env, diffuse.lock());
    EXPECT_EQ(first->_render_context._specular_env, second->_render_context._specular_env);

    first.reset();
    // The second container still holds the shared resources.
    EXPECT_FALSE(lut.expired());
    second.reset();
    EXPECT_EQ(Objects3D::GetInstanceCount(), 0);
    EXPECT_TRUE(lut.expired());
    EXPECT_TRUE(diffuse.expired());
    EXPECT_EQ(Objects3D::GetGlowProgram(), nullptr);

    // After a full release, a new container makes the resources again.
    Objects3D third;
    EXPECT_NE(Objects3D::GetBrdfLut(), nullptr);
    EXPECT_EQ(third._render_context._brdf_lut, Objects3D::GetBrdfLut());
}

TEST_F(Objects3DGlTest, LoadSkyBoxReusesAnEnvironmentAlreadyPrefiltered) {
    const std::string show_sky = "data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_";
    for (const char* suffix : {"negx", "posx", "negy", "posy", "negz", "posz"}) {
        // Writes six 8 by 8 three-channel faces, one per suffix, under a prefix of their own.
        _dir.Write(std::string("sky/small_") + suffix + ".png", EncodePng(8, 8, 3, DistinctPixels(8, 8, 3)));
    }
    std::weak_ptr<TextureCube> show_cube;
    std::weak_ptr<TextureCube> small_cube;
    GLuint show_id = 0;
    {
        // Both containers die at the end of this block.
        Objects3D first;
        Objects3D second;
        // The image light the containers share is the show's sky, prefiltered already.
        first.LoadSkyBox(show_sky, "png", glm::vec3(0.0f), 10.0f);
        EXPECT_TRUE(first._skybox_on);
        show_cube = first._render_context._specular_env;
        ASSERT_FALSE(show_cube.expired());
        show_id = show_cube.lock()->id;
        EXPECT_EQ(show_cube.lock().get(), Objects3D::GetSpecularEnvironment().get());
        EXPECT_EQ(first._render_context._skybox_cube.get(), show_cube.lock().get());

        // A different prefix yields a different prefiltered cube.
        second.LoadSkyBox("sky/small_", "png", glm::vec3(0.0f), 10.0f);
        small_cube = second._render_context._specular_env;
        ASSERT_FALSE(small_cube.expired());
        EXPECT_NE(small_cube.lock().get(), show_cube.lock().get());
        // Loading a prefix that another container already loaded hands back that same cube.
        first.LoadSkyBox("sky/small_", "png", glm::vec3(0.0f), 10.0f);
        EXPECT_EQ(first._render_context._specular_env.get(), small_cube.lock().get());
        EXPECT_EQ(second._render_context._skybox_cube.get(), small_cube.lock().get());
    }
    // With every container gone the prefiltered cubes stay for the run, their cube maps alive.
    ASSERT_EQ(Objects3D::GetInstanceCount(), 0);
    // The prefiltered cubes outlive every container, and the GL texture id stays a live texture.
    ASSERT_FALSE(show_cube.expired());
    ASSERT_FALSE(small_cube.expired());
    EXPECT_TRUE(glIsTexture(show_id));
    EXPECT_EQ(show_cube.lock()->id, show_id);
    Objects3D third;
    // A new container starts from the show's environment again, not from the one loaded last.
    EXPECT_EQ(third._render_context._specular_env.get(), show_cube.lock().get());
    third.LoadSkyBox("sky/small_", "png", glm::vec3(0.0f), 10.0f);
    EXPECT_EQ(third._render_context._specular_env.get(), small_cube.lock().get());
    // Reuse and release must leave no GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Objects3DGlTest, NewContainerHasItsInitialFields) {
    Objects3D scene;
    // The unit quad projection maps 0..1 onto -1..1: corner (1,1) stays (1,1) and (0,0) goes to
    // (-1,-1).
    EXPECT_EQ(scene._unit_quad_projection * glm::vec4(1.0f, 1.0f, 0.0f, 1.0f), glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(scene._unit_quad_projection * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f));
    // Width and aspect stay -1 until Reshape is called.
    EXPECT_EQ(scene._width, -1);
    EXPECT_FLOAT_EQ(scene._aspect, -1.0f);
    EXPECT_TRUE(scene._lighting);
    EXPECT_FALSE(scene._shadows || scene._glow || scene._light_gizmos || scene._bounding_boxes || scene._skybox_on);
    EXPECT_EQ(scene._glow_samples, 35);
    EXPECT_EQ(scene._content.default_material_index, -1);
}

TEST_F(Objects3DGlTest, LoadRefusesOtherExtensionsWithTheExactText) {
    Objects3D scene;
    struct Case {
        std::string file;
        std::string message;
    };
    // The extension check is case-sensitive, so .GLB is refused. A dot only in the folder name, as
    // in models.d/noext, gives an empty extension, hence the two spaces in that message.
    for (const Case& c : {Case{"data/models/x.GLB", "Fail during Objects3D::Load: 3D scene of format .GLB not supported, "
                                                    "only .gltf/.glb supported right now"},
                          Case{"data/models/x.obj", "Fail during Objects3D::Load: 3D scene of format .obj not supported, "
                                                    "only .gltf/.glb supported right now"},
                          Case{"data/models.d/noext", "Fail during Objects3D::Load: 3D scene of format  not supported, "
                                                      "only .gltf/.glb supported right now"}}) {
        try {
            scene.Load(c.file, false);
            // Reached only when Load returns instead of throwing.
            ADD_FAILURE() << c.file;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The instanced models of the cube scenes: the root's one child holds the one mesh, so the root's
// transforms place whole copies and the root's material is the one the scenes recolour.
TEST_F(Objects3DGlTest, LoadsTheInstancedModelsAndBoundsThem) {
    struct Case {
        const char* file;
        const char* material;
        float half_side;
    };
    for (const Case& c : {Case{"data/models/quelmark/cube_flat/cube_flat.glb", "Material", 1.0f},
                          Case{"data/models/quelmark/beveled_cube/beveled_cube.glb", "Material", 1.0f},
                          Case{"data/models/quelmark/sphere/sphere.glb", "Ball", 0.25f}}) {
        SCOPED_TRACE(c.file);
        // The constructor that takes a path loads the file.
        Objects3D scene(c.file);
        // The root plus the one child that holds the mesh.
        ASSERT_EQ(scene._content.nodes.size(), 2u);
        auto root = scene.GetRootNode();
        EXPECT_EQ(root->children, std::vector<uint32_t>{1});
        EXPECT_EQ(scene.GetNodeByIndex(1)->meshes.size(), 1u);
        EXPECT_EQ(root->transforms, std::vector<glm::mat4>{glm::mat4(1.0f)});
        ASSERT_NE(scene.GetNodeMaterial(root), nullptr);
        EXPECT_EQ(scene.GetNodeMaterial(root)->name, c.material);
        // The root's material is the very object registered under its name.
        EXPECT_EQ(scene.GetNodeMaterial(root), scene.GetMaterial(c.material));
        glm::vec3 min, max;
        // An empty name bounds the whole scene. half_side is 1 for the two cubes and 0.25 for the
        // ball.
        ASSERT_TRUE(scene.GetBoundingBox("", min, max));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(min[axis], -c.half_side, 1e-5f);
            EXPECT_NEAR(max[axis], c.half_side, 1e-5f);
        }
        // Loading uploads everything reachable.
        for (const auto& mesh : scene._content.meshes) {
            // Every primitive's vertex_data_changed flag must be cleared.
            for (const auto& primitive : mesh->primitives) EXPECT_FALSE(primitive->vertex_data_changed);
        }
    }
}

TEST_F(Objects3DGlTest, AddersNameNodesAfterTheirIndexAndLinkThem) {
    Objects3D scene;
    // A null parent puts the node under the root. Names follow the node index, and the root is 0,
    // so the first added node is child-1.
    auto a = scene.AddChildNode(nullptr);
    auto b = scene.AddChildNode(a);
    EXPECT_EQ(a->name, "child-1");
    EXPECT_EQ(b->name, "child-2");
    EXPECT_EQ(b->parent, a->index);
    EXPECT_EQ(scene.GetRootNode()->children, std::vector<uint32_t>{1});
    EXPECT_EQ(&*scene.GetNode("child-2"), &*b);
    EXPECT_EQ(&*scene.GetNode(""), &*scene.GetRootNode());

    auto cube = Cube();
    // AddPrimitive wraps the cube in a new mesh, here mesh 0, which AddObject then places under b
    // as node 3.
    Mesh& mesh = scene.AddPrimitive(cube);
    EXPECT_EQ(cube->indices.size(), 36u);
    EXPECT_EQ(cube->indices[35], 35u);
    auto object = scene.AddObject(&mesh, b);
    EXPECT_EQ(object->name, "child-3");
    EXPECT_EQ(object->meshes, std::vector<uint32_t>{0});
    EXPECT_EQ(b->children, std::vector<uint32_t>{3});

    auto material = std::make_shared<Material>(DefaultRed);
    scene.SetPrimitiveMaterial(*cube, material);
    // Setting the same material twice registers it only once.
    scene.SetPrimitiveMaterial(*cube, material);
    EXPECT_EQ(scene._content.materials.size(), 1u);
    // a holds no mesh itself; its material is found through the object below b.
    EXPECT_EQ(scene.GetNodeMaterial(a), material);
    EXPECT_EQ(scene.GetMaterialIndex(material->name), 0u);
}

TEST_F(Objects3DGlTest, BoundingBoxFollowsInstancesAndWorldMatrices) {
    Objects3D scene;
    auto node = AddShape(scene, Cube(), glm::vec4(1.0f), Translate(0.0f, 2.0f, 0.0f));
    // A second instance of the node, at x 4.
    node->transforms.push_back(Translate(4.0f, 0.0f, 0.0f));
    // The root moves everything 1 along z.
    scene.GetRootNode()->transforms[0] = Translate(0.0f, 0.0f, 1.0f);
    std::vector<glm::mat4> world;
    scene.GetNodeWorldMatrices(static_cast<uint32_t>(node->index), world);
    ASSERT_EQ(world.size(), 2u);
    // Instance 1's origin goes through its own (4,0,0) and the root's (0,0,1), giving (4,0,1).
    EXPECT_EQ(world[1] * glm::vec4(0, 0, 0, 1), glm::vec4(4, 0, 1, 1));
    glm::vec3 min, max;
    scene.GetBoundingBox(node->name, min, max);
    // The union of both instances: instance 0 spans x -0.5..0.5 and y 1.5..2.5, instance 1 spans x
    // 3.5..4.5 and y -0.5..0.5, and both span z 0.5..1.5.
    EXPECT_EQ(min, glm::vec3(-0.5f, -0.5f, 0.5f));
    EXPECT_EQ(max, glm::vec3(4.5f, 2.5f, 1.5f));
}

TEST_F(Objects3DGlTest, InstancesMultiplyWithTheIncomingIndexSlowest) {
    auto scene = MakeScene(glm::vec3(0, 0, 10), glm::vec3(0));
    auto root = scene->GetRootNode();
    // Two root instances times three child instances make six drawn instances.
    root->transforms = {Translate(1, 0, 0), Translate(2, 0, 0)};
    auto cube = Cube();
    auto child = AddShape(*scene, cube, glm::vec4(1.0f), Translate(0, 10, 0));
    child->transforms.push_back(Translate(0, 20, 0));
    child->transforms.push_back(Translate(0, 30, 0));
    scene->_content.cameras[0]->view = glm::mat4(1.0f);
    // DrawNode is called on the root directly, with one identity parent matrix.
    scene->DrawNode(*root, {glm::mat4(1.0f)}, RenderContextDrawMode::Normal);
    ASSERT_EQ(cube->instance_count, 6);
    // Slot 8 holds the instance matrices at 16 floats each, column-major, so floats 12 and 13 are
    // the x and y translation.
    const std::vector<float> matrices = SlotData(*cube, 8);
    ASSERT_EQ(matrices.size(), 6u * 16u);
    for (int k = 0; k < 6; ++k) {
        // The root index changes slowest: for k = 4, x = 1 + 4/3 = 2 and y = 10 * (1 + 4 % 3) =
        // 20.
        EXPECT_FLOAT_EQ(matrices[static_cast<size_t>(k) * 16 + 12], static_cast<float>(1 + k / 3)) << k;
        EXPECT_FLOAT_EQ(matrices[static_cast<size_t>(k) * 16 + 13], static_cast<float>(10 * (1 + k % 3))) << k;
    }
    const std::vector<float> inverses = SlotData(*cube, 12);
    // Slot 12 holds the inverses. The last instance sits at y 30, so its inverse moves y by -30.
    EXPECT_FLOAT_EQ(inverses[5 * 16 + 13], -30.0f);
}

TEST_F(Objects3DGlTest, HiddenNodesAndEmptyTransformsDrawNothingBelow) {
    auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
    auto cube = Cube();
    auto node = AddShape(*scene, cube, glm::vec4(1.0f), glm::mat4(1.0f));
    const glm::ivec2 centre = PixelOf(*scene, glm::vec3(0.0f));
    Draw(*scene);
    const glm::ivec2 middle(kWidth / 2, kHeight / 2);
    // The cube in front of the camera lights the middle of the window.
    EXPECT_GT(Brightness(middle), 30.0f);
    struct Case {
        const char* what;
        void (*hide)(SceneNode&);
    };
    for (const Case& c : {Case{"invisible root", [](SceneNode& n) { n.visible = false; }},
                          Case{"no root transform", [](SceneNode& n) { n.transforms.clear(); }}}) {
        // Each case uses a fresh scene, so only its one change hides the cube.
        auto again = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
        AddShape(*again, Cube(), glm::vec4(1.0f), glm::mat4(1.0f));
        c.hide(*again->GetRootNode());
        Draw(*again);
        EXPECT_LT(Brightness(middle), 3.0f) << c.what;
    }
    // Disabling a node's meshes hides the cube while the node stays visible.
    node->meshes_enabled = false;
    Draw(*scene);
    EXPECT_LT(Brightness(centre), 3.0f);

    // A rehearsal draws what is hidden too, and only while it lasts.
    node->visible = false;
    // The switch is static, so it is turned off right after this one draw.
    Objects3D::SetDrawHiddenNodes(true);
    Draw(*scene);
    Objects3D::SetDrawHiddenNodes(false);
    EXPECT_GT(Brightness(centre), 30.0f);
    Draw(*scene);
    EXPECT_LT(Brightness(centre), 3.0f);
}

namespace {

// Records whether the cut callback was called, and holds the answer it gives.
bool g_cut_asked = false;
bool g_cut_answer = false;

bool AnswerCut() {
    g_cut_asked = true;
    return g_cut_answer;
}

}  // namespace

TEST_F(Objects3DGlTest, ARehearsalThatIsCutDrawsNoFurtherNodes) {
    auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
    AddShape(*scene, Cube(), glm::vec4(1.0f), glm::mat4(1.0f));
    const glm::ivec2 centre = PixelOf(*scene, glm::vec3(0.0f));
    // The callback is asked only while hidden nodes are drawn, and a true answer stops further
    // drawing.
    Objects3D::SetRehearsalCut(AnswerCut);
    struct Case {
        const char* what;
        bool rehearsal;
        bool cut;
        bool drawn;
    };
    for (const Case& c : {Case{"rehearsal going on", true, false, true}, Case{"rehearsal cut", true, true, false},
                          Case{"no rehearsal: nothing asked", false, true, true}}) {
        g_cut_asked = false;
        g_cut_answer = c.cut;
        Objects3D::SetDrawHiddenNodes(c.rehearsal);
        Draw(*scene);
        Objects3D::SetDrawHiddenNodes(false);
        EXPECT_EQ(Brightness(centre) > 30.0f, c.drawn) << c.what;
        // Without a rehearsal the callback is never asked, even when it would answer yes.
        EXPECT_EQ(g_cut_asked, c.rehearsal) << c.what;
    }
    // Clears the static callback so later tests draw unaffected.
    Objects3D::SetRehearsalCut(nullptr);
}

TEST_F(Objects3DGlTest, LightBrightensTheCube) {
    auto scene = MakeScene(glm::vec3(0, 1, 4), glm::vec3(0));
    AddShape(*scene, Cube(), glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), glm::mat4(1.0f));
    auto light = scene->AddLight();
    light->SetPosition(glm::vec3(0, 1, 2));
    // Samples the centre of the front face at z 0.5, which faces the light at (0,1,2).
    const glm::ivec2 face = PixelOf(*scene, glm::vec3(0, 0, 0.5f));
    scene->_lighting = false;
    Draw(*scene);
    const float unlit = Brightness(face);
    scene->_lighting = true;
    Draw(*scene);
    const float lit = Brightness(face);
    // Lighting must add more than 60 to the channel sum at that pixel.
    EXPECT_GT(lit, unlit + 60.0f) << lit << " vs " << unlit;
}

// A cube above a floor with a light to its left: the floor right of the cube is in its shadow.
class ShadowGlTest : public Objects3DGlTest {
protected:
    void SetUp() override {
        Objects3DGlTest::SetUp();
        // The camera sits above and in front, looking at a point just right of the cube.
        _scene = MakeScene(glm::vec3(0, 5, 8), glm::vec3(0.5f, 0, 0));
        AddShape(*_scene, create_plane(12.0f, 12.0f, 1.0f), glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), glm::mat4(1.0f));
        // The cube spans y 0.5 to 1.5, above the floor at y 0.
        AddShape(*_scene, Cube(), glm::vec4(0.8f, 0.2f, 0.2f, 1.0f), Translate(0, 1, 0));
        auto light = _scene->AddLight();
        light->SetPosition(glm::vec3(-2, 3, 0));
        light->SetNearFar(0.05f, 30.0f);
        // Dim ambient and image light, so that the lamp makes most of the open floor's brightness.
        _scene->_render_context._ambient = glm::vec3(0.05f);
        _scene->_render_context._ibl_color = glm::vec4(1.0f, 1.0f, 1.0f, 0.2f);
    }

    // The floor in the shadow and a floor point as far from the light in the open.
    std::pair<float, float> ShadowAndOpen() {
        Draw(*_scene);
        // (1.5,0,0) is shadowed: the ray from the light at (-2,3,0) crosses x 0 at y = 3 - 3 *
        // 2/3.5, about 1.29, inside the cube. (-2,0,3.5) is open, and both points lie sqrt(21.25)
        // from the light.
        return {Brightness(PixelOf(*_scene, glm::vec3(1.5f, 0, 0))), Brightness(PixelOf(*_scene, glm::vec3(-2, 0, 3.5f)))};
    }

    std::unique_ptr<Objects3D> _scene;
};

// The ambient pass and the light pass together give the picture of unshadowed drawing where the
// lamp reaches, and the ambient picture alone in the cube's shadow.
TEST_F(ShadowGlTest, FloorUnderTheCubeIsDarkOnlyWithShadows) {
    const auto [shadow_off, open_off] = ShadowAndOpen();
    _scene->SetShadows(true);
    const auto [shadow_on, open_on] = ShadowAndOpen();
    // Without shadows the shadowed point keeps at least three quarters of the open point's
    // brightness. With shadows it falls below 0.6 of it, while the open floor changes by at most
    // 6.
    EXPECT_GT(shadow_off, open_off * 0.75f) << shadow_off << " / " << open_off;
    EXPECT_LT(shadow_on, open_on * 0.6f) << shadow_on << " / " << open_on;
    EXPECT_NEAR(open_on, open_off, 6.0f);
    SaveArtifactPng("objects3d_shadowed_cube", kWidth, kHeight, Window());
    _scene->_lighting = false;
    // With lighting off only the ambient pass remains. The shadowed point must match it, and the
    // open floor must fall well below its lit value.
    const auto [shadow_ambient, open_ambient] = ShadowAndOpen();
    EXPECT_NEAR(shadow_on, shadow_ambient, 6.0f);
    EXPECT_LT(open_ambient, open_on * 0.6f);
}

TEST_F(ShadowGlTest, ShadowedDrawingWithLightingOffShowsOnlyTheAmbientPass) {
    // The depth function the drawing finds is the one it leaves behind.
    glDepthFunc(GL_LESS);
    _scene->SetShadows(true);
    _scene->_lighting = false;
    const auto [shadow, open] = ShadowAndOpen();
    // With lighting off the shadow must not show: the two points stay within 40 of each other.
    EXPECT_NEAR(shadow, open, 40.0f);
    GLint depth_function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depth_function);
    // The drawing must restore GL_LESS, the depth function it found.
    EXPECT_EQ(depth_function, GL_LESS);
}

// With one light the ambient picture and the light's shadowed share are drawn in one pass. A
// second light that adds nothing makes the drawing take the pass per light instead: the two
// pictures agree to the rounding of the second pass. A translucent pane keeps the pass per light,
// which lets the light on the floor behind it show through undimmed.
TEST_F(ShadowGlTest, OneLightInOnePassGivesThePictureOfAPassPerLight) {
    _scene->SetShadows(true);
    // The opaque run comes first; the pane added for the second run stays in the scene.
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "with a translucent pane" : "opaque");
        if (translucent) {
            AddShape(*_scene, create_plane(1.0f, 1.0f, 1.0f), glm::vec4(0.0f, 0.0f, 0.0f, 0.5f),
                     Translate(-1.6f, 1.0f, 4.4f));
            // The pane's material is the last one added, by the AddShape just above.
            Material& pane = *_scene->_content.materials.back();
            pane.alpha_mode = AlphaMode::BLEND;
            pane.double_sided = true;
        }
        // Drops any light left from the previous run, going back to the one lamp.
        _scene->_content.lights.resize(1);
        Draw(*_scene);
        const std::vector<glm::u8vec4> one_light = Window();

        auto dark = _scene->AddLight();
        dark->SetPosition(glm::vec3(2, 3, 2));
        dark->SetNearFar(0.05f, 30.0f);
        // A zero-intensity second light adds nothing to the picture, but it forces a pass per
        // light.
        dark->intensity = 0.0f;
        Draw(*_scene);
        const std::vector<glm::u8vec4> pass_per_light = Window();

        int largest = 0;
        size_t lit = 0;
        for (size_t i = 0; i < one_light.size(); ++i) {
            const glm::ivec4 difference = glm::abs(glm::ivec4(one_light[i]) - glm::ivec4(pass_per_light[i]));
            largest = std::max({largest, difference.r, difference.g, difference.b});
            if (one_light[i].r + one_light[i].g + one_light[i].b > 30) ++lit;
        }
        // Opaque pictures may differ by 1 from rounding; with the pane they must match exactly.
        EXPECT_LE(largest, translucent ? 0 : 1);
        // More than a tenth of the window must be lit, so the two pictures compared are not both
        // black.
        EXPECT_GT(lit, one_light.size() / 10);
    }
}

// An emissive cube beside a dull one: the glow pass spreads a halo into the black around the
// emissive cube only, and leaves the picture far from it as it was.
TEST_F(Objects3DGlTest, GlowAddsAHaloAroundEmissiveObjectsOnly) {
    auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
    scene->_lighting = false;
    auto emissive = Cube();
    // With a black base colour the cube shows only its emission.
    AddShape(*scene, emissive, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), Translate(0.9f, 0, 0));
    emissive->material->emissive_color = glm::vec3(1.0f, 0.6f, 0.2f);
    AddShape(*scene, Cube(), glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), Translate(-1.0f, 0, 0));
    scene->_glow_scale = 2.0f;
    Draw(*scene);
    // A few pixels above the top edges of the two fronts, and a corner far from both.
    const glm::ivec2 near_emissive = PixelOf(*scene, glm::vec3(0.9f, 0.62f, 0.5f));
    const glm::ivec2 near_dull = PixelOf(*scene, glm::vec3(-1.0f, 0.62f, 0.5f));
    const glm::ivec2 corner(4, 4);
    const float emissive_off = Brightness(near_emissive);
    const float dull_off = Brightness(near_dull);
    const glm::vec4 corner_off = PixelAt(corner);
    // Without glow, both spots above the cubes are black.
    EXPECT_LT(emissive_off, 3.0f);
    EXPECT_LT(dull_off, 3.0f);

    scene->_glow = true;
    Draw(*scene);
    SaveArtifactPng("objects3d_glow", kWidth, kHeight, Window());
    const glm::vec4 halo = PixelAt(near_emissive);
    EXPECT_GT(halo.r + halo.g + halo.b, emissive_off + 30.0f);
    // The halo keeps the emission's hue.
    EXPECT_GT(halo.r, halo.b);
    EXPECT_NEAR(Brightness(near_dull), dull_off, 2.0f);
    // Far from the emissive cube, the picture is unchanged to the byte.
    EXPECT_EQ(PixelAt(corner), corner_off);

    scene->_glow = false;
    Draw(*scene);
    // Switching glow off restores the original picture exactly.
    EXPECT_EQ(Brightness(near_emissive), emissive_off);
}

// The overlays mark what they show only while switched on: the light gizmo as a sphere in the
// light's colour (or the linked gizmo container's objects) at every enabled light, and the
// bounding box as a translucent blue block over the whole scene.
TEST_F(Objects3DGlTest, OverlaysDrawOnlyWhenSwitchedOn) {
    struct Case {
        const char* what;
        // Builds the scene and switches the overlay on; returns where it must show and where not.
        std::pair<glm::vec3, glm::vec3> (*build)(Objects3D&);
        void (*switch_on)(Objects3D&);
        bool (*shows)(const glm::vec4&);
    };
    const Case cases[] = {
        {"light gizmo sphere",
         [](Objects3D& scene) {
             auto light = scene.AddLight();
             light->SetPosition(glm::vec3(1, 1, 0));
             light->SetColor(0.0f, 1.0f, 0.0f);
             auto disabled = scene.AddLight();
             disabled->SetPosition(glm::vec3(-1, -1, 0));
             disabled->enabled = false;
             scene._light_gizmo_size = 0.2f;
             // The disabled light's spot must stay dark.
             return std::pair{glm::vec3(1, 1, 0), glm::vec3(-1, -1, 0)};
         },
         [](Objects3D& scene) { scene._light_gizmos = true; },
         [](const glm::vec4& p) { return p.g > 240.0f && p.r < 10.0f && p.b < 10.0f; }},
        {"linked gizmo container",
         [](Objects3D& scene) {
             auto gizmos = std::make_shared<Objects3D>();
             AddShape(*gizmos, Cube(), glm::vec4(1.0f), glm::scale(glm::mat4(1.0f), glm::vec3(0.3f)));
             scene._gizmo_container = gizmos;
             // Reshape is called after linking, so the gizmo container gets the window size too.
             scene.Reshape(kWidth, kHeight, 1.0f);
             scene.AddLight()->SetPosition(glm::vec3(-1, 0.5f, 0));
             return std::pair{glm::vec3(-1, 0.5f, 0), glm::vec3(1, -1, 0)};
         },
         [](Objects3D& scene) { scene._light_gizmos = true; },
         [](const glm::vec4& p) { return p.r + p.g + p.b > 60.0f; }},
        // A scaled gizmo root (a ball sized by a track) still sits at the light, not at the light's
        // position scaled with it.
        {"linked gizmo container with a scaled root",
         [](Objects3D& scene) {
             auto gizmos = std::make_shared<Objects3D>();
             AddShape(*gizmos, Cube(), glm::vec4(1.0f), glm::scale(glm::mat4(1.0f), glm::vec3(0.1f)));
             // The gizmo root is scaled by 3. Drawn at the light, the gizmo marks (0.6,0.4,0),
             // while (1.8,1.2,0), the light position scaled with the root, stays dark.
             gizmos->GetRootNode()->transforms[0] = glm::scale(glm::mat4(1.0f), glm::vec3(3.0f));
             scene._gizmo_container = gizmos;
             scene.Reshape(kWidth, kHeight, 1.0f);
             scene.AddLight()->SetPosition(glm::vec3(0.6f, 0.4f, 0));
             return std::pair{glm::vec3(0.6f, 0.4f, 0), glm::vec3(1.8f, 1.2f, 0)};
         },
         [](Objects3D& scene) { scene._light_gizmos = true; },
         [](const glm::vec4& p) { return p.r + p.g + p.b > 60.0f; }},
        {"bounding box",
         [](Objects3D& scene) {
             const glm::mat4 small = glm::scale(glm::mat4(1.0f), glm::vec3(0.4f));
             AddShape(scene, Cube(), glm::vec4(0.8f), Translate(-1, 0, 0) * small);
             AddShape(scene, Cube(), glm::vec4(0.8f), Translate(1, 0, 0) * small);
             // The two cubes, scaled by 0.4 at x ±1, make a scene box spanning x -1.2..1.2 and y
             // and z -0.2..0.2. (0,0,0.2) lies on the box's front face between the cubes, and
             // (0,1,0) lies above the box.
             return std::pair{glm::vec3(0, 0, 0.2f), glm::vec3(0, 1, 0)};
         },
         [](Objects3D& scene) { scene._bounding_boxes = true; },
         [](const glm::vec4& p) { return p.b > 60.0f && p.b > p.g && p.r < 10.0f; }},
    };
    // Holds the shared resources from case to case, which would otherwise be made again for each.
    const Objects3D keeper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
        const auto [marked, clear] = c.build(*scene);
        Draw(*scene);
        const glm::ivec2 marked_pixel = PixelOf(*scene, marked);
        const glm::ivec2 clear_pixel = PixelOf(*scene, clear);
        // Before the overlay is switched on, both points show empty background.
        EXPECT_LT(Brightness(marked_pixel), 3.0f);
        EXPECT_LT(Brightness(clear_pixel), 3.0f);
        c.switch_on(*scene);
        Draw(*scene);
        const glm::vec4 shown = PixelAt(marked_pixel);
        EXPECT_TRUE(c.shows(shown)) << shown.r << " " << shown.g << " " << shown.b;
        EXPECT_LT(Brightness(clear_pixel), 3.0f);
        // Releases the gizmo link before the next case.
        scene->_gizmo_container.reset();
    }
}

// Sum of neighbour differences over a square: how sharp the picture is there.
float Sharpness(const std::vector<glm::u8vec4>& pixels, const glm::ivec2& centre, int half) {
    // Sums horizontal neighbour differences over a square of side 2 * half, indexing rows 256
    // pixels apart.
    float sum = 0.0f;
    for (int y = centre.y - half; y < centre.y + half; ++y) {
        for (int x = centre.x - half; x < centre.x + half; ++x) {
            const auto at = [&](int px, int py) { return glm::vec4(pixels[static_cast<size_t>(py * 256 + px)]); };
            const glm::vec4 d = glm::abs(at(x + 1, y) - at(x, y));
            sum += d.r + d.g + d.b;
        }
    }
    return sum;
}

TEST_F(Objects3DGlTest, DepthOfFieldBlursTheFarCubeAndKeepsTheFocusedOne) {
    auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
    AddShape(*scene, Cube(), glm::vec4(1.0f), Translate(-0.8f, 0, 2));
    AddShape(*scene, Cube(), glm::vec4(1.0f), Translate(6, 0, -30));
    scene->_lighting = false;
    Camera& camera = *scene->_content.cameras[0];
    // The far plane at 60 keeps the far cube inside the view: at z -30 it is 35 from the eye.
    camera.SetNearFar(0.1f, 60.0f);
    Draw(*scene);
    // The right edges of both cubes, on their front faces.
    const glm::ivec2 near_edge = PixelOf(*scene, glm::vec3(-0.3f, 0, 2.5f));
    const glm::ivec2 far_edge = PixelOf(*scene, glm::vec3(6.5f, 0, -29.5f));
    const auto sharp = Window();
    camera.focusEnable = true;
    // Focus is a fraction of the way from near to far. The near cube's front is 3 from the eye, so
    // (3 - 0.1) / (60 - 0.1) is about 0.048.
    camera.focusPoint = (3.0f - 0.1f) / (60.0f - 0.1f);
    camera.focusRange = 0.02f;
    camera.focusFalloff = 0.1f;
    Draw(*scene);
    const auto blurred = Window();
    SaveArtifactPng("objects3d_depth_of_field", kWidth, kHeight, blurred);
    // The far edge must lose more than 30 percent of its sharpness, and the near edge must keep at
    // least 90 percent.
    EXPECT_LT(Sharpness(blurred, far_edge, 4), Sharpness(sharp, far_edge, 4) * 0.7f);
    EXPECT_GT(Sharpness(blurred, near_edge, 4), Sharpness(sharp, near_edge, 4) * 0.9f);
    // The composite leaves the scene's depth behind: the far cube's depth, not the cleared one.
    float depth = 0.0f;
    // Reads 3 pixels left of the far edge, inside the far cube.
    glReadPixels(far_edge.x - 3, far_edge.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_LT(depth, 1.0f);
}

// The glow and depth-of-field buffers are made the first time their pass runs and resized with the
// window, both inside a frame whose target the caller (the scene manager) has bound. The first frame
// after each lands in that target and equals the frame after it.
TEST_F(Objects3DGlTest, FirstFrameAfterMakingOrResizingThePassBuffersFillsTheBoundTarget) {
    struct Case {
        const char* what;
        // Both passes have drawn at another size before.
        bool drawn_before;
        // Switches a pass on or reshapes, as happens just before the frame is drawn.
        void (*change)(Objects3D&);
    };
    constexpr auto focus = [](Objects3D& scene) {
        Camera& camera = *scene._content.cameras[0];
        camera.focusEnable = true;
        camera.focusPoint = 0.1f;
        camera.focusRange = 0.05f;
        camera.focusFalloff = 0.1f;
    };
    const Case cases[] = {
        {"glow switched on", false, [](Objects3D& scene) { scene._glow = true; }},
        {"depth of field switched on", false, focus},
        {"window resized with both passes on", true, [](Objects3D& scene) { scene.Reshape(kWidth, kHeight, 1.0f); }},
    };
    constexpr int kSmall = 64;
    // Holds the shared resources from case to case, which would otherwise be made again for each.
    const Objects3D keeper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
        scene->_lighting = false;
        auto emissive = Cube();
        AddShape(*scene, emissive, glm::vec4(0.6f, 0.6f, 0.6f, 1.0f), glm::mat4(1.0f));
        emissive->material->emissive_color = glm::vec3(1.0f, 0.6f, 0.2f);
        RenderTarget target(kWidth, kHeight);
        // Draws once at 64 by 64, so both pass buffers exist at another size before the change
        // reshapes them to the window.
        if (c.drawn_before) {
            scene->_glow = true;
            focus(*scene);
            scene->Reshape(kSmall, kSmall, 1.0f);
            target.Bind();
            scene->DrawSceneGraph();
        }
        // A frame as the scene manager draws it: bind the target, clear, apply the change only in
        // the first frame, draw, then bind the target again to read it.
        const auto frame = [&](bool first) {
            target.Bind();
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            if (first) c.change(*scene);
            scene->DrawSceneGraph();
            glFinish();
            target.Bind();
            return ReadPixels(0, 0, kWidth, kHeight);
        };
        const std::vector<glm::u8vec4> first = frame(true);
        const std::vector<glm::u8vec4> second = frame(false);
        const auto lit = std::count_if(first.begin(), first.end(),
                                       [](const glm::u8vec4& p) { return p.r + p.g + p.b > 30; });
        // At least a twentieth of the window must be lit, showing the first frame really reached
        // the target.
        EXPECT_GT(lit, kWidth * kHeight / 20);
        EXPECT_TRUE(first == second) << "the first frame differs from the next";
    }
}

TEST_F(Objects3DGlTest, ReshapeFollowsLinkedGizmoContainersAndStopsAtACycle) {
    auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
    auto gizmos = std::make_shared<Objects3D>();
    gizmos->_gizmo_container = std::make_shared<Objects3D>();
    scene->_gizmo_container = gizmos;
    // Reshape passes the width and height down the chain of linked containers.
    scene->Reshape(100, 50, 2.0f);
    EXPECT_EQ(gizmos->_width, 100);
    EXPECT_EQ(gizmos->_gizmo_container->_height, 50);
    // A link back to the first container must not make reshaping endless.
    auto loop = std::make_shared<Objects3D>();
    loop->_gizmo_container = loop;
    // A container linked to itself is reshaped once, and reshaping stops.
    loop->Reshape(64, 64, 1.0f);
    EXPECT_EQ(loop->_width, 64);
    // Breaks the self-reference; otherwise the shared pointer would keep the container alive
    // forever.
    loop->_gizmo_container.reset();
}

TEST_F(Objects3DGlTest, TexturedModelWithImageLightAndAShadowedLight) {
    auto scene = MakeScene(glm::vec3(0, 2, 6), glm::vec3(0));
    scene->Load("data/models/modelhub/dazozur_ufo_craft_-_low_poly_-_pbr/scene.gltf", true);
    glm::vec3 min, max;
    scene->GetBoundingBox("", min, max);
    const glm::vec3 centre = (min + max) * 0.5f;
    const float diagonal = glm::length(max - min);
    // Camera and light positions are multiples of the bounding box diagonal, so the framing holds
    // whatever units the model uses.
    scene->_content.cameras[0]->LookAt(centre + glm::vec3(0, 0.35f, 0.8f) * diagonal, centre, glm::vec3(0, 1, 0));
    scene->_content.cameras[0]->SetNearFar(diagonal * 0.01f, diagonal * 10.0f);
    auto light = scene->AddLight();
    light->SetPosition(centre + glm::vec3(0.3f, 0.8f, 0.3f) * diagonal);
    light->SetNearFar(diagonal * 0.001f, diagonal * 2.0f);
    light->intensity = diagonal * diagonal * 2.0f;
    scene->SetShadows(true);
    scene->SetSkyBox(glm::vec3(0.0f), 10.0f);
    Draw(*scene);
    const auto pixels = Window();
    EXPECT_FALSE(SaveArtifactPng("objects3d_textured_model", kWidth, kHeight, pixels).empty());
    // The model must be lit at the window's centre.
    EXPECT_GT(Brightness(glm::ivec2(kWidth / 2, kHeight / 2)), 20.0f);
}

using Objects3DFatalGlTest = Objects3DGlTest;

TEST_F(Objects3DFatalGlTest, NodeLookupsEndTheRunForUnknownNames) {
    Objects3D scene;
    // Each lookup of an unknown name ends the run with a message naming it.
    EXPECT_EXIT((PrepareWitness(), scene.GetNode("nowhere")), ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kSource, "Couldn't find node nowhere")));
    EXPECT_EXIT((PrepareWitness(), scene.GetMaterial("paint")), ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kSource, "Couldn't find material paint")));
}

TEST_F(Objects3DFatalGlTest, BoundingBoxChecksIndicesAgainstThePositions) {
    Objects3D scene;
    auto cube = Cube();
    AddShape(scene, cube, glm::vec4(1.0f), glm::mat4(1.0f));
    // Adds index 36 to a cube of 36 vertices, one past the last valid index, 35.
    cube->indices.push_back(36);
    EXPECT_EXIT((PrepareWitness(), scene.FinishLoad()), ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kSource, "Index 36 beyond the 36 vertices of primitive Cube")));
}

TEST_F(Objects3DFatalGlTest, ParentCycleEndsTheWorldMatrixWalk) {
    Objects3D scene;
    auto a = scene.AddChildNode(nullptr);
    auto b = scene.AddChildNode(a);
    // a and b now each name the other as parent.
    a->parent = b->index;
    std::vector<glm::mat4> world;
    EXPECT_EXIT((PrepareWitness(), scene.GetNodeWorldMatrices(static_cast<uint32_t>(b->index), world)),
                ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, "Node child-2 has a cycle of parents")));
}

TEST_F(Objects3DFatalGlTest, DrawingEndsAtChildCyclesAndTooManyInstances) {
    auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
    auto a = scene->AddChildNode(nullptr);
    // The root becomes a child of its own child, so drawing meets the root again.
    a->children.push_back(0);
    EXPECT_EXIT((PrepareWitness(), Draw(*scene)), ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kDrawSource, "Node Master node is its own ancestor")));
    a->children.clear();
    auto node = a;
    for (int level = 0; level < 3; ++level) {
        // Three nested levels of 256 transforms. child-1 and child-2 pass 256 * 256 = 65536
        // instances down, and child-3's 256 would make 16777216, past the limit of 4194304.
        node->transforms.assign(256, glm::mat4(1.0f));
        node = scene->AddChildNode(node);
    }
    EXPECT_EXIT((PrepareWitness(), Draw(*scene)), ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kDrawSource, "Node child-3 would draw 65536 x 256 instances, more than 4194304")));
}

TEST_F(Objects3DFatalGlTest, PrimitiveDrawMessages) {
    auto scene = MakeScene(glm::vec3(0, 0, 5), glm::vec3(0));
    auto cube = Cube();
    auto node = AddShape(*scene, cube, glm::vec4(1.0f), glm::mat4(1.0f));
    constexpr const char* kPrimitive = "src/objects3d/primitive.cpp";
    // Each change happens inside the child process that EXPECT_EXIT starts, so the next statement
    // finds the cube untouched.
    EXPECT_EXIT((PrepareWitness(), cube->tangent_stride = 4, Draw(*scene)), ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kPrimitive, "Unexpected tangets stride of 4")));
    EXPECT_EXIT((PrepareWitness(), cube->normal_stride = 2, Draw(*scene)), ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kPrimitive, "Unexpected normals stride of 2")));
    // Three instance matrices against two instance base colours.
    EXPECT_EXIT((PrepareWitness(), node->transforms.resize(3), cube->material->instance_base_colors.resize(2),
                 Draw(*scene)),
                ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kPrimitive, "Material shape-0: Instance base colors size 2 differs from matrices size 3")));
    // Dropping the material gives the last message.
    EXPECT_EXIT((PrepareWitness(), cube->material.reset(), Draw(*scene)), ::testing::ExitedWithCode(1),
                ContainsRegex(FatalMessageRegex(kPrimitive, "Primitive::Draw called without material being set first")));
}

}  // namespace
