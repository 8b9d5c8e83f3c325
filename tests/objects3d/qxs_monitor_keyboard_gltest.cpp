// The CRT monitor and the synthesizer keyboard as the train scene uses them: loaded through
// Objects3D::Load with the wrap node, the monitor given the scene's screen plane, the keyboard's
// numbered parts merged into instances of the first of each series and its keys lit per instance.
#include <gtest/gtest.h>

#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/objects3d.h"
#include "objects3d/objects3d_gl_fixture.h"
#include "objects3d/procedural_geometry.h"
#include "support/png_artifact.h"
#include "util/light/light.h"

namespace {

void ExpectSameBox(const NodeBox& a, const NodeBox& b, float tolerance) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(a.min[axis], b.min[axis], tolerance) << "min, axis " << axis;
        EXPECT_NEAR(a.max[axis], b.max[axis], tolerance) << "max, axis " << axis;
    }
}

std::vector<std::string> Numbered(const std::string& prefix, int width, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        std::ostringstream name;
        name << prefix << std::setw(width) << std::setfill('0') << i;
        names.push_back(name.str());
    }
    return names;
}

std::string KeyName(int key) { return Numbered("keyboard-Key_", 2, key, key)[0]; }

void Hide(Objects3D& scene, const std::string& name) {
    auto& node = scene.GetNode(name);
    node->visible = false;
    node->meshes_enabled = false;
}

// The first node of the series carries the placements of the others that are not excluded; all
// others are hidden, and the carrier is shown even when an earlier series hid it.
void MergeSeries(Objects3D& scene, const std::string& prefix, int width, int first, int last,
                 const std::set<int>& excluded) {
    auto& carrier = scene.GetNode(Numbered(prefix, width, first, first)[0]);
    for (int k = first + 1; k <= last; ++k) {
        auto& node = scene.GetNode(Numbered(prefix, width, k, k)[0]);
        if (!excluded.contains(k)) carrier->transforms.push_back(node->transforms[0]);
        Hide(scene, node->name);
    }
    carrier->visible = true;
    carrier->meshes_enabled = true;
}

float Redness(const glm::vec4& pixel) { return pixel.r - 0.5f * (pixel.g + pixel.b); }

using QxsMonitorKeyboardGlTest = Objects3DGlTest;

