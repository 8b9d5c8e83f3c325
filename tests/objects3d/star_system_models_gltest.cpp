// The star-system models as their scenes load them: through Objects3D::Load with the wrap node,
// the planet and the probe into one container.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/objects3d.h"
#include "objects3d/objects3d_gl_fixture.h"
#include "support/png_artifact.h"
#include "util/light/light.h"

namespace {

constexpr const char* kFolder = "data/models/quelmark/ko22_zell/";

void ExpectBox(const NodeBox& box, const glm::vec3& min, const glm::vec3& max, float tolerance) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.min[axis], min[axis], tolerance) << "min, axis " << axis;
        EXPECT_NEAR(box.max[axis], max[axis], tolerance) << "max, axis " << axis;
    }
}

// The wrap node hangs under the master node and holds the file's one top node.
void ExpectWrapped(Objects3D& scene, const std::string& wrap, const std::string& top) {
    auto& node = scene.GetNode(wrap);
    EXPECT_EQ(node->parent, scene.GetRootNode()->index);
    ASSERT_EQ(node->children.size(), 1u) << wrap;
    EXPECT_EQ(scene.GetNodeByIndex(node->children[0])->name, wrap + "-" + top);
}

using StarSystemModelsGlTest = Objects3DGlTest;

TEST_F(StarSystemModelsGlTest, LaunchPadStandsOnTheGroundAroundTheRocket) {
    auto scene = MakeScene(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    scene->Load(std::string(kFolder) + "Launchpad_7.glb", true);
    ExpectWrapped(*scene, "Launchpad_7", "Launchpad");
    // A 240 m square of ground, its top at 0, under masts of 96 m.
    ExpectBox(BoundingBox(*scene, ""), glm::vec3(-120.0f, -1.0f, -120.0f), glm::vec3(120.0f, 96.0f, 120.0f), 0.5f);
    // The rocket stands on the mount at the origin.
    const NodeBox rocket = BoundingBox(*scene, "Launchpad_7-Rocket");
    EXPECT_NEAR((rocket.min.x + rocket.max.x) / 2, 0.0f, 0.01f);
    EXPECT_NEAR((rocket.min.z + rocket.max.z) / 2, 0.0f, 0.01f);
    EXPECT_NEAR(rocket.min.y, 8.8f, 0.1f);
    EXPECT_GT(rocket.max.y - rocket.min.y, 55.0f);

    // From the ground under the sunrise sky, as the scene shows it: the rocket is bright against the sky.
    glm::vec3 min, max;
    scene->GetBoundingBox("", min, max);
    const float size = glm::length(max - min);
    scene->LoadSkyBox("data/skybox/quelmark/Launchpad_sunrise/", "png", (min + max) * 0.5f, size);
    scene->_content.cameras[0]->LookAt(glm::vec3(70.0f, 4.0f, 60.0f), glm::vec3(0.0f, 35.0f, 0.0f),
                                       glm::vec3(0.0f, 1.0f, 0.0f));
    scene->_content.cameras[0]->SetNearFar(0.5f, size * 20.0f);
    auto light = scene->AddLight();
    light->SetPosition(glm::vec3(150.0f, 60.0f, -60.0f));
    light->SetNearFar(size * 0.001f, size * 2.0f);
    light->intensity = size * size * 0.5f;
    Draw(*scene);
    const auto pixels = Window();
    EXPECT_FALSE(SaveArtifactPng("star_system_launch_pad", kWidth, kHeight, pixels).empty());
    EXPECT_GT(Brightness(PixelOf(*scene, glm::vec3(0.0f, 40.0f, 0.0f))), 150.0f);
}

TEST_F(StarSystemModelsGlTest, ProbeHangsUnderItsFileNameBesideThePlanet) {
    auto scene = MakeScene(glm::vec3(15.0f), glm::vec3(0.0f));
    scene->Load(std::string(kFolder) + "Woofer Planet 5.glb", true);
    scene->Load(std::string(kFolder) + "Probe5_textured.glb", true);
    ExpectWrapped(*scene, "Woofer Planet 5", "Planet");
    ExpectWrapped(*scene, "Probe5_textured", "Probe");

    // The planet: a ball of radius 2.5 at the origin inside rings of 4.4 tilted by 18 degrees.
    const NodeBox body = BoundingBox(*scene, "Woofer Planet 5-PlanetBody");
    ExpectBox(body, glm::vec3(-2.5f), glm::vec3(2.5f), 0.05f);
    const NodeBox planet = BoundingBox(*scene, "Woofer Planet 5");
    EXPECT_NEAR(planet.max.z, 4.4f, 0.05f);
    EXPECT_NEAR(planet.max.x, 4.4f * std::cos(glm::radians(18.0f)), 0.1f);
    // The probe: about a unit across, centred on its node.
    const NodeBox probe = BoundingBox(*scene, "Probe5_textured");
    const glm::vec3 extent = probe.max - probe.min;
    EXPECT_NEAR(glm::length((probe.min + probe.max) * 0.5f), 0.0f, 1e-3f);
    EXPECT_GT(glm::max(extent.x, glm::max(extent.y, extent.z)), 0.9f);
    EXPECT_LT(glm::max(extent.x, glm::max(extent.y, extent.z)), 1.25f);

    // The scene's default probe place: at (5, 5, 5), clear of the planet and its rings.
    auto& wrap = scene->GetNode("Probe5_textured");
    wrap->transforms[0] = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f));
    const NodeBox placed = BoundingBox(*scene, "Probe5_textured");
    EXPECT_GT(glm::length(placed.min), 4.4f + 0.1f);
    auto light = scene->AddLight();
    light->SetPosition(glm::vec3(20.0f, 10.0f, 5.0f));
    light->SetNearFar(0.02f, 40.0f);
    light->intensity = 800.0f;
    scene->SetShadows(true);
    scene->SetSkyBox(glm::vec3(0.0f), 20.0f);
    Draw(*scene);
    const auto pixels = Window();
    EXPECT_FALSE(SaveArtifactPng("star_system_planet_and_probe", kWidth, kHeight, pixels).empty());
    EXPECT_GT(Brightness(PixelOf(*scene, glm::vec3(5.0f))), 40.0f);
    EXPECT_GT(Brightness(PixelOf(*scene, glm::vec3(1.6f, 1.0f, 1.6f))), 60.0f);
}

}  // namespace
