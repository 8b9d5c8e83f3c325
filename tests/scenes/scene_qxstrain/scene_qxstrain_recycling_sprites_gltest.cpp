/*
 * Builds the QXSTrain scene with a single act enabled and renders it, then checks both the scene's
 * nodes and materials and the pixels. Most pixel checks render the same frame twice, once with the
 * act on and once with it off. They then compare mean colours around world points projected with
 * PixelOf. The sprite column fixture puts the column at a known base and range and works out the
 * same spins as the scene. From those it knows where each picture's pixels land on screen while
 * the sprites are unturned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/qxstrain_gl_fixture.h"
#include "scenes/scene_qxstrain/sprite_field.h"
#include "support/png_artifact.h"
#include "util/texture/texture.h"

namespace {

// The recycling bins and the sprite field of QXSTrain, each alone on the stage.
class QXSTrainRecyclingSpritesGlTest : public QXSTrainGlTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so clearing the flag afterwards is not overwritten before the
        // tests call Build.
        QXSTrainGlTest::SetUp();
        _bins_and_sprites_off = false;
    }

    void BuildWith(const char* act) {
        // Build comes before OnlyActs and Set, which work on the built scene. Only the named act
        // stays on, under a raised light.
        Build(false);
        OnlyActs({act});
        Set("lightIntensity", 150.0f);
    }

    const Material& MaterialOf(Objects3D& container, const SceneNode& node) {
        // Takes the node's first mesh and that mesh's first primitive. at() throws if the node has
        // no mesh or the mesh has no primitive.
        const Mesh& mesh = container.GetMesh(node.meshes.at(0));
        return *container.GetMaterialByIndex(mesh.primitives.at(0)->material_index);
    }

    // How far apart two pictures are around a point.
    static int Change(const std::vector<glm::u8vec4>& a, const std::vector<glm::u8vec4>& b, const glm::ivec2& p) {
        // Sums the per-channel gaps between the two local means (Mean with radius 1), so the
        // result lies in 0..765. For example, means (10,200,30) and (10,120,30) give 80.
        const glm::ivec3 d = glm::abs(Mean(a, p, 1) - Mean(b, p, 1));
        return d.r + d.g + d.b;
    }

    static int LargestChange(const std::vector<glm::u8vec4>& a, const std::vector<glm::u8vec4>& b) {
        int largest = 0;
        // Walks the pixels of a, so b must be at least as long. Converting to ivec3 drops alpha,
        // so only colour counts.
        for (size_t i = 0; i < a.size(); ++i) {
            const glm::ivec3 d = glm::abs(glm::ivec3(a[i]) - glm::ivec3(b[i]));
            largest = std::max(largest, d.r + d.g + d.b);
        }
        return largest;
    }
};

TEST_F(QXSTrainRecyclingSpritesGlTest, InitBuildsTheBinFromThreeBoxesAndFourSpritePlanesInTheOverlay) {
    Build(false);
    const std::pair<const char*, float> defaults[] = {
        {"recyEnable", 1.0f},     {"recyInstances", 1.0f}, {"recyDist", 5.0f},    {"rastaEnable", 1.0f},
        {"rastaNumStars", 256.0f}, {"rastaYRange", 20.0f},  {"rastaRotSpeed", 1.0f}, {"billEnable", 1.0f},
    };
    // After Build, each sync value holds its default before any test sets it.
    for (const auto& [name, value] : defaults) EXPECT_EQ(_music->GetSyncValue(name), value) << name;

    Objects3D& main = _scene->_objects3d;
    ASSERT_NE(_scene->_recycling_node, nullptr);
    // Parent index 0 is the root.
    EXPECT_EQ(_scene->_recycling_node->parent, 0) << "under the root";
    ASSERT_EQ(_scene->_recycling_node->children.size(), 3u);
    // The three children are taken in order: the outer box, the inner box, then the rim.
    const SceneNode& outer = *main.GetNodeByIndex(_scene->_recycling_node->children[0]);
    const SceneNode& inner = *main.GetNodeByIndex(_scene->_recycling_node->children[1]);
    const SceneNode& rim = *main.GetNodeByIndex(_scene->_recycling_node->children[2]);
    // The outer box is raised by 1.1. The bounding box check below finds its bottom at y 0, so 1.1
    // is its half height.
    EXPECT_EQ(outer.transforms, std::vector<glm::mat4>{glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.1f, 0.0f))});
    EXPECT_EQ(inner.transforms, std::vector<glm::mat4>{glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.023f, 0.0f))});
    const auto slabs = qxstrain::recycling_rim_instances();
    // The rim is one node drawn once per slab transform. Its list must equal
    // recycling_rim_instances in order.
    EXPECT_EQ(rim.transforms, std::vector<glm::mat4>(slabs.begin(), slabs.end()));

    const Material& label = MaterialOf(main, outer);
    EXPECT_EQ(label.metallic, 0.9f);
    EXPECT_EQ(label.roughness, 0.1f);
    ASSERT_NE(label.base_color_texture, nullptr);
    ASSERT_NE(label.metallic_roughness_texture, nullptr);
    EXPECT_EQ(label.base_color_texture->name, "data/scenes/qxs20/recycling/white_on_green.jpg");
    EXPECT_EQ(label.metallic_roughness_texture->name, "data/scenes/qxs20/recycling/white_on_green_metallic-roughness.jpg");
    const glm::vec4 green(0.2039216f, 0.5960785f, 0.0f, 1.0f);
    const Material& polished = MaterialOf(main, inner);
    EXPECT_EQ(polished.base_color, green);
    EXPECT_EQ(polished.metallic, 1.0f);
    EXPECT_EQ(polished.roughness, 0.0f);
    const Material& rim_material = MaterialOf(main, rim);
    EXPECT_EQ(rim_material.base_color, green);
    EXPECT_EQ(rim_material.metallic, 0.9f);
    EXPECT_EQ(rim_material.roughness, 0.1f);
    // Each box stands on the floor.
    glm::vec3 lo;
    glm::vec3 hi;
    // GetBoundingBox looks the node up by name and reports through lo and hi. An outer box 4.4
    // wide puts its end faces at x ±2.2.
    ASSERT_TRUE(main.GetBoundingBox(outer.name, lo, hi));
    EXPECT_NEAR(lo.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.x - lo.x, 4.4f, 1e-5f);

    // The sprites live in the overlay container, not the main one. The loop below checks that no
    // main node is one of them, comparing pointers.
    Objects3D& overlay = _scene->_objects3d_overlay;
    ASSERT_EQ(_scene->_sprite_nodes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const SceneNode& node = *_scene->_sprite_nodes[i];
        EXPECT_EQ(node.parent, 0) << i;
        const Material& material = MaterialOf(overlay, node);
        EXPECT_EQ(material.alpha_mode, AlphaMode::MASK) << i;
        EXPECT_EQ(material.alpha_cutoff, 0.95f) << i;
        EXPECT_EQ(material.roughness, 1.0f) << i;
        EXPECT_EQ(material.metallic, 0.0f) << i;
        ASSERT_NE(material.base_color_texture, nullptr) << i;
        // Sprite i takes image i of kSpriteImages.
        EXPECT_EQ(material.base_color_texture->name, qxstrain::kSpriteImages[i]);
    }
    for (const auto& node : main._content.nodes) {
        for (const auto& sprite : _scene->_sprite_nodes) EXPECT_NE(node, sprite);
    }
}

TEST_F(QXSTrainRecyclingSpritesGlTest, BinsStandInARowAlongZAndNoneDrawNothing) {
    BuildWith("recyEnable");
    Set("recyInstances", 3.0f);
    Set("recyDist", 5.0f);
    // From the side, the row across the picture.
    Look({16.0f, 4.0f, 5.0f}, {0.0f, 1.1f, 5.0f});
    const std::vector<glm::u8vec4> bins = Render();
    SaveArtifactPng("qxstrain_recycling_bins_3", kW, kH, bins);
    ASSERT_EQ(_scene->_recycling_node->transforms.size(), 3u);
    EXPECT_TRUE(_scene->_recycling_node->visible && _scene->_recycling_node->meshes_enabled);

    Set("recyEnable", 0.0f);
    const std::vector<glm::u8vec4> none = Render();
    EXPECT_FALSE(_scene->_recycling_node->visible);
    EXPECT_FALSE(_scene->_recycling_node->meshes_enabled);
    // Disabling hides the node and turns off its meshes but leaves its instance list as it was.
    EXPECT_EQ(_scene->_recycling_node->transforms.size(), 3u) << "hidden, it keeps its bins";
    for (float z : {0.0f, 5.0f, 10.0f}) {
        // The middle of each bin's end: the label's green.
        const glm::ivec2 p = PixelOf({2.2f, 1.1f, z});
        EXPECT_GT(Change(bins, none, p), 60) << "bin at z " << z;
        const glm::ivec3 c = Mean(bins, p, 1);
        EXPECT_GT(c.g, c.r + 20) << "green at z " << z;
        EXPECT_GT(c.g, c.b + 20) << "green at z " << z;
    }
    // z 16.5 lies past the third bin at z 10, where the two frames must match.
    EXPECT_LT(Change(bins, none, PixelOf({2.2f, 1.1f, 16.5f})), 6) << "nothing past the third bin";

    Set("recyEnable", 1.0f);
    Set("recyInstances", 0.0f);
    const std::vector<glm::u8vec4> zero = Render();
    EXPECT_TRUE(_scene->_recycling_node->visible);
    // With zero instances the node stays visible but has no transforms. The frame must then match
    // the disabled one within 3 per pixel.
    EXPECT_TRUE(_scene->_recycling_node->transforms.empty());
    EXPECT_LE(LargestChange(zero, none), 3) << "shown with no bins, nothing of the bin is drawn";
}

// The sprite column seen face on: the heights of a range of 7.45 keep the first four pictures
// apart (2.33, 4.49, 7.24 and 0.15 above the base).
class QXSTrainSpriteColumnGlTest : public QXSTrainRecyclingSpritesGlTest {
protected:
    static constexpr float kRange = 7.45f;
    static constexpr float kBaseY = 1.0f;

    void BuildColumn() {
        BuildWith("rastaEnable");
        Set("rastaYRange", kRange);
        SetVec3("rasta", {0.0f, kBaseY, 0.0f});
        Look({-9.5f, kBaseY + 3.8f, 0.0f}, {0.0f, kBaseY + 3.8f, 0.0f});
        // These are the same count, range and speed limit the scene uses while rastaRotSpeed keeps
        // its default of 1. The heights in _spins therefore match the drawn sprites.
        _spins = qxstrain::sprite_spins(4, kRange, 1.0);
    }

    // Where a pixel of sprite i's picture (x right, y down, 512 square) lies while it is unturned.
    glm::ivec2 PictureAt(size_t i, float px, float py) const {
        // The picture is a unit square centred at the sprite's height in the plane x = 0. Row 0
        // maps to h + 0.5 and column 0 to z −0.5, so pixel (256, 256) lands at (0, h, 0). This
        // holds only while the spin angle is zero.
        const float h = static_cast<float>(_spins.at(i).height) + kBaseY;
        return PixelOf({0.0f, h + 0.5f - py / 512.0f, px / 512.0f - 0.5f});
    }

    std::vector<glm::u8vec4> RenderWithout() {
        // Renders the same beat with the act off, then switches it back on so later renders
        // include the sprites again.
        Set("rastaEnable", 0.0f);
        std::vector<glm::u8vec4> pixels = Render();
        Set("rastaEnable", 1.0f);
        return pixels;
    }

    std::vector<qxstrain::SpriteSpin> _spins;
};

TEST_F(QXSTrainSpriteColumnGlTest, FourPicturesStandInAColumnCutOutAlongTheirOutlines) {
    BuildColumn();
    Set("rastaNumStars", 4.0f);
    AtBeat(0.0);
    const std::vector<glm::u8vec4> column = Render();
    SaveArtifactPng("qxstrain_sprite_column", kW, kH, column);
    for (size_t i = 0; i < 4; ++i) {
        // With four sprites, each picture gets exactly one instance.
        EXPECT_EQ(_scene->_sprite_nodes[i]->transforms.size(), 1u) << i;
        EXPECT_TRUE(_scene->_sprite_nodes[i]->visible) << i;
    }
    const std::vector<glm::u8vec4> none = RenderWithout();
    struct Case {
        const char* picture;
        glm::vec2 inside;
    };
    // A point well inside each shape; the corners of every picture are cut out.
    const Case cases[] = {{"giraffe's body", {240.0f, 290.0f}},
                          {"pipe's bowl", {180.0f, 300.0f}},
                          {"pot's belly", {256.0f, 420.0f}},
                          {"star's middle", {256.0f, 210.0f}}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GT(Change(column, none, PictureAt(i, cases[i].inside.x, cases[i].inside.y)), 90) << cases[i].picture;
        // Both corner points lie 36 pixels in from the picture's edges, where the alpha mask must
        // cut the plane away.
        for (const glm::vec2 corner : {glm::vec2(36.0f, 36.0f), glm::vec2(476.0f, 476.0f)}) {
            EXPECT_LT(Change(column, none, PictureAt(i, corner.x, corner.y)), 6)
                << cases[i].picture << ": the background shows through the corner " << corner.x;
        }
    }

    Set("rastaEnable", 0.0f);
    Render();
    for (const auto& node : _scene->_sprite_nodes) {
        EXPECT_FALSE(node->visible);
        EXPECT_FALSE(node->meshes_enabled);
        EXPECT_EQ(node->transforms.size(), 1u) << "hidden, it keeps its place";
    }
}

TEST_F(QXSTrainSpriteColumnGlTest, TheSpritesTurnWithTheBeatEachAtItsOwnSpeed) {
    BuildColumn();
    Set("rastaNumStars", 4.0f);
    // The giraffe's head, and the empty spot the head turns to at half a turn.
    const glm::vec2 head(420.0f, 90.0f);
    // Half a turn about x maps (y, z) to (−y, −z). That mirrors a picture point through the
    // centre, which gives (512 − x, 512 − y).
    const glm::vec2 opposite(512.0f - head.x, 512.0f - head.y);
    AtBeat(0.0);
    const std::vector<glm::u8vec4> still = Render();
    const std::vector<glm::u8vec4> still_none = RenderWithout();
    EXPECT_GT(Change(still, still_none, PictureAt(0, head.x, head.y)), 90);
    EXPECT_LT(Change(still, still_none, PictureAt(0, opposite.x, opposite.y)), 6);

    // 0.4180617 is the giraffe's speed magnitude (its speed is −0.4180617). At beat π/0.4180617 ≈
    // 7.515 its angle is −π, a half turn.
    const double half_turn = std::numbers::pi / 0.4180617;
    AtBeat(half_turn);
    const std::vector<glm::u8vec4> turned = Render();
    SaveArtifactPng("qxstrain_sprite_column_turned", kW, kH, turned);
    const std::vector<glm::u8vec4> turned_none = RenderWithout();
    EXPECT_GT(Change(turned, turned_none, PictureAt(0, opposite.x, opposite.y)), 90) << "the head came round";
    EXPECT_LT(Change(turned, turned_none, PictureAt(0, head.x, head.y)), 6);
    // The star turns at its own, slower speed.
    const glm::mat4& star = _scene->_sprite_nodes[3]->transforms.at(0);
    // The third column is where z goes. After a turn by a about x it is (0, −sin a, cos a), so
    // atan2(sin a, cos a) gives a back. The star's angle is about −0.1646 × 7.515 ≈ −1.24, inside
    // atan2's range.
    const double star_angle = std::atan2(-star[2][1], star[2][2]);
    EXPECT_NEAR(star_angle, _spins[3].speed * _music->GetBeat(), 1e-4);
}

TEST_F(QXSTrainSpriteColumnGlTest, AFractionalCountDrawsOnlyTheWholeSprites) {
    BuildColumn();
    // 2.9 whole sprites means two: one giraffe and one pipe. The pot and the star get no instance.
    Set("rastaNumStars", 2.9f);
    AtBeat(0.0);
    const std::vector<glm::u8vec4> two = Render();
    SaveArtifactPng("qxstrain_sprite_column_two", kW, kH, two);
    const std::vector<glm::u8vec4> none = RenderWithout();
    const size_t counts[4] = {1, 1, 0, 0};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(_scene->_sprite_nodes[i]->transforms.size(), counts[i]) << i;
    EXPECT_GT(Change(two, none, PictureAt(0, 240.0f, 290.0f)), 90) << "the giraffe";
    EXPECT_GT(Change(two, none, PictureAt(1, 180.0f, 300.0f)), 90) << "the pipe";
    EXPECT_LT(Change(two, none, PictureAt(2, 256.0f, 420.0f)), 6) << "no pot";
    EXPECT_LT(Change(two, none, PictureAt(3, 256.0f, 210.0f)), 6) << "no star";
}

}  // namespace
