/*
 * Checks the starting state of SceneNode, Primitive and SceneContent, and the SceneContent helpers
 * that grow its lists: AddMasterNode, AddNode, AddMesh and GetDefaultMaterial. Several tests hold
 * the shared pointers and references these helpers return while a hundred more items are added,
 * which shows the stored objects stay put as the containers grow. The last test destroys a filled
 * SceneContent and uses weak pointers to show it releases every node, primitive, material, camera
 * and light that nothing outside holds.
 */
#include "objects3d/scene_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "util/camera/camera.h"
#include "util/light/light.h"

namespace {

using ::testing::ElementsAre;

// A node built from only a name and an index gets parent -1, and an optional third argument sets
// the parent index. In both cases transforms starts with exactly one identity matrix.
TEST(SceneNodeTest, AFreshNodeIsShownWithOneIdentityTransformAndNoParentUnlessGivenOne) {
    const SceneNode root("root", 3);
    EXPECT_EQ(root.name, "root");
    EXPECT_EQ(root.index, 3);
    EXPECT_EQ(root.parent, -1);
    EXPECT_TRUE(root.meshes_enabled);
    EXPECT_TRUE(root.visible);
    EXPECT_TRUE(root.children.empty());
    EXPECT_TRUE(root.meshes.empty());
    EXPECT_TRUE(root.morph_weights.empty());
    EXPECT_THAT(root.transforms, ElementsAre(glm::mat4(1.0f)));

    const SceneNode child("child", 4, 3);
    EXPECT_EQ(child.parent, 3);
    EXPECT_THAT(child.transforms, ElementsAre(glm::mat4(1.0f)));
}

TEST(PrimitiveTest, AFreshPrimitiveHasNoDataAndWantsAFullUploadAsTriangles) {
    const Primitive p;
    EXPECT_TRUE(p.name.empty());
    for (const int32_t stride :
         {p.index_stride, p.position_stride, p.normal_stride, p.tangent_stride, p.texcoord_stride, p.color_stride}) {
        EXPECT_EQ(stride, 0);
    }
    EXPECT_TRUE(p.indices.empty());
    for (const auto* list : {&p.positions, &p.normals, &p.tangents, &p.texcoords, &p.colors}) {
        EXPECT_TRUE(list->empty());
    }
    EXPECT_TRUE(p.morph_targets.empty());
    EXPECT_EQ(p.material_index, 0u);
    EXPECT_EQ(p.material, nullptr);
    EXPECT_EQ(p.drawable.GetVertexCount(), 0u);
    EXPECT_EQ(p.drawable.GetVao(), 0u);
    // 4 is the mode that the test name calls triangles.
    EXPECT_EQ(p.primitive_mode, 4u);
    EXPECT_TRUE(p.vertex_data_changed);
    EXPECT_TRUE(p.indices_changed);
    EXPECT_EQ(p.instance_count, 0);
}

TEST(SceneContentTest, AFreshContentIsEmptyWithoutADefaultMaterial) {
    const SceneContent content;
    EXPECT_TRUE(content.cameras.empty());
    EXPECT_TRUE(content.lights.empty());
    EXPECT_TRUE(content.materials.empty());
    EXPECT_TRUE(content.primitives.empty());
    EXPECT_TRUE(content.meshes.empty());
    EXPECT_TRUE(content.nodes.empty());
    EXPECT_TRUE(content.animations.empty());
    // -1 means no default material exists yet, and the first GetDefaultMaterial call fills it in,
    // as a later test shows.
    EXPECT_EQ(content.default_material_index, -1);
}

TEST(SceneContentTest, TheMasterNodeGoesOnlyIntoAnEmptyNodeList) {
    SceneContent content;
    content.AddMasterNode();
    ASSERT_EQ(content.nodes.size(), 1u);
    EXPECT_EQ(content.nodes[0]->name, "Master node");
    EXPECT_EQ(content.nodes[0]->index, 0);
    EXPECT_EQ(content.nodes[0]->parent, -1);
    // A second call must throw runtime_error with exactly this message, and the check after the
    // catch shows the failed call leaves the single master node in place.
    try {
        content.AddMasterNode();
        FAIL() << "a second master node was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Tried to add master node to non-empty nodes list");
    }
    EXPECT_EQ(content.nodes.size(), 1u);
}

TEST(SceneContentTest, AddNodeNumbersNodesByPositionAndLeavesTheParentsChildrenToTheCaller) {
    SceneContent content;
    content.AddMasterNode();
    // Parent 0 is recorded in arm->parent, but the empty check on nodes[0]->children below shows
    // AddNode does not add the node to its parent's children. The caller links children itself, as
    // done for arm after the fillers.
    const std::shared_ptr<SceneNode> arm = content.AddNode("arm", 0);
    const std::shared_ptr<SceneNode> loose = content.AddNode("loose");
    // The caller keeps its node while the list grows under it, as a loader does.
    for (int i = 0; i < 100; ++i) content.AddNode("filler " + std::to_string(i), 1);
    arm->children.push_back(2);

    ASSERT_EQ(content.nodes.size(), 103u);
    // Indices equal positions in nodes: master 0, arm 1, loose 2, and the last of the 100 fillers
    // 1 + 1 + 100 = 102.
    EXPECT_EQ(content.nodes[1], arm);
    EXPECT_EQ(content.nodes[2], loose);
    EXPECT_EQ(arm->name, "arm");
    EXPECT_EQ(arm->index, 1);
    EXPECT_EQ(arm->parent, 0);
    EXPECT_EQ(loose->index, 2);
    EXPECT_EQ(loose->parent, -1);
    EXPECT_EQ(content.nodes[102]->index, 102);
    EXPECT_EQ(content.nodes[102]->parent, 1);
    EXPECT_TRUE(content.nodes[0]->children.empty());
    EXPECT_THAT(content.nodes[1]->children, ElementsAre(2u));
}