TEST_F(QxsMonitorKeyboardGlTest, CrtScreenPlaneLandsOnTheTubeFaceInsideTheBezel) {
    auto scene = MakeScene(glm::vec3(260.0f, 5.0f, 0.0f), glm::vec3(0.0f));
    scene->_content.cameras[0]->SetNearFar(1.0f, 1000.0f);
    scene->Load("data/models/modelhub/crt_monitor/crt.gltf", true);
    auto& crt = scene->GetNode("crt");
    EXPECT_EQ(crt->parent, scene->GetRootNode()->index);
    const NodeBox model = BoundingBox(*scene, "crt");

    // The screen the scene adds: its transform, size and place from the monitor's box.
    glm::mat4 turn = glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f));
    turn = glm::rotate(turn, 1.5707964f, glm::vec3(0.0f, 0.0f, 1.0f));
    turn = glm::scale(turn, glm::vec3(1.0f, 0.88f, 0.95f));
    turn = glm::rotate(turn, -0.075f, glm::vec3(1.0f, 0.0f, 0.0f));
    const float size = (model.max.z - model.min.z) * 0.75f;
    auto plane = create_plane(size, size, 1.0f);
    plane->Transform(turn);
    auto material = std::make_shared<Material>();
    material->name = "screen";
    material->roughness = 1.0f;
    material->metallic = 0.0f;
    material->base_color = glm::vec4(1.0f);
    material->emissive_color = glm::vec3(1.0f);
    scene->SetPrimitiveMaterial(*plane, material);
    Mesh& mesh = scene->AddPrimitive(plane);
    auto screen = scene->AddObject(&mesh, crt);
    screen->name = "crt_screen";
    screen->transforms[0] = glm::translate(screen->transforms[0], glm::vec3(model.max.x * 0.833f, 0.0f, 0.0f));

    // The scene measures the box again every frame, the screen included: it stays the same.
    ExpectSameBox(BoundingBox(*scene, "crt"), model, 1e-3f);
    const NodeBox glass = BoundingBox(*scene, "crt-Tube_Face");
    const NodeBox plane_box = BoundingBox(*scene, "crt_screen");
    EXPECT_NEAR(plane_box.Centre().y, glass.Centre().y, 0.5f);
    EXPECT_NEAR(plane_box.Centre().z, glass.Centre().z, 0.5f);
    EXPECT_GT(plane_box.max.x, glass.max.x) << "in front of the glass";
    EXPECT_LT(plane_box.min.x - glass.min.x, 3.0f) << "and close to it";
    EXPECT_GT(glass.max.z - glass.min.z, plane_box.max.z - plane_box.min.z);
    EXPECT_GT(glass.max.y - glass.min.y, plane_box.max.y - plane_box.min.y);

    auto light = scene->AddLight();
    light->SetPosition(glm::vec3(200.0f, 150.0f, 120.0f));
    light->SetNearFar(0.5f, 1000.0f);
    light->intensity = 150000.0f;
    Draw(*scene);
    EXPECT_FALSE(SaveArtifactPng("qxs_crt_monitor_with_screen", kWidth, kHeight, Window()).empty());
    // From the front the whole screen shows white; the chin below it is the beige case.
    for (const glm::vec3& point : {plane_box.Centre(), glm::mix(plane_box.Centre(), plane_box.max, 0.9f),
                                   glm::mix(plane_box.Centre(), plane_box.min, 0.9f)}) {
        const glm::vec4 pixel = PixelAt(PixelOf(*scene, point));
        EXPECT_GT(glm::min(pixel.r, glm::min(pixel.g, pixel.b)), 230.0f) << point.y << " " << point.z;
    }
    const glm::vec4 chin = PixelAt(PixelOf(*scene, glm::vec3(model.max.x, plane_box.min.y - 6.0f, 0.0f)));
    EXPECT_GT(chin.r, chin.b + 15.0f) << "beige, not the screen";
    EXPECT_LT(chin.b, 200.0f);
}

