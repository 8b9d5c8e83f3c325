#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/clown_crt_train.h"
#include "scenes/scene_qxstrain/keyboard.h"
#include "scenes/scene_qxstrain/qxstrain_gl_fixture.h"
#include "support/png_artifact.h"

namespace {

using qxstrain::KeySlot;

std::string KeyName(int32_t key) { return qxstrain::make_numbered_names("keyboard-Key_", 2, key, key).front(); }
const std::string kCarriers[4] = {KeyName(0), KeyName(1), KeyName(2), KeyName(60)};

// The keyboard of QXSTrain alone on the stage, seen from above its front.
class QXSTrainKeyboardGlTest : public QXSTrainGlTest {
protected:
    void BuildKeyboard() {
        Build(false);
        OnlyActs({"keybEnable"});
        // Under the dim default light the glow shows red rather than washing out.
        Look({0.0f, 1.3f, 1.3f}, {0.0f, 0.0f, -0.2f});
    }

    KeySlot SlotOf(int32_t key) {
        return qxstrain::key_to_key_set(key, qxstrain::white_keys_cefb(), qxstrain::black_keys(),
                                        qxstrain::white_keys_dga());
    }

    // The top of a key near its front edge, in the world: a key's node stands at the front of its
    // foot; the model counts 1/10000 of a unit per millimetre, a white key is 21 mm high, a black 12.
    glm::vec3 KeyTop(int32_t key) {
        const float height = SlotOf(key).group == 1 ? 0.0012f : 0.0021f;
        return glm::vec3(WorldOf(KeyName(key)) * glm::vec4(0.0f, height, -0.002f, 1.0f));
    }

