#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/clown_crt_train.h"
#include "scenes/scene_qxstrain/keyboard.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/stage.h"
#include "util/music/music.h"

namespace {

constexpr const char* kKeyboardFile = "data/models/quelmark/qxs/keyboard.gltf";
// The file's wrapping node: hiding it hides the whole keyboard.
constexpr const char* kKeyboardNode = "keyboard";
constexpr const char* kKeyPrefix = "keyboard-Key_";
constexpr int32_t kKeyDigits = 2;

// The message a checked subscript of the original run-time library gives.
template <typename T>
T& checked_at(std::vector<T>& list, size_t index) {
    if (index >= list.size()) throw std::out_of_range("invalid vector subscript");
    return list[index];
}

}  // namespace

void QXSTrain::MergeNodeSeries(const std::string& prefix, int32_t width, int32_t first, int32_t last,
                               qxstrain::KeySet excluded) {
    SceneNode& carrier = *_objects3d.GetNode(qxstrain::make_numbered_names(prefix, width, first, first).front());
    int32_t k = first + 1;
    for (const std::string& name : qxstrain::make_numbered_names(prefix, width, first + 1, last)) {
        SceneNode& node = *_objects3d.GetNode(name);
        // The node's own placement: it stays where it was, drawn with the carrier's mesh.
        if (!excluded.contains(k)) carrier.transforms.push_back(node.transforms.front());
        qxstrain::show_node(node, false);
        ++k;
    }
    qxstrain::show_node(carrier, true);
}

void QXSTrain::RegisterKeyGlow(const std::string& name) {
    const std::shared_ptr<SceneNode>& node = _objects3d.GetNode(name);
    std::vector<glm::vec3>& list = _objects3d.GetNodeMaterial(node)->instance_emission_colors;
    _key_glow_lists.push_back(&list);
    list.assign(node->transforms.size(), glm::vec3(0.0f));
}

qxstrain::KeySlot QXSTrain::KeyToKeySet(int32_t key) const {
    return qxstrain::key_to_key_set(key, _white_keys_cefb, _black_keys, _white_keys_dga);
}

void QXSTrain::InitKeyboard() {
    _objects3d.Load(kKeyboardFile, true);
    for (const std::string& name : qxstrain::make_numbered_names("keyboard-Knob_", 3, 0, 11)) {
        qxstrain::show_node(*_objects3d.GetNode(name), false);
    }
    for (const char* name :
         {"keyboard-Camera", "keyboard-Camera_001", "keyboard-Camera_002", "keyboard-Lamp", "keyboard-Floppy_Drive_001"}) {
        qxstrain::show_node(*_objects3d.GetNode(name), false);
    }
    MergeNodeSeries("keyboard-Knob_", 3, 12, 35, {});
    // Three fader shapes, two faders each: 003 joins 000, 004 joins 001, 005 joins 002.
    MergeNodeSeries("keyboard-Fader_", 3, 0, 5, {1, 2, 4, 5});
    MergeNodeSeries("keyboard-Fader_", 3, 1, 5, {1, 2, 3, 5});
    MergeNodeSeries("keyboard-Fader_", 3, 2, 5, {1, 2, 3, 4});
    // Each group takes in the keys of its own set; the top C stays a node of its own.
    const int32_t below_top = qxstrain::kTopKey - 1;
    MergeNodeSeries(kKeyPrefix, kKeyDigits, 0, below_top, qxstrain::unite(_white_keys_dga, _black_keys));
    MergeNodeSeries(kKeyPrefix, kKeyDigits, 1, below_top, qxstrain::unite(_white_keys_cefb, _white_keys_dga));
    MergeNodeSeries(kKeyPrefix, kKeyDigits, 2, below_top, qxstrain::unite(_white_keys_cefb, _black_keys));
    // Note data without the keyboard's track ends the run here, not on the act's first frame.
    _music->GetTrackKeys(qxstrain::kKeyboardNoteTrack);
    for (const std::string& name : qxstrain::make_numbered_names(kKeyPrefix, kKeyDigits, 0, 2)) RegisterKeyGlow(name);
    RegisterKeyGlow(qxstrain::make_numbered_names(kKeyPrefix, kKeyDigits, qxstrain::kTopKey, qxstrain::kTopKey).front());
    register_tracks(*_music, qxstrain::keyboard_tracks());
}

void QXSTrain::DrawKeyboard() {
    SceneNode& node = *_objects3d.GetNode(kKeyboardNode);
    const bool on = _music->GetSyncValue("keybEnable") > 0.5f;
    qxstrain::show_node(node, on);
    if (!on) return;

    const glm::vec3 position = _music->GetSyncVec3("keyb", "X", "Y", "Z");
    const float s = _music->GetSyncValue("keybScale") * 10.0f;
    std::vector<float> values = _music->GetNoteValues(qxstrain::kKeyboardNoteTrack, _music->GetBeat());
    const std::vector<uint8_t> keys = _music->GetTrackKeys(qxstrain::kKeyboardNoteTrack);
    for (size_t i = 0; i < keys.size(); ++i) {
        const int32_t key = keys[i] - qxstrain::kLowestKeyboardNote;
        // Notes below the keyboard have no key to light.
        if (key < 0) continue;
        const qxstrain::KeySlot slot = KeyToKeySet(key);
        const float value = checked_at(values, i);
        checked_at(*_key_glow_lists[static_cast<size_t>(slot.group)], static_cast<size_t>(slot.index)) =
            qxstrain::key_glow(value);
    }
    node.transforms.front() = qxstrain::scaled_placement(position, s);
}
