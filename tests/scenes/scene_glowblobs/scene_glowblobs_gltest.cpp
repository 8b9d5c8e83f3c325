#include "scenes/scene_glowblobs/scene_glowblobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "scene_glowblobs_gl_fixture.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/scene_glowblobs/saucer_fleet.h"
#include "util/texture/texture.h"

namespace {

struct NamedNode {
    const char* name;
    const char* parent;
};

// Nodes the scene finds by name, with the parent each hangs under ("" for the root).
const NamedNode kNodes[] = {
    {"FloorNode", ""},
    {"SphereNode", ""},
    {"CoreNode", ""},
    {"DazozurNode", ""},
    {"EvilNode", ""},
    {"DazozurSphereNode", "DazozurNode"},
    {"EvilSphereNode", "EvilNode"},
    {"DazozurEngineNode", "DazozurNode"},
    {"EvilEngineNode", "EvilNode"},
    {"DazozurProjectileNode", ""},
    {"EvilProjectileNode", ""},
    {"CubeFormersRoot", ""},
    {"CubeFormersCube", "CubeFormersRoot"},
    {"GreetzRoot", ""},
    {"GreetzCube", "GreetzRoot"},
};

const char* const kMaterials[] = {
    "FloorMaterial",         "SphereMaterial",     "CoreMaterial",          "DazozurSphereMaterial",
    "EvilSphereMaterial",    "DazozurProjectileMaterial", "EvilProjectileMaterial", "DazozurEngineMaterial",
    "EvilEngineMaterial",    "CubeFormersMaterial", "GreetzMaterial",
};

const char* const kPrimitives[] = {"Sphere", "Core", "DazozurSphere", "EvilSphere", "DazozurProjectile",
                                   "EvilProjectile", "DazozurEngine", "EvilEngine"};

const SceneNode* FindNode(const Objects3D& content, const std::string& name) {
    for (const auto& node : content._content.nodes) {
        if (node->name == name) return node.get();
    }
    return nullptr;
}

size_t CountNodes(const Objects3D& content, const std::string& name) {
    size_t count = 0;
    for (const auto& node : content._content.nodes) count += node->name == name ? 1 : 0;
    return count;
}

bool Shown(const SceneNode& node) {
    EXPECT_EQ(node.visible, node.meshes_enabled) << node.name;
    return node.visible && node.meshes_enabled;
}

TEST_F(GlowBlobsGlTest, InitRegistersTheTracksInOrderAndNamesAllTheContentRenamingEachWrappedLoad) {
    Build();
    const Objects3D& content = _scene->_objects3d;

    const std::vector<TrackDefault>& tracks = glowblobs_tracks();
    const size_t common = common_sync_tracks().size();
    ASSERT_EQ(_music->_sync_values.size(), common + tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
        const SyncValue& value = _music->_sync_values[common + i];
        EXPECT_EQ(value.name, tracks[i].name);
        EXPECT_FLOAT_EQ(value.default_value, tracks[i].value) << tracks[i].name;
        EXPECT_FLOAT_EQ(_music->GetSyncValue(tracks[i].name), tracks[i].value) << tracks[i].name;
    }

    for (const NamedNode& named : kNodes) {
        SCOPED_TRACE(named.name);
        EXPECT_EQ(CountNodes(content, named.name), 1u);
        const SceneNode* node = FindNode(content, named.name);
        ASSERT_NE(node, nullptr);
        const std::string parent = named.parent[0] == '\0' ? content._content.nodes[0]->name : named.parent;
        ASSERT_GE(node->parent, 0);
        EXPECT_EQ(content._content.nodes.at(static_cast<size_t>(node->parent))->name, parent);
    }
    std::set<const Material*> materials;
    for (const char* name : kMaterials) {
        const Material* found = nullptr;
        for (const auto& material : content._content.materials) {
            if (material->name == name) found = material.get();
        }
        EXPECT_NE(found, nullptr) << name;
        materials.insert(found);
    }
    EXPECT_EQ(materials.size(), std::size(kMaterials));
    for (const char* name : kPrimitives) {
        size_t count = 0;
        for (const auto& mesh : content._content.meshes) {
            for (const auto& primitive : mesh->primitives) count += primitive->name == name ? 1 : 0;
        }
        EXPECT_EQ(count, 1u) << name;
    }

    // The parts as built: eight lights per saucer, the engine behind it, 512 cubes at half size.
    const std::array<glm::mat4, 8> lights = glowblobs::LightSphereTransforms();
    EXPECT_EQ(FindNode(content, "EvilSphereNode")->transforms, std::vector<glm::mat4>(lights.begin(), lights.end()));
    EXPECT_EQ(FindNode(content, "DazozurEngineNode")->transforms.at(0), glowblobs::EngineTransform());
    EXPECT_EQ(FindNode(content, "CubeFormersCube")->transforms.size(), 512u);
    EXPECT_EQ(FindNode(content, "CubeFormersRoot")->transforms.at(0), glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)));
    EXPECT_EQ(_scene->_projectiles.size(), 247u);
    EXPECT_EQ(_scene->_max_greet_height, 7);
    EXPECT_GT(_scene->_max_greet_width, 20);
    EXPECT_EQ(_scene->_greetz.size(), 14u);
    EXPECT_TRUE(content._lighting);
    EXPECT_EQ(content._content.cameras.size(), 1u);
    EXPECT_EQ(content._content.lights.size(), 1u);
    // The sky box encloses the whole 15000-wide floor.
    EXPECT_GT(content._skybox->_size, 5.0f * 15000.0f);

    // Each wrapped load was renamed at once, so the next load of the same file found its names free.
    for (const char* file_name : {"scene", "cube_flat", "cube_flat-Cube"}) {
        EXPECT_EQ(FindNode(content, file_name), nullptr) << file_name;
    }
    for (const auto& material : content._content.materials) EXPECT_NE(material->name, "Material");

    // Two copies of the saucer, each with the craft at five times its file size.
    const SceneNode& blue = *FindNode(content, "DazozurNode");
    const SceneNode& red = *FindNode(content, "EvilNode");
    ASSERT_FALSE(blue.children.empty());
    ASSERT_FALSE(red.children.empty());
    const SceneNode& blue_craft = *content._content.nodes.at(blue.children[0]);
    const SceneNode& red_craft = *content._content.nodes.at(red.children[0]);
    EXPECT_NE(&blue_craft, &red_craft);
    EXPECT_EQ(blue_craft.transforms.at(0), red_craft.transforms.at(0));
    EXPECT_NEAR(glm::length(glm::vec3(blue_craft.transforms.at(0)[0])), 5.0f, 1e-4f);

    // Two copies of the cube, each with its own material: the block's and the greetings'.
    const SceneNode& block = *FindNode(content, "CubeFormersCube");
    const SceneNode& greetz = *FindNode(content, "GreetzCube");
    ASSERT_EQ(block.meshes.size(), 1u);
    ASSERT_EQ(greetz.meshes.size(), 1u);
    Objects3D& editable = _scene->_objects3d;
    const Material& block_material = *editable.GetNodeMaterial(editable.GetNode("CubeFormersCube"));
    const Material& greetz_material = *editable.GetNodeMaterial(editable.GetNode("GreetzCube"));
    EXPECT_EQ(block_material.name, "CubeFormersMaterial");
    EXPECT_EQ(greetz_material.name, "GreetzMaterial");
    EXPECT_EQ(greetz_material.alpha_mode, AlphaMode::BLEND);
    EXPECT_NE(block_material.alpha_mode, AlphaMode::BLEND);
}

