/*
 * Checks the Ko22launch scene against a small rocket model and asphalt textures that the fixture
 * writes into _dir, rather than against the shipped assets. Each test calls Build, then either
 * inspects the node tree, materials, sync tracks, camera and light held in the scene's Objects3D,
 * or drives tracks with Set and renders to compare pixels. SetUp must write the model and textures
 * before Build loads them. Node indices 1, 4, 6 and 8 refer to nodes of that written model. Nodes
 * from index 9 on are the ones the scene hangs on it.
 */
#include "scenes/scene_ko22launch/scene_ko22launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "ko22launch_gl_fixture.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "rocket_test_model.h"
#include "scenes/asphalt_textures.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/production_scene_lists.h"
#include "support/png_artifact.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/texture/texture.h"

namespace {

using ::testing::ElementsAre;

// Integer mean of the three channels, so (30, 60, 90) gives 60. The tests compare it between a
// frame with flames and one without.
int Luma(const glm::ivec3& p) { return (p.r + p.g + p.b) / 3; }

class Ko22launchTestModelGlTest : public Ko22launchGlTest {
protected:
    // The base SetUp runs first so _dir exists, and only then are the model and textures written
    // into it.
    void SetUp() override {
        Ko22launchGlTest::SetUp();
        WriteRocketTestModel(_dir);
        WriteAsphaltTestTextures(_dir);
    }

    Objects3D& Content() { return _scene->_objects3d; }
    // Dereferences whatever GetNodeByIndex returns, so callers pass only indices of nodes the
    // model has.
    SceneNode& Node(uint32_t index) { return *Content().GetNodeByIndex(index); }

    // Names come back in the order of the node's children list, so ElementsAre below also checks
    // the order in which the scene attached them.
    std::vector<std::string> ChildNames(uint32_t index) {
        std::vector<std::string> names;
        for (uint32_t child : Node(index).children) names.push_back(Node(child).name);
        return names;
    }