TEST(SceneContentTest, AddMeshAppendsAnEnabledUnnamedMeshThatOutlivesLaterAdds) {
    SceneContent content;
    // The returned reference points at a mesh owned through a pointer stored in meshes, so it
    // stays valid after a hundred more adds grow the list. The primitive added through it later
    // shows up in meshes[0], and the address check confirms this.
    Mesh& first = content.AddMesh();
    first.name = "first";
    for (int i = 0; i < 100; ++i) content.AddMesh();
    first.AddPrimitive(0, std::make_shared<Primitive>());
    ASSERT_EQ(content.meshes.size(), 101u);
    EXPECT_EQ(content.meshes[0].get(), &first);
    EXPECT_EQ(content.meshes[0]->primitives.size(), 1u);
    const Mesh& last = *content.meshes.back();
    EXPECT_TRUE(last.name.empty());
    EXPECT_TRUE(last.enabled);
    EXPECT_TRUE(last.primitives.empty());
}

TEST(SceneContentTest, TheDefaultMaterialIsMadeOnceAsDefaultWhiteAfterWhatIsThere) {
    SceneContent content;
    // The three presets take indices 0 to 2, so the default material is appended at index 3.
    for (const int32_t preset : {DefaultRed, DefaultGreen, DefaultBlue}) {
        content.materials.push_back(std::make_shared<Material>(preset));
    }
    const auto [index, material] = content.GetDefaultMaterial();
    EXPECT_EQ(index, 3);
    EXPECT_EQ(content.default_material_index, 3);
    ASSERT_EQ(content.materials.size(), 4u);
    EXPECT_EQ(content.materials[3], material);
    EXPECT_EQ(material->name, "DefaultWhite");
    EXPECT_EQ(material->base_color, glm::vec4(1.0f));

    // A material appended after the default does not move it: the second call returns the stored
    // index 3 and the same object, and adds nothing.
    content.materials.push_back(std::make_shared<Material>(DefaultBlack));
    const auto [again_index, again] = content.GetDefaultMaterial();
    EXPECT_EQ(again_index, 3);
    EXPECT_EQ(again, material);
    EXPECT_EQ(content.materials.size(), 5u);
}

TEST(SceneContentTest, GoingAwayReleasesEverythingButWhatOthersStillHold) {
    // Only kept_node and kept_material hold strong references outside the block; the weak pointers
    // watch everything else.
    std::shared_ptr<SceneNode> kept_node;
    std::shared_ptr<Material> kept_material;
    std::weak_ptr<SceneNode> dropped_node;
    std::weak_ptr<Primitive> dropped_primitive;
    std::weak_ptr<Material> dropped_material;
    std::weak_ptr<Camera> dropped_camera;
    std::weak_ptr<Light> dropped_light;
    {
        SceneContent content;
        content.AddMasterNode();
        kept_node = content.AddNode("kept", 0);
        dropped_node = content.AddNode("dropped", 0);
        kept_material = content.GetDefaultMaterial().second;
        content.materials.push_back(std::make_shared<Material>());
        dropped_material = content.materials.back();
        // A primitive that refers to its material, inside a mesh of the same content.
        auto primitive = std::make_shared<Primitive>();
        primitive->material = content.materials.back();
        content.primitives.push_back(primitive);
        // Inside the block the primitive is held by the local variable, by primitives and by the
        // mesh, and it holds the material in turn. Every one of them expires once the block ends,
        // so these references do not keep one another alive.
        content.AddMesh().AddPrimitive(0, primitive);
        dropped_primitive = primitive;
        content.cameras.push_back(std::make_shared<Camera>());
        dropped_camera = content.cameras.back();
        content.lights.push_back(std::make_shared<Light>());
        dropped_light = content.lights.back();
        content.animations.push_back(std::make_unique<std::vector<AnimationChannel>>(1));
    }
    // use_count 1 shows that destroying content dropped its own references to this node and to the
    // default material.
    EXPECT_EQ(kept_node.use_count(), 1);
    EXPECT_EQ(kept_node->name, "kept");
    EXPECT_EQ(kept_material.use_count(), 1);
    EXPECT_EQ(kept_material->name, "DefaultWhite");
    EXPECT_TRUE(dropped_node.expired());
    EXPECT_TRUE(dropped_primitive.expired());
    EXPECT_TRUE(dropped_material.expired());
    EXPECT_TRUE(dropped_camera.expired());
    EXPECT_TRUE(dropped_light.expired());
}

}  // namespace
