/*
 * Renders the QXSTrain scene with only the clown act or only the train act switched on, through a
 * fixture built on QXSTrainGlTest. Each test builds the scene, sets sync tracks by name and
 * renders. It then checks the act's nodes: visibility, per-instance transforms, bounding boxes or
 * materials. Pixel checks compare a frame with the act on against one with it off, at world points
 * projected by PixelOf, and the frames are saved as PNG artifacts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/clown_crt_train.h"
#include "scenes/scene_qxstrain/keyboard.h"
#include "scenes/scene_qxstrain/qxstrain_gl_fixture.h"
#include "support/png_artifact.h"

namespace {

// The clowns and the train of QXSTrain, each alone on the stage.
class QXSTrainClownTrainGlTest : public QXSTrainGlTest {
protected:
    // Builds the scene, keeps only the named act on, and turns the light up to 150 so that the
    // act's pixels differ clearly from a frame rendered without it.
    void BuildWith(const char* act) {
        Build(false);
        OnlyActs({act});
        Set("lightIntensity", 150.0f);
    }

    void Box(const std::string& name, glm::vec3& lo, glm::vec3& hi) { _scene->_objects3d.GetBoundingBox(name, lo, hi); }

    // The materials of every mesh under a node.
    std::set<Material*> MaterialsUnder(const std::string& name) {
        std::set<Material*> materials;
        // Depth-first walk with a stack of node indices, starting at the named node: each popped
        // node pushes its children and adds the material of every primitive of every mesh it
        // holds. The set keeps a material shared by many meshes only once.
        std::vector<uint32_t> open{static_cast<uint32_t>(Node(name).index)};
        while (!open.empty()) {
            const SceneNode& node = *_scene->_objects3d.GetNodeByIndex(open.back());
            open.pop_back();
            open.insert(open.end(), node.children.begin(), node.children.end());
            for (uint32_t m : node.meshes) {
                for (const auto& primitive : _scene->_objects3d.GetMesh(m).primitives) {
                    materials.insert(_scene->_objects3d.GetMaterialByIndex(primitive->material_index).get());
                }
            }
        }
        return materials;
    }

    // How much of the picture around a point changed between two frames.
    static int Change(const std::vector<glm::u8vec4>& a, const std::vector<glm::u8vec4>& b, const glm::ivec2& p) {
        // Means over radius 3 around p, summed absolute channel differences: means (100, 50, 20)
        // and (60, 50, 30) give 40 + 0 + 10 = 50, just over the tests' threshold of 40.
        const glm::ivec3 d = glm::abs(Mean(a, p, 3) - Mean(b, p, 3));
        return d.r + d.g + d.b;
    }
};

TEST_F(QXSTrainClownTrainGlTest, ClownsStandInAGridCentredOnTheirTrackWithTheirFeetOnTheirHeight) {
    BuildWith("clownEnabled");
    EXPECT_FALSE(Node("clown-Cube").visible);
    EXPECT_FALSE(Node("clown-Cube_001").meshes_enabled);
    Set("clownNumX", 3.0f);
    Set("clownNumZ", 1.0f);
    Set("clownStep", 5.0f);
    SetVec3("clown", {3.9f, 0.5f, -2.0f});
    Set("clownScale", 2.0f);
    Look({3.9f, 2.5f, 14.0f}, {3.9f, 1.0f, -2.0f});
    const std::vector<glm::u8vec4> clowns = Render();
    SaveArtifactPng("qxstrain_clowns_3x1", kW, kH, clowns);

    const SceneNode& body = Node("clown-Body_7");
    EXPECT_TRUE(body.visible && body.meshes_enabled);
    ASSERT_EQ(body.transforms.size(), 3u);
    // Three columns five apart, centred on clownX 3.9: offsets -5, 0 and +5 give -1.1, 3.9 and
    // 8.9, all on the row at clownZ -2.
    const float xs[3] = {-1.1f, 3.9f, 8.9f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(body.transforms[i][3].x, xs[i], 1e-4f) << i;
        EXPECT_NEAR(body.transforms[i][3].z, -2.0f, 1e-4f) << i;
    }
    glm::vec3 lo;
    glm::vec3 hi;
    Box("clown-Body_7", lo, hi);
    EXPECT_NEAR(lo.y, 0.5f, 1e-3f) << "the feet on clownY";
    EXPECT_GT(hi.y - lo.y, 0.5f) << "a clown of some size at two tenths";

    Set("clownEnabled", 0.0f);
    const std::vector<glm::u8vec4> none = Render();
    EXPECT_FALSE(body.visible);
    for (float x : xs) {
        // The box spans all three instances, so only its mid height is used; each clown's own x
        // gives the pixel that must change.
        EXPECT_GT(Change(clowns, none, PixelOf({x, (lo.y + hi.y) * 0.5f, -2.0f})), 40) << "clown at x " << x;
    }

    // No columns: shown, with nothing to draw.
    Set("clownEnabled", 1.0f);
    Set("clownNumX", 0.0f);
    Render();
    EXPECT_TRUE(body.visible);
    EXPECT_TRUE(body.transforms.empty());
}

TEST_F(QXSTrainClownTrainGlTest, ClownsTurnInDegreesAboutTheVertical) {
    BuildWith("clownEnabled");
    struct Case {
        float degrees;
        glm::vec3 x_axis;
    };
    // Scaled to a tenth: the default clownScale of 1.
    const Case cases[] = {{0.0f, {0.1f, 0.0f, 0.0f}}, {180.0f, {-0.1f, 0.0f, 0.0f}}, {-90.0f, {0.0f, 0.0f, 0.1f}}};
    for (const Case& c : cases) {
        Set("clownRotate", c.degrees);
        Render();
        const glm::mat4& m = Node("clown-Body_7").transforms.at(0);
        // Column 0 is the model's x axis after scale and turn; a turn by t about y sends it to 0.1
        // * (cos t, 0, -sin t), so -90 gives (0, 0, 0.1). Column 1 stays straight up at length 0.1
        // for every angle.
        EXPECT_NEAR(glm::distance(glm::vec3(m[0]), c.x_axis), 0.0f, 1e-5f) << c.degrees;
        EXPECT_NEAR(glm::distance(glm::vec3(m[1]), glm::vec3(0.0f, 0.1f, 0.0f)), 0.0f, 1e-6f) << c.degrees;
    }
}

TEST_F(QXSTrainClownTrainGlTest, TheTrainStandsWhereItsTracksPutItWithoutItsRails) {
    BuildWith("trainEnabled");
    EXPECT_FALSE(Node("train-RailStraight").visible);
    for (const std::string& rail : qxstrain::make_numbered_names("train-RailStraight_", 3, 1, 6)) {
        EXPECT_FALSE(Node(rail).visible) << rail;
        EXPECT_FALSE(Node(rail).meshes_enabled) << rail;
    }
    const std::set<Material*> materials = MaterialsUnder("train");
    ASSERT_FALSE(materials.empty());
    for (const Material* material : materials) {
        EXPECT_EQ(material->roughness, 0.9f) << material->name;
        EXPECT_EQ(material->metallic, 0.1f) << material->name;
    }

    SetVec3("train", {-2.0f, 1.0f, 3.0f});
    Set("trainScale", 0.5f);
    Set("trainRotate", 45.0f);
    Look({-2.0f, 3.0f, 12.0f}, {-2.0f, 1.0f, 3.0f});
    const std::vector<glm::u8vec4> train = Render();
    SaveArtifactPng("qxstrain_train", kW, kH, train);
    EXPECT_EQ(Node("train-Body").transforms.front(), qxstrain::scaled_placement({-2.0f, 1.0f, 3.0f}, 0.5f))
        << "placed by position and size alone; trainRotate turns nothing";
    glm::vec3 lo;
    glm::vec3 hi;
    // The box is taken while the train is still on, so its centre gives the pixel checked against
    // the frame without it.
    Box("train-Body", lo, hi);
    Set("trainEnabled", 0.0f);
    const std::vector<glm::u8vec4> none = Render();
    EXPECT_FALSE(Node("train-Body").visible);
    EXPECT_GT(Change(train, none, PixelOf((lo + hi) * 0.5f)), 40);
}

}  // namespace