TEST_F(QxsMonitorKeyboardGlTest, KeyboardMergesIntoInstancedGroupsThatLightKeyByKey) {
    auto scene = MakeScene(glm::vec3(-0.25f, 0.55f, 0.75f), glm::vec3(-0.25f, 0.05f, 0.05f));
    scene->_content.cameras[0]->SetNearFar(0.05f, 20.0f);
    scene->Load("data/models/quelmark/qxs/keyboard.gltf", true);

    std::set<std::string> present;
    for (const auto& node : scene->_content.nodes) present.insert(node->name);
    std::vector<std::string> wanted = Numbered("keyboard-Knob_", 3, 0, 35);
    for (const auto& list : {Numbered("keyboard-Fader_", 3, 0, 5), Numbered("keyboard-Key_", 2, 0, 60)}) {
        wanted.insert(wanted.end(), list.begin(), list.end());
    }
    wanted.insert(wanted.end(), {"keyboard", "keyboard-Camera", "keyboard-Camera_001", "keyboard-Camera_002",
                                 "keyboard-Lamp", "keyboard-Floppy_Drive_001"});
    for (const auto& name : wanted) EXPECT_TRUE(present.contains(name)) << name;
    ASSERT_FALSE(HasFailure());

    // Ten times the file's size, as at the scene's default.
    scene->GetNode("keyboard")->transforms[0] = glm::scale(glm::mat4(1.0f), glm::vec3(10.0f));
    for (const auto& name : Numbered("keyboard-Knob_", 3, 0, 11)) Hide(*scene, name);
    for (const char* name : {"keyboard-Camera", "keyboard-Camera_001", "keyboard-Camera_002", "keyboard-Lamp",
                             "keyboard-Floppy_Drive_001"}) {
        Hide(*scene, name);
    }
    const NodeBox before = BoundingBox(*scene, "keyboard");
    std::vector<NodeBox> keys;
    for (int k = 0; k <= 60; ++k) keys.push_back(BoundingBox(*scene, KeyName(k)));
    // Key numbers rise with the pitch from left to right, so a lit instance is the key the note plays.
    for (int k = 1; k <= 60; ++k) EXPECT_GT(keys[k].Centre().x, keys[k - 1].Centre().x) << KeyName(k);

    const std::set<int> black{1,  3,  6,  8,  10, 13, 15, 18, 20, 22, 25, 27, 30,
                              32, 34, 37, 39, 42, 44, 46, 49, 51, 54, 56, 58};
    const std::set<int> cefb{0, 4, 5, 11, 12, 16, 17, 23, 24, 28, 29, 35, 36, 40, 41, 47, 48, 52, 53, 59, 60};
    const std::set<int> dga{2, 7, 9, 14, 19, 21, 26, 31, 33, 38, 43, 45, 50, 55, 57};
    auto united = [](const std::set<int>& a, const std::set<int>& b) {
        std::set<int> both = a;
        both.insert(b.begin(), b.end());
        return both;
    };
    MergeSeries(*scene, "keyboard-Knob_", 3, 12, 35, {});
    MergeSeries(*scene, "keyboard-Fader_", 3, 0, 5, {1, 2, 4, 5});
    MergeSeries(*scene, "keyboard-Fader_", 3, 1, 5, {1, 2, 3, 5});
    MergeSeries(*scene, "keyboard-Fader_", 3, 2, 5, {1, 2, 3, 4});
    MergeSeries(*scene, "keyboard-Key_", 2, 0, 59, united(dga, black));
    MergeSeries(*scene, "keyboard-Key_", 2, 1, 59, united(cefb, dga));
    MergeSeries(*scene, "keyboard-Key_", 2, 2, 59, united(cefb, black));
    // Every merged part is drawn where it stood: the keyboard's box does not move.
    ExpectSameBox(BoundingBox(*scene, "keyboard"), before, 1e-5f);
    EXPECT_EQ(scene->GetNode("keyboard-Knob_012")->transforms.size(), 24u);
    EXPECT_EQ(scene->GetNode("keyboard-Fader_001")->transforms.size(), 2u);

    // The four key materials, each with one emission entry per instance of its node.
    const std::vector<std::pair<std::string, size_t>> groups{
        {"keyboard-Key_00", 20u}, {"keyboard-Key_01", 25u}, {"keyboard-Key_02", 15u}, {"keyboard-Key_60", 1u}};
    std::vector<Material*> materials;
    for (const auto& [name, count] : groups) {
        auto& node = scene->GetNode(name);
        EXPECT_EQ(node->transforms.size(), count) << name;
        auto& material = scene->GetNodeMaterial(node);
        for (const Material* other : materials) EXPECT_NE(other, material.get()) << name;
        materials.push_back(material.get());
        material->instance_emission_colors.assign(node->transforms.size(), glm::vec3(0.0f));
    }
    ASSERT_FALSE(HasFailure());
    // Key 4 (E) is instance 1 of the first group, key 13 (C#) instance 5 of the black keys.
    materials[0]->instance_emission_colors[1] = glm::vec3(0.9f, 0.3f, 0.3f);
    materials[1]->instance_emission_colors[5] = glm::vec3(0.9f, 0.3f, 0.3f);

    auto light = scene->AddLight();
    light->SetPosition(glm::vec3(0.0f, 3.0f, 2.0f));
    light->SetNearFar(0.01f, 20.0f);
    light->intensity = 10.0f;
    Draw(*scene);
    EXPECT_FALSE(SaveArtifactPng("qxs_keyboard_lit_keys", kWidth, kHeight, Window()).empty());
    // A white key's front end and a black key's top, as the camera sees them.
    auto probe = [&](int key) {
        const NodeBox& box = keys[static_cast<size_t>(key)];
        const bool is_black = black.contains(key);
        const float z = is_black ? box.Centre().z : glm::mix(box.min.z, box.max.z, 0.85f);
        const glm::vec3 point(box.Centre().x, box.max.y, z);
        return Redness(PixelAt(PixelOf(*scene, point)));
    };
    // Ivory keys take the glow as a pink tint, black keys turn plainly red.
    EXPECT_GT(probe(4), probe(0) + 10.0f) << "E lit, C dark";
    EXPECT_GT(probe(4), probe(5) + 10.0f) << "E lit, F dark";
    EXPECT_GT(probe(13), probe(1) + 15.0f) << "C# lit in the second octave, not the first";
    EXPECT_GT(probe(13), probe(15) + 15.0f);

}

}  // namespace
