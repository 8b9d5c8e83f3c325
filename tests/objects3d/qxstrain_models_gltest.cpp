// The clown and the train as the QXSTrain scene loads them: both into one container through
// Objects3D::Load with the wrap node, found by the names its acts look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/objects3d.h"
#include "objects3d/objects3d_gl_fixture.h"
#include "support/png_artifact.h"
#include "util/light/light.h"

namespace {

constexpr const char* kClown = "data/models/quelmark/clown/clown.gltf";
constexpr const char* kTrain = "data/models/quelmark/train/train.gltf";

std::shared_ptr<SceneNode> FindNode(const Objects3D& scene, const std::string& name) {
    for (const auto& node : scene._content.nodes) {
        if (node->name == name) return node;
    }
    return nullptr;
}

void Hide(Objects3D& scene, const std::string& name) {
    auto& node = scene.GetNode(name);
    node->visible = false;
    node->meshes_enabled = false;
}

class QXSTrainModelsGlTest : public Objects3DGlTest {
protected:
    // Both models in one container, in the scene's order.
    std::unique_ptr<Objects3D> LoadBoth(const glm::vec3& eye, const glm::vec3& target) {
        auto scene = MakeScene(eye, target);
        scene->Load(kClown, true);
        _materials_before_train = scene->_content.materials.size();
        scene->Load(kTrain, true);
        return scene;
    }

    size_t _materials_before_train = 0;
};

TEST_F(QXSTrainModelsGlTest, EveryNodeTheActsLookUpHangsUnderItsWrapNode) {
    auto scene = LoadBoth(glm::vec3(0.0f, 2.0f, 10.0f), glm::vec3(0.0f));
    const struct {
        std::string wrap;
        std::vector<std::string> nodes;
    } models[] = {
        {"clown", {"clown-Body_7", "clown-Cube", "clown-Cube_001"}},
        {"train",
         {"train-Body", "train-RailStraight", "train-RailStraight_001", "train-RailStraight_002",
          "train-RailStraight_003", "train-RailStraight_004", "train-RailStraight_005", "train-RailStraight_006"}},
    };
    for (const auto& model : models) {
        SCOPED_TRACE(model.wrap);
        const auto wrap = FindNode(*scene, model.wrap);
        ASSERT_NE(wrap, nullptr);
        EXPECT_EQ(wrap->parent, scene->GetRootNode()->index);
        std::set<std::string> children;
        for (uint32_t child : wrap->children) children.insert(scene->GetNodeByIndex(child)->name);
        EXPECT_EQ(children, std::set<std::string>(model.nodes.begin(), model.nodes.end()));
        for (const auto& name : model.nodes) {
            const auto node = FindNode(*scene, name);
            ASSERT_NE(node, nullptr) << name;
            EXPECT_EQ(node->meshes.size(), 1u) << name;
        }
    }
    // The train act turns every material of its own load matte: there must be some.
    EXPECT_GE(scene->_content.materials.size(), _materials_before_train + 5);
}

TEST_F(QXSTrainModelsGlTest, BoundingBoxesGiveTheActsTheirSizes) {
    auto scene = LoadBoth(glm::vec3(0.0f, 2.0f, 10.0f), glm::vec3(0.0f));
    // The clown stands on its lowest point, 15 to 20 units tall: 1.5 to 2 m at a tenth.
    const NodeBox clown = BoundingBox(*scene, "clown-Body_7");
    EXPECT_NEAR(clown.min.y, 0.0f, 1e-4f);
    EXPECT_GE(clown.max.y, 15.0f);
    EXPECT_LE(clown.max.y, 20.0f);
    // The train runs along x on y = 0, 20 to 40 units long: 4 to 8 m at "trainScale" 0.2.
    const NodeBox train = BoundingBox(*scene, "train-Body");
    const float length = train.max.x - train.min.x;
    EXPECT_NEAR(train.min.y, 0.0f, 1e-4f);
    EXPECT_GE(length, 20.0f);
    EXPECT_LE(length, 40.0f);
    EXPECT_LT(train.max.z - train.min.z, length / 4.0f);
    // Once the acts hide their extra nodes, each model shows its body and nothing else.
    Hide(*scene, "clown-Cube");
    Hide(*scene, "clown-Cube_001");
    for (const char* rail : {"train-RailStraight", "train-RailStraight_001", "train-RailStraight_002",
                             "train-RailStraight_003", "train-RailStraight_004", "train-RailStraight_005",
                             "train-RailStraight_006"}) {
        Hide(*scene, rail);
    }
    for (const auto& [wrap, body, whole] :
         {std::tuple{"clown", "clown-Body_7", clown}, std::tuple{"train", "train-Body", train}}) {
        const NodeBox shown = BoundingBox(*scene, wrap);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(shown.min[axis], whole.min[axis]) << body << ", axis " << axis;
            EXPECT_FLOAT_EQ(shown.max[axis], whole.max[axis]) << body << ", axis " << axis;
        }
    }
}