    // The first primitive a node draws.
    Primitive& PrimitiveOf(const SceneNode& node) { return *Content().GetMesh(node.meshes.at(0)).primitives.at(0); }
};

// Production list 0 must hold exactly one scene, and its factory must build a Ko22launch;
// dynamic_cast yields null for any other type.
TEST_F(Ko22launchTestModelGlTest, ProductionZeroBuildsTheScene) {
    const ProductionSceneList* list = find_scene_list(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->scenes.size(), 1u);
    ASSERT_NE(list->scenes[0].factory, nullptr);
    // The returned pointer is a temporary, so the built scene lives only for this check.
    EXPECT_NE(dynamic_cast<Ko22launch*>(list->scenes[0].factory().get()), nullptr);
}

TEST_F(Ko22launchTestModelGlTest, InitRegistersItsTracksAfterTheManagersKeepingTheLightDefaults) {
    Build();
    // Tracks past the common ones are the scene's own, and ElementsAre fixes both their set and
    // their order after the managers' tracks.
    const size_t common = common_sync_tracks().size();
    std::vector<std::string> registered;
    for (size_t i = common; i < _music->_sync_values.size(); ++i) registered.push_back(_music->_sync_values[i].name);
    EXPECT_THAT(registered, ElementsAre("rcktLaunch", "rcktSeparation", "cameraFar", "plntEnable", "plntX", "plntY",
                                        "plntZ", "plntScale", "probeEnable"));
    // The light values 5, 15, 15 are the common defaults, which the scene's init must leave as
    // they are.
    const std::map<std::string, float> defaults{
        {"lightX", 5.0f},     {"lightY", 15.0f}, {"lightZ", 15.0f}, {"rcktLaunch", 0.0f},  {"rcktSeparation", 0.0f},
        {"cameraFar", 1000.0f}, {"plntEnable", 0.0f}, {"plntX", 0.0f}, {"plntScale", 1.0f}, {"probeEnable", 0.0f}};
    for (const auto& [name, value] : defaults) EXPECT_EQ(_music->GetSyncValue(name), value) << name;
}

TEST_F(Ko22launchTestModelGlTest, InitStandsTheShrunkRocketUprightOnAFloorAtItsLowestPoint) {
    Build();
    // The rocket's first transform is exactly the placement matrix the scene keeps in
    // _rocket_base.
    EXPECT_EQ(Node(1).transforms.at(0), _scene->_rocket_base);
    // The loaded transforms, untouched by the placement.
    EXPECT_EQ(_scene->_stage6_base, glm::mat4(1.0f));
    EXPECT_EQ(_scene->_stage8_base,
              glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-4200.0f, 0.0f, 0.0f)), glm::vec3(75.0f)));

    // The model alone, without what the scene hung on it.
    for (uint32_t i = 9; i < Content()._content.nodes.size(); ++i) Node(i).visible = false;
    glm::vec3 min;
    glm::vec3 max;
    Content().GetBoundingBox("", min, max);
    for (uint32_t i = 9; i < Content()._content.nodes.size(); ++i) Node(i).visible = true;
    // _scene_size is the diagonal of the model's box.
    EXPECT_FLOAT_EQ(_scene->_scene_size, glm::length(max - min));
    // Millimetres became metres, nose up: 40 m tall, 11.4 m across the boosters.
    EXPECT_NEAR(max.y - min.y, 40.0f, 0.01f);
    EXPECT_NEAR(max.x - min.x, 11.4f, 0.01f);
    // A point 40000 units up node 1's local z lands more than 39.9 m higher in the world. This
    // shows local z became world up, at one unit per millimetre.
    EXPECT_GT(WorldOf(1, {0, 0, 40000}).y, WorldOf(1, {0, 0, 0}).y + 39.9f);

    const SceneNode& floor = *_scene->_floor_node;
    EXPECT_EQ(floor.name, "FloorNode");
    EXPECT_EQ(floor.parent, 0);
    EXPECT_EQ(Content().GetNode("FloorNode").get(), &floor);
    // The floor's origin sits at the model's lowest y and is centred under it in x and z.
    EXPECT_NEAR(floor.transforms.at(0)[3].y, min.y, 1e-5f);
    EXPECT_NEAR(floor.transforms.at(0)[3].x, (min.x + max.x) * 0.5f, 1e-4f);
    EXPECT_NEAR(floor.transforms.at(0)[3].z, (min.z + max.z) * 0.5f, 1e-4f);
    const Primitive& plane = PrimitiveOf(floor);
    // minmax runs over x, y and z alike, so this is the spread of all coordinates: 1500 × 11.4 m =
    // 17100, within 1.
    const auto [lowest, highest] = std::minmax_element(plane.positions.begin(), plane.positions.end());
    EXPECT_NEAR(*highest - *lowest, 1500.0f * 11.4f, 1.0f);
    // A texcoord spread of 1500 makes the asphalt repeat 1500 times across the plane, which is why
    // GL_REPEAT is checked below.
    EXPECT_FLOAT_EQ(*std::max_element(plane.texcoords.begin(), plane.texcoords.end()) -
                        *std::min_element(plane.texcoords.begin(), plane.texcoords.end()),
                    1500.0f);

    const Material& asphalt = *plane.material;
    EXPECT_EQ(asphalt.name, "Floor Material");
    EXPECT_EQ(asphalt.base_color, glm::vec4(1.0f));
    EXPECT_EQ(asphalt.emissive_color, glm::vec3(0.0f));
    EXPECT_EQ(asphalt.base_color_texture->name, kAsphaltDiffuseFile);
    EXPECT_EQ(asphalt.normal_texture->name, kAsphaltNormalFile);
    EXPECT_EQ(asphalt.occlusion_texture->name, kAsphaltAoFile);
    EXPECT_EQ(asphalt.metallic_roughness_texture->name, kAsphaltRoughnessFile);
    // All four maps must be mipmapped, repeating and linearly magnified.
    for (const Texture* t : {asphalt.base_color_texture.get(), asphalt.normal_texture.get(),
                             asphalt.occlusion_texture.get(), asphalt.metallic_roughness_texture.get()}) {
        EXPECT_TRUE(t->mipmap) << t->name;
        EXPECT_EQ(t->wrap, static_cast<GLenum>(GL_REPEAT)) << t->name;
        EXPECT_EQ(t->magFilter, static_cast<GLenum>(GL_LINEAR)) << t->name;
    }
}