    // Every emission entry that is not dark, by group and instance.
    std::map<std::pair<int32_t, int32_t>, glm::vec3> Lit() {
        std::map<std::pair<int32_t, int32_t>, glm::vec3> lit;
        for (int32_t g = 0; g < 4; ++g) {
            const std::vector<glm::vec3>& list = *_scene->_key_glow_lists.at(static_cast<size_t>(g));
            for (size_t m = 0; m < list.size(); ++m) {
                if (list[m] != glm::vec3(0.0f)) lit[{g, static_cast<int32_t>(m)}] = list[m];
            }
        }
        return lit;
    }
};

TEST_F(QXSTrainKeyboardGlTest, InitMergesThePartsIntoInstancedGroupsThatKeepEveryPartInItsPlace) {
    Build(false);
    for (const std::string& name : qxstrain::make_numbered_names("keyboard-Knob_", 3, 0, 11)) {
        EXPECT_FALSE(Node(name).visible) << name;
    }
    for (const char* name :
         {"keyboard-Camera", "keyboard-Camera_001", "keyboard-Camera_002", "keyboard-Lamp", "keyboard-Floppy_Drive_001"}) {
        EXPECT_FALSE(Node(name).visible) << name;
        EXPECT_FALSE(Node(name).meshes_enabled) << name;
    }
    struct Series {
        std::string carrier;
        size_t instances;
        // The hidden parts drawn as its instances 1, 2, ...
        std::vector<std::string> members;
    };
    std::vector<Series> series = {
        {"keyboard-Knob_012", 24, qxstrain::make_numbered_names("keyboard-Knob_", 3, 13, 35)},
        {"keyboard-Fader_000", 2, {"keyboard-Fader_003"}},
        {"keyboard-Fader_001", 2, {"keyboard-Fader_004"}},
        {"keyboard-Fader_002", 2, {"keyboard-Fader_005"}},
    };
    for (const Series& s : series) {
        const SceneNode& carrier = Node(s.carrier);
        EXPECT_TRUE(carrier.visible && carrier.meshes_enabled) << s.carrier;
        ASSERT_EQ(carrier.transforms.size(), s.instances) << s.carrier;
        for (size_t i = 0; i < s.members.size(); ++i) {
            EXPECT_FALSE(Node(s.members[i]).visible) << s.members[i];
            EXPECT_EQ(carrier.transforms[i + 1], Node(s.members[i]).transforms.front()) << s.members[i];
        }
    }

    // Each key is the instance of its group's carrier that its slot names, in its own place.
    const size_t sizes[4] = {20, 25, 15, 1};
    for (int32_t g = 0; g < 4; ++g) {
        const SceneNode& carrier = Node(kCarriers[g]);
        EXPECT_TRUE(carrier.visible && carrier.meshes_enabled) << kCarriers[g];
        EXPECT_EQ(carrier.transforms.size(), sizes[g]) << kCarriers[g];
    }
    for (int32_t key = 0; key <= 60; ++key) {
        const KeySlot slot = SlotOf(key);
        const SceneNode& carrier = Node(kCarriers[slot.group]);
        ASSERT_LT(static_cast<size_t>(slot.index), carrier.transforms.size()) << "key " << key;
        EXPECT_EQ(carrier.transforms[static_cast<size_t>(slot.index)], Node(KeyName(key)).transforms.front()) << key;
        if (key > 2 && key < 60) {
            EXPECT_FALSE(Node(KeyName(key)).visible) << "key " << key;
        }
    }

    // One dark emission entry per instance, in the carriers' own materials.
    ASSERT_EQ(_scene->_key_glow_lists.size(), 4u);
    for (int32_t g = 0; g < 4; ++g) {
        std::vector<glm::vec3>* list = _scene->_key_glow_lists[static_cast<size_t>(g)];
        EXPECT_EQ(list, &NodeMaterial(kCarriers[g]).instance_emission_colors) << kCarriers[g];
        EXPECT_EQ(*list, std::vector<glm::vec3>(sizes[g], glm::vec3(0.0f))) << kCarriers[g];
    }
}

TEST_F(QXSTrainKeyboardGlTest, HeldNotesOfTrack14LightTheirKeysAtTheEdgesOfTheRange) {
    // Held from beat 1 to 3; note 40 lies below the keyboard and lights nothing.
    const std::vector<uint8_t> notes = {48, 49, 50, 52, 61, 108, 40};
    UseKeyboardNotes(notes, Holds(notes.size(), {{1.0, 3.0}}));
    BuildKeyboard();
    SetVec3("keyb", {0.2f, 0.25f, -0.5f});
    Set("keybScale", 1.5f);

    AtBeat(0.5);
    const std::vector<glm::u8vec4> dark = Render();
    EXPECT_TRUE(Lit().empty());
    EXPECT_EQ(Node("keyboard").transforms.front(), qxstrain::scaled_placement({0.2f, 0.25f, -0.5f}, 15.0f));

    AtBeat(2.0);
    const std::vector<glm::u8vec4> lit = Render();
    const glm::vec3 half(1.5f, 0.5f, 0.5f);
    const std::map<std::pair<int32_t, int32_t>, glm::vec3> expected = {
        {{0, 0}, half}, {{1, 0}, half}, {{2, 0}, half}, {{0, 1}, half}, {{1, 5}, half}, {{3, 0}, half}};
    EXPECT_EQ(Lit(), expected);
    SaveArtifactPng("qxstrain_keyboard_dark", kW, kH, dark);
    SaveArtifactPng("qxstrain_keyboard_lit", kW, kH, lit);
    // The lit keys of the instanced groups glow, red first; a key between them stays as it was.
    for (int32_t key : {0, 1, 2, 4, 13}) {
        const glm::ivec2 p = PixelOf(KeyTop(key));
        const glm::ivec3 before = Mean(dark, p, 1);
        const glm::ivec3 after = Mean(lit, p, 1);
        EXPECT_GT(Luma(after), Luma(before) + 40) << "key " << key;
        EXPECT_GE(after.r, after.g) << "key " << key;
    }
    const glm::ivec2 unlit = PixelOf(KeyTop(7));
    EXPECT_LT(std::abs(Luma(Mean(lit, unlit, 1)) - Luma(Mean(dark, unlit, 1))), 12) << "key 7";

    // Let go, the keys go dark again; switched off, the keyboard hides and keeps its glow.
    AtBeat(3.5);
    Render();
    EXPECT_TRUE(Lit().empty());
    AtBeat(2.0);
    Set("keybEnable", 0.0f);
    Render();
    EXPECT_FALSE(Node("keyboard").visible);
    EXPECT_TRUE(Lit().empty()) << "nothing is written while the act is off";
}

// The manager's rehearsal frame draws hidden nodes too: the merged keys, hidden, share their
// carrier's material, whose emission list fits only the carrier.
TEST_F(QXSTrainKeyboardGlTest, ARehearsalThatDrawsHiddenNodesGoesPastTheMergedKeys) {
    const std::vector<uint8_t> notes = {48, 52};
    UseKeyboardNotes(notes, Holds(notes.size(), {{0.0, 8.0}}));
    BuildKeyboard();
    AtBeat(1.0);
    Objects3D::SetDrawHiddenNodes(true);
    const std::vector<glm::u8vec4> rehearsal = Render();
    Objects3D::SetDrawHiddenNodes(false);
    const std::vector<glm::u8vec4> frame = Render();
    SaveArtifactPng("qxstrain_keyboard_rehearsal", kW, kH, rehearsal);
    // The rehearsal went through, and the frame after it still lights the held keys.
    EXPECT_EQ(Lit().size(), 2u);
    for (int32_t key : {0, 4}) EXPECT_GT(Mean(frame, PixelOf(KeyTop(key)), 1).r, 100) << "key " << key;
}

TEST_F(QXSTrainKeyboardGlTest, ANoteAboveTheTopCEndsTheFrame) {
    UseKeyboardNotes({109}, {{{0.0, 8.0}}});
    BuildKeyboard();
    AtBeat(1.0);
    try {
        Render();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Halp key sets");
    }
}

}  // namespace