TEST_F(QXSTrainModelsGlTest, PlacedAsTheActsDoTheClownLooksAtUsBesideTheTrain) {
    auto scene = LoadBoth(glm::vec3(-3.0f, 1.4f, 3.2f), glm::vec3(0.6f, 0.8f, -1.2f));
    Hide(*scene, "clown-Cube");
    Hide(*scene, "clown-Cube_001");
    for (const auto& node : scene->_content.nodes) {
        if (node->name.rfind("train-RailStraight", 0) == 0) Hide(*scene, node->name);
    }
    // The clown act at its default scale and turn, its lowest point on the floor at (2, 0, 0).
    const float s = 0.1f;
    const NodeBox clown = BoundingBox(*scene, "clown-Body_7");
    const glm::vec3 at(2.0f, -clown.min.y * s, 0.0f);
    scene->GetNode("clown-Body_7")->transforms = {glm::rotate(
        glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(s)), glm::radians(-90.0f), glm::vec3(0, 1, 0))};
    // The train act: a translation with its first three columns scaled by "trainScale".
    const NodeBox train = BoundingBox(*scene, "train-Body");
    glm::mat4 placement = glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, 0.0f, -3.0f));
    for (int column = 0; column < 3; ++column) placement[column] *= 0.2f;
    scene->GetNode("train-Body")->transforms = {placement};

    auto light = scene->AddLight();
    light->SetPosition(glm::vec3(-6.0f, 8.0f, 8.0f));
    light->SetNearFar(0.05f, 40.0f);
    light->intensity = 300.0f;
    Draw(*scene);
    EXPECT_FALSE(SaveArtifactPng("qxstrain_clown_and_train", kWidth, kHeight, Window()).empty());

    // Turned by -90 degrees the clown faces -x: its red nose and its white forehead look at the camera;
    // it stands on the floor, 1.5 to 2 m tall.
    const NodeBox placed = BoundingBox(*scene, "clown-Body_7");
    EXPECT_NEAR(placed.min.y, 0.0f, 1e-4f);
    EXPECT_GE(placed.max.y, 1.5f);
    EXPECT_LE(placed.max.y, 2.0f);
    const glm::mat4& turned = scene->GetNode("clown-Body_7")->transforms[0];
    const glm::vec4 nose = PixelAt(PixelOf(*scene, glm::vec3(turned * glm::vec4(0.0f, 13.2f, 2.6f, 1.0f))));
    EXPECT_GT(nose.r, 90.0f);
    EXPECT_GT(nose.r, 2.0f * std::max(nose.g, nose.b)) << nose.r << " " << nose.g << " " << nose.b;
    const glm::vec4 face = PixelAt(PixelOf(*scene, glm::vec3(turned * glm::vec4(0.0f, 14.3f, 1.75f, 1.0f))));
    EXPECT_GT(std::min({face.r, face.g, face.b}), 120.0f) << face.r << " " << face.g << " " << face.b;
    // The locomotive's red boiler, a fifth of the way back from the train's front.
    const float length = train.max.x - train.min.x;
    const glm::vec3 boiler(placement * glm::vec4(train.max.x - 0.2f * length, 0.48f * train.max.y, 0.0f, 1.0f));
    const glm::vec4 red = PixelAt(PixelOf(*scene, boiler));
    EXPECT_GT(red.r, 2.0f * std::max(red.g, red.b)) << red.r << " " << red.g << " " << red.b;
}

}  // namespace