TEST_F(Ko22launchTestModelGlTest, FlamesHangUnderTheEnginesAndSmokeAroundTheMainOne) {
    Build();
    // The core engine node 4 gets one flame and two smoke nodes; node 8 gets a flame for each of
    // the two boosters.
    EXPECT_THAT(ChildNames(4), ElementsAre("FlameNode", "SmokeNode 0", "SmokeNode 1"));
    EXPECT_THAT(ChildNames(8), ElementsAre("FlameNode", "FlameNode"));
    ASSERT_EQ(_scene->_flame_materials.size(), 2u);
    // Materials are keyed by engine node index, so the name ends in that index, e.g. "Flame
    // material 4". Every FlameNode under the node shares that one material.
    for (const auto& [node, material] : _scene->_flame_materials) {
        SCOPED_TRACE(node);
        EXPECT_EQ(material->name, "Flame material " + std::to_string(node));
        for (uint32_t child : Node(static_cast<uint32_t>(node)).children) {
            if (Node(child).name == "FlameNode") {
                EXPECT_EQ(PrimitiveOf(Node(child)).material, material);
            }
        }
    }
    // There are four smoke materials, yet SmokeNode 1 uses material 1, so the index in the node's
    // name picks its material.
    ASSERT_EQ(_scene->_smoke_materials.size(), 4u);
    EXPECT_EQ(_scene->_smoke_materials[3]->name, "Main Rocket Smoke 3");
    EXPECT_EQ(PrimitiveOf(*Content().GetNode("SmokeNode 1")).material, _scene->_smoke_materials[1]);

    // The main flame runs from the nozzle's exit straight down.
    const Primitive& flame = PrimitiveOf(Node(Node(4).children[0]));
    float top = -1e9f;
    float bottom = 1e9f;
    // Starting at 2 and stepping by 3 reads only the z component of each packed xyz position.
    for (size_t i = 2; i < flame.positions.size(); i += 3) {
        top = std::max(top, flame.positions[i]);
        bottom = std::min(bottom, flame.positions[i]);
    }
    // The flame spans 20 units of node 4's z, from -19.55 down to -39.55.
    EXPECT_FLOAT_EQ(top, -19.55f);
    EXPECT_FLOAT_EQ(bottom, -39.55f);
    // The flame's top, the nozzle exit, lies about 1 m above world height 0.
    EXPECT_NEAR(WorldOf(4, {0, 0, -19.55f}).y, 1.0f, 0.01f);

    const Camera& camera = *Content()._content.cameras.at(0);
    // 1000 is the cameraFar track's default.
    EXPECT_EQ(camera.zfar, 1000.0f);
    ASSERT_EQ(Content()._content.lights.size(), 1u);
    const Light& light = *Content()._content.lights[0];
    // Both shadow planes scale with the model, so a size of 40 would give 0.04 and 80.
    EXPECT_FLOAT_EQ(light.znear, _scene->_scene_size * 0.001f);
    EXPECT_FLOAT_EQ(light.zfar, _scene->_scene_size * 2.0f);
    EXPECT_TRUE(light.shadows);
    EXPECT_TRUE(Content()._shadows && Content()._glow && Content()._skybox_on);
    // The offscreen buffer and the clouds follow the fixture's kW × kH.
    EXPECT_EQ(_scene->_fbo->GetWidth(), kW);
    EXPECT_EQ(_scene->_fbo->GetHeight(), kH);
    EXPECT_EQ(_scene->_clouds._width, kW);
}