// The materials of every primitive drawn under a node and its descendants.
std::set<const Material*> SubtreeMaterials(Objects3D& content, const std::string& name) {
    std::set<const Material*> found;
    std::vector<uint32_t> pending;
    const SceneNode& top = *content.GetNode(name);
    pending.insert(pending.end(), top.children.begin(), top.children.end());
    for (const uint32_t mesh : top.meshes) {
        for (const auto& primitive : content.GetMesh(mesh).primitives) {
            found.insert(content.GetMaterialByIndex(primitive->material_index).get());
        }
    }
    while (!pending.empty()) {
        const SceneNode& node = *content._content.nodes.at(pending.back());
        pending.pop_back();
        pending.insert(pending.end(), node.children.begin(), node.children.end());
        for (const uint32_t mesh : node.meshes) {
            for (const auto& primitive : content.GetMesh(mesh).primitives) {
                found.insert(content.GetMaterialByIndex(primitive->material_index).get());
            }
        }
    }
    return found;
}

// The mean colour of the pixels in a square of the given half side around p.
glm::vec3 MeanAround(const std::vector<glm::u8vec4>& pixels, glm::ivec2 p, int half) {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int y = p.y - half; y <= p.y + half; ++y) {
        for (int x = p.x - half; x <= p.x + half; ++x) {
            if (x < 0 || y < 0 || x >= GlowBlobsGlTest::kW || y >= GlowBlobsGlTest::kH) continue;
            sum += glm::vec3(pixels[static_cast<size_t>(y * GlowBlobsGlTest::kW + x)]);
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : sum;
}

TEST_F(GlowBlobsGlTest, AFrameWithTheDefaultsShowsTheReflectedStageWithBothFleetsAndHidesTheExtras) {
    Build();
    AtBeat(10.0);
    Render();
    Objects3D& content = _scene->_objects3d;
    EXPECT_TRUE(Shown(*content.GetNode("FloorNode")));
    EXPECT_TRUE(Shown(*content.GetNode("SphereNode")));
    EXPECT_TRUE(Shown(*content.GetNode("EvilNode")));
    EXPECT_FALSE(Shown(*content.GetNode("CoreNode")));
    EXPECT_FALSE(Shown(*content.GetNode("CubeFormersRoot")));
    EXPECT_FALSE(Shown(*content.GetNode("GreetzCube")));
    // The second of the two passes leaves the stage upright without the sky.
    EXPECT_FALSE(content._skybox_on);
    EXPECT_FALSE(content._reverse_child_order);
    EXPECT_EQ(content.GetRootNode()->transforms.at(0), glm::mat4(1.0f));
    EXPECT_TRUE(content._shadows);
    EXPECT_TRUE(content._glow);
    EXPECT_FLOAT_EQ(content.GetMaterial("FloorMaterial")->base_color.a, 0.5f);
    EXPECT_EQ(content._skybox->_color, glm::vec3(1.0f));

    const Material& blobs = *content.GetMaterial("SphereMaterial");
    EXPECT_EQ(blobs.blend_src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(blobs.blend_dst, static_cast<GLenum>(GL_ONE));
    EXPECT_FALSE(blobs.unlit);
    EXPECT_EQ(content.GetNode("SphereNode")->transforms.size(), 3u);
    EXPECT_EQ(blobs.instance_emission_colors, std::vector<glm::vec3>(3, glm::vec3(0.0f)));

    // The saucers where their tracks put them, both engines burning with the fires' newest pictures.
    EXPECT_EQ(glm::vec3(content.GetNode("DazozurNode")->transforms.at(0)[3]), glm::vec3(0.0f, 8.0f, 0.0f));
    const std::vector<glm::mat4>& red = content.GetNode("EvilNode")->transforms;
    ASSERT_EQ(red.size(), 3u);
    EXPECT_EQ(glm::vec3(red[2][3]), glm::vec3(22.0f, 8.4f, -12.6f));
    const Material& red_engine = *content.GetMaterial("EvilEngineMaterial");
    EXPECT_EQ(red_engine.base_color_texture, _scene->_red_engine_fire.Picture());
    EXPECT_EQ(red_engine.emissive_texture, _scene->_red_engine_fire.Picture());
    EXPECT_EQ(red_engine.base_color, glm::vec4(1.0f, 0.2f, 0.2f, 0.2f));
    const Material& blue_engine = *content.GetMaterial("DazozurEngineMaterial");
    EXPECT_EQ(blue_engine.base_color_texture, _scene->_blue_engine_fire.Picture());
    EXPECT_EQ(content.GetMaterial("DazozurSphereMaterial")->emissive_color, glm::vec3(0.2f, 0.6f, 1.0f));

    // A silent red engine goes dark and transparent and its fire stands still; the blue one runs on.
    Set("gblbRedEngines", 0.0f);
    Set("gblbRedsEnabled", 0.0f);
    Set("gblbBlueLights", 0.9f);
    const int red_current = _scene->_red_engine_fire._current;
    const int blue_current = _scene->_blue_engine_fire._current;
    Render();
    EXPECT_EQ(red_engine.base_color_texture, nullptr);
    EXPECT_EQ(red_engine.emissive_texture, nullptr);
    EXPECT_FLOAT_EQ(red_engine.base_color.a, 0.0f);
    EXPECT_EQ(red_engine.emissive_color, glm::vec3(0.0f));
    EXPECT_EQ(_scene->_red_engine_fire._current, red_current);
    EXPECT_NE(_scene->_blue_engine_fire._current, blue_current);
    EXPECT_FALSE(Shown(*content.GetNode("EvilNode")));
    EXPECT_EQ(content.GetMaterial("DazozurSphereMaterial")->emissive_color, glm::vec3(0.0f));
}

// Both fleets fly the one grey craft: each copy's own materials carry its fleet's colour, so that
// on the stage the reds read red and the blue saucer blue, not the same grey.
TEST_F(GlowBlobsGlTest, EachFleetsCraftIsPaintedInItsFleetsColour) {
    Build();
    AtBeat(10.0);
    Objects3D& content = _scene->_objects3d;
    struct Fleet {
        const char* node;
        const char* parts;  // the parts the scene builds in the fleet's colour already
        int strongest;
        glm::vec3 at;
    } fleets[] = {{"EvilNode", "Evil", 0, {15.0f, 7.0f, 0.0f}}, {"DazozurNode", "Dazozur", 2, {0.0f, 8.0f, 0.0f}}};
    for (const Fleet& fleet : fleets) {
        SCOPED_TRACE(fleet.node);
        size_t craft_materials = 0;
        for (const Material* material : SubtreeMaterials(content, fleet.node)) {
            if (material->name.rfind(fleet.parts, 0) == 0) continue;
            ++craft_materials;
            const glm::vec4& c = material->base_color;
            for (int k = 0; k < 3; ++k) {
                if (k != fleet.strongest) {
                    EXPECT_LT(c[k], 0.75f * c[fleet.strongest]) << material->name;
                }
            }
        }
        EXPECT_EQ(craft_materials, 3u);

        // Seen from above and in front under a white light, the hull around the saucer's centre.
        Look(fleet.at + glm::vec3(0.0f, 6.0f, 12.0f), fleet.at);
        SetVec3("light", fleet.at + glm::vec3(0.0f, 14.0f, 6.0f));
        Set("lightIntensity", 150.0f);
        Set("sceneGlowIntensity", 0.0f);
        const std::vector<glm::u8vec4> pixels = Render();
        const glm::ivec2 centre = PixelOf(fleet.at);
        ASSERT_TRUE(centre.x >= 3 && centre.y >= 3 && centre.x < kW - 3 && centre.y < kH - 3);
        const glm::vec3 hull = MeanAround(pixels, centre, 3);
        EXPECT_GT(hull[fleet.strongest], 40.0f);
        // The fleet's channel leads, and the weakest is well below it: a grey hull has all three alike.
        for (int k = 0; k < 3; ++k) {
            if (k != fleet.strongest) {
                EXPECT_LT(hull[k], hull[fleet.strongest]) << hull.r << " " << hull.g << " " << hull.b;
            }
        }
        EXPECT_LT(std::min({hull.r, hull.g, hull.b}), 0.7f * hull[fleet.strongest]);
    }
    // The parts the scene builds keep their own colours.
    EXPECT_EQ(content.GetMaterial("EvilSphereMaterial")->base_color, glm::vec4(1.0f, 0.2f, 0.2f, 0.2f));
    EXPECT_EQ(content.GetMaterial("DazozurEngineMaterial")->emissive_color, glm::vec3(1.0f));
}

// An engine with its flame picture and one without are drawn by programs of their own: the
// loading's rehearsal builds both looks, so that lighting or putting out an engine later in the show
// builds nothing, and leaves each engine as its track has it.
TEST_F(GlowBlobsGlTest, ARehearsedFrameBuildsTheProgramsOfBothEngineLooks) {
    Build();
    Objects3D& content = _scene->_objects3d;
    const Material& red_engine = *content.GetMaterial("EvilEngineMaterial");
    const Material& blue_engine = *content.GetMaterial("DazozurEngineMaterial");
    Set("gblbRedEngines", 0.0f);
    Set("gblbBlueEngine", 1.0f);
    const size_t rehearsed = RenderRehearsal(*_scene, *_target, content);
    EXPECT_EQ(red_engine.base_color_texture, nullptr);
    EXPECT_EQ(red_engine.emissive_texture, nullptr);
    EXPECT_EQ(blue_engine.base_color_texture, _scene->_blue_engine_fire.Picture());
    EXPECT_EQ(blue_engine.emissive_texture, _scene->_blue_engine_fire.Picture());

    Set("gblbRedEngines", 1.0f);
    Set("gblbBlueEngine", 0.0f);
    Render();
    EXPECT_EQ(red_engine.base_color_texture, _scene->_red_engine_fire.Picture());
    EXPECT_EQ(blue_engine.base_color_texture, nullptr);
    EXPECT_EQ(content._render_context.GetShaderCount(), rehearsed);
}

TEST_F(GlowBlobsGlTest, WithoutTheReflectionOnePassDrawsTheStageUnderTheSkyWithoutFloorAndBlobs) {
    Build();
    AtBeat(10.0);
    Look(glm::vec3(-10.0f, 12.0f, 30.0f), glm::vec3(0.0f, 2.0f, 0.0f));
    const std::vector<glm::u8vec4> mirrored = Render();
    Set("gblbUpsideDown", 0.5f);
    const std::vector<glm::u8vec4> one_pass = Render();
    Objects3D& content = _scene->_objects3d;
    EXPECT_FALSE(Shown(*content.GetNode("FloorNode")));
    EXPECT_FALSE(Shown(*content.GetNode("SphereNode")));
    EXPECT_TRUE(content._skybox_on);
    EXPECT_FALSE(content._reverse_child_order);
    EXPECT_EQ(content.GetRootNode()->transforms.at(0), glm::mat4(1.0f));

    // The blue saucer's mirror image below the floor is gone; the saucer itself stays.
    const glm::ivec2 saucer = PixelOf(glm::vec3(0.0f, 8.0f, 0.0f));
    const glm::ivec2 image = PixelOf(glm::vec3(0.0f, -8.0f, 0.0f));
    EXPECT_EQ(At(one_pass, saucer), At(mirrored, saucer));
    EXPECT_NE(At(one_pass, image), At(mirrored, image));
    EXPECT_NE(one_pass, mirrored);

    // The floor and the blobs come back with the reflection.
    Set("gblbUpsideDown", 1.0f);
    const std::vector<glm::u8vec4> again = Render();
    EXPECT_TRUE(Shown(*content.GetNode("FloorNode")));
    EXPECT_TRUE(Shown(*content.GetNode("SphereNode")));
    for (const glm::vec3& blob : {glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(-7.5f, 2.0f, 3.0f)}) {
        const glm::u8vec4 was = At(mirrored, PixelOf(blob));
        const glm::u8vec4 is = At(again, PixelOf(blob));
        EXPECT_NE(At(one_pass, PixelOf(blob)), was);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(is[c], was[c], 3);
    }
}

TEST_F(GlowBlobsGlTest, BlobsGlowWithTheFirstThreeNoteKeysAndNeedAllThree) {
    Build({{{5.0, 6.0}}, {{5.5, 6.0}}, {}});
    AtBeat(5.75);
    Render();
    const Material& blobs = *_scene->_objects3d.GetMaterial("SphereMaterial");
    EXPECT_EQ(blobs.instance_emission_colors,
              (std::vector<glm::vec3>{{0.2f, 0.6f, 1.0f}, {0.2f, 1.0f, 0.2f}, {0.0f, 0.0f, 0.0f}}));
    EXPECT_EQ(blobs.instance_base_colors.size(), 3u);

    // With two keys the first frame ends with an out-of-range error.
    _music->_note_data->_tracks[0]._keys.pop_back();
    EXPECT_THROW(_scene->Draw(), std::out_of_range);
}

TEST_F(GlowBlobsGlTest, ShotsLeaveFromTheSaucersPoseAtTheirBeatAndFlyByTheTracks) {
    Build();
    Set("red0angleY", 90.0f);
    AtBeat(96.0);
    Render();
    // Saucer 0 turned a quarter to the left fires along +z, half a unit below its centre.
    const glowblobs::ProjectileRecord& first = _scene->_projectiles.at(0);
    ASSERT_TRUE(first.launched);
    const glm::mat4 pose = _scene->_objects3d.GetNode("EvilNode")->transforms.at(0);
    EXPECT_NEAR(glm::length(first.direction - glm::vec3(pose * glm::vec4(-1.0f, 0.0f, 0.0f, 0.0f))), 0.0f, 1e-5f);
    EXPECT_NEAR(first.direction.z, 1.0f, 0.05f);
    EXPECT_FALSE(_scene->_projectiles.at(1).launched);
    EXPECT_EQ(_scene->_objects3d.GetNode("EvilProjectileNode")->transforms.size(), 2u);

    // Turning the saucer later does not turn the shot in flight.
    Set("red0angleY", 0.0f);
    AtBeat(97.0);
    Render();
    const std::vector<glm::mat4>& shots = _scene->_objects3d.GetNode("EvilProjectileNode")->transforms;
    // Shots of beats 96 to 97 in steps of a quarter, twins.
    ASSERT_EQ(shots.size(), 10u);
    const glm::vec3 centre = first.origin + first.direction * (4.5f + 35.0f);
    EXPECT_NEAR(glm::length(glm::vec3(shots[0][3]) - (centre + first.side)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec3(shots[1][3]) - (centre - first.side)), 0.0f, 1e-3f);
    EXPECT_TRUE(_scene->_objects3d.GetNode("DazozurProjectileNode")->transforms.empty());

    Set("gblbProjTwins", 0.5f);
    Set("gblbProjCutoff", 0.5f);
    Render();
    EXPECT_EQ(_scene->_objects3d.GetNode("EvilProjectileNode")->transforms.size(), 2u);
}

}  // namespace