TEST_F(Ko22launchTestModelGlTest, LaunchAndSeparationTracksMoveTheNodesAndLightTheFlames) {
    Build();
    // Each case gives launch and separation values, whether the flames are lit, and node 1's
    // expected lift in its own millimetres. A launch of 0.000001 stays unlit. A negative launch
    // neither lifts nor lights.
    const struct {
        float launch;
        float separation;
        bool lit;
        float lift;
    } cases[] = {{0.0f, 0.0f, false, 0.0f}, {0.000001f, 0.0f, false, 0.0f}, {1.0f, 1.0f, true, 1.0f},
                 {30.0f, 0.5f, true, 4929.5f}, {-2.0f, 0.0f, false, 0.0f}};
    // The nose position is taken once before any track is set and is the baseline for every case's
    // lift.
    const glm::vec3 nose_before = WorldOf(1, {0, 0, 40000});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launch);
        Set("rcktLaunch", c.launch);
        Set("rcktSeparation", c.separation);
        // cameraFar and the light are set in every case, showing they are re-read on each render.
        Set("cameraFar", 321.0f);
        SetVec3("light", {1.0f, 2.0f, 3.0f});
        Render();
        // Node 1's own millimetres become metres.
        EXPECT_NEAR(WorldOf(1, {0, 0, 40000}).y - nose_before.y, c.lift * 0.001f, 1e-3f);
        // Stage 6 moves by (0, s, -s) from its base and stage 8 by ten times that downward. With s
        // = 0.5, stage 8 moves (0, -5, -5).
        EXPECT_EQ(Node(6).transforms.at(0),
                  glm::translate(_scene->_stage6_base, glm::vec3(0.0f, c.separation, -c.separation)));
        EXPECT_EQ(Node(8).transforms.at(0),
                  glm::translate(_scene->_stage8_base, glm::vec3(0.0f, -10.0f * c.separation, -10.0f * c.separation)));
        for (const auto& [node, flame] : _scene->_flame_materials) {
            // An unlit flame is black in both base and emissive colour; a lit one is white and
            // textured by the two fire pictures.
            EXPECT_EQ(flame->base_color, glm::vec4(c.lit ? 1.0f : 0.0f)) << node;
            EXPECT_EQ(flame->emissive_color, glm::vec3(c.lit ? 1.0f : 0.0f)) << node;
            if (c.lit) {
                EXPECT_EQ(flame->base_color_texture, _scene->_flame_fire.Picture());
                EXPECT_EQ(flame->emissive_texture, _scene->_flame_glow_fire.Picture());
            }
        }
        // Smoke materials take the smoke fire picture whether the flames are lit or not.
        for (const auto& smoke : _scene->_smoke_materials) {
            EXPECT_EQ(smoke->base_color_texture, _scene->_smoke_fire.Picture());
            EXPECT_EQ(smoke->emissive_texture, _scene->_smoke_fire.Picture());
        }
        EXPECT_EQ(Content()._content.cameras.at(0)->zfar, 321.0f);
        EXPECT_EQ(Content()._content.lights.back()->position, glm::vec3(1.0f, 2.0f, 3.0f));
    }
}

TEST_F(Ko22launchTestModelGlTest, FlamesShowOverTheFloorOnlyOnceLaunched) {
    Build();
    // The camera looks from 30 m out at the lower rocket, with the floor in view behind the
    // flames.
    Look({0.0f, 4.0f, 30.0f}, {0.0f, 8.0f, 0.0f});
    const struct {
        float launch;
        bool lit;
    } cases[] = {{0.0f, false}, {0.000001f, false}, {30.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launch);
        Set("rcktLaunch", c.launch);
        // The fire needs a few steps to burn up.
        for (int frame = 0; frame < 40; ++frame) {
            AtBeat(frame * 0.25);
            Render();
        }
        const std::vector<glm::u8vec4> shown = Render();
        std::vector<SceneNode*> flames;
        for (const auto& node : Content()._content.nodes) {
            if (node->name == "FlameNode") flames.push_back(node.get());
        }
        // Every FlameNode is hidden for one render and then restored, so any difference between
        // the two frames comes from the flames alone.
        for (SceneNode* flame : flames) flame->visible = false;
        const std::vector<glm::u8vec4> hidden = Render();
        for (SceneNode* flame : flames) flame->visible = true;

        int changed = 0;
        // A pixel counts as changed when any channel differs by more than 8.
        for (size_t i = 0; i < shown.size(); ++i) changed += glm::any(glm::greaterThan(glm::abs(glm::ivec4(shown[i]) - glm::ivec4(hidden[i])), glm::ivec4(8)));
        // Unlit flames must leave every pixel unchanged.
        if (!c.lit) {
            EXPECT_EQ(changed, 0);
            continue;
        }
        SaveArtifactPng("ko22launch_test_model_launched", kW, kH, shown);
        EXPECT_GT(changed, 300);
        // Two metres above the floor in the booster's flame, seen against the floor.
        const glm::ivec2 probe = PixelOf(WorldOf(8, {0, 0, -40}));
        // There the flame must raise luma by more than 30 over the floor behind it.
        EXPECT_GT(Luma(Mean(shown, probe, 1)), Luma(Mean(hidden, probe, 1)) + 30);
    }
}

}  // namespace
