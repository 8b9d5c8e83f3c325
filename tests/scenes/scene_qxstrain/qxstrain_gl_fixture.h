#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/clown_crt_train.h"
#include "scenes/scene_qxstrain/fft_ring.h"
#include "scenes/scene_qxstrain/fire.h"
#include "scenes/scene_qxstrain/keyboard.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/sprite_field.h"
#include "scenes/scene_qxstrain/stage.h"
#include "scenes/scene_qxstrain/typewriter.h"
#include "support/audio_files.h"
#include "support/objects3d_scene_gl_test.h"
#include "system/audio/manual_output.h"
#include "system/os_linux/clock.h"
#include "util/ascii/asciifire.h"
#include "util/ascii/rotozoom.h"
#include "util/light/light.h"
#include "util/music/modulators/adsr.h"
#include "util/music/modulators/slope.h"
#include "util/music/note_data.h"

inline int Luma(const glm::ivec3& p) { return (p.r + p.g + p.b) / 3; }

// The scene in a working folder with the container's shaders, the sky, the models, the asphalt,
// the ASCII pictures and the typewriter's font, a key-less track file for each of its tracks; the
// common tracks registered without files, as the manager registers them first. The music is the
// silent clock or a two-second 1 kHz tone, at production 7's 140 BPM, with the note data a test
// gives it.
class QXSTrainGlTest : public Objects3DSceneGlTest {
protected:
    static constexpr std::initializer_list<const char*> kFolders = {
        "data/objects3d", "data/effects/skybox", "data/effects/radialblur", "data/util",
        "data/models/quelmark/cube_flat", "data/materials/asphalt13", "data/scenes/qxs20/textbigsprite",
        "data/common/fonts", "data/models/quelmark/clown", "data/models/modelhub/crt_monitor",
        "data/models/quelmark/train", "data/models/quelmark/qxs", "data/scenes/qxs20/recycling",
        "data/scenes/qxs20/marten/rastafield"};
    // Where the millisecond counter stands when a test starts.
    static constexpr uint64_t kStartMs = 10000;
    static constexpr double kBpm = 140.0;

    static void SetUpTestSuite() { SetUpSharedContainers(kFolders); }

    void SetUp() override {
        GlTest::SetUp();
        PrepareSceneFolder(_dir, kFolders, qxstrain::stage_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::fft_ring_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::fire_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::text_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::clown_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::crt_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::train_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::keyboard_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::recycling_tracks());
        WriteKeylessTrackFiles(_dir, qxstrain::sprite_field_tracks());
        // The ASCII picture steps on the millisecond counter: the test moves it.
        os::ClockSource clocks;
        clocks.tick_count_ms = [this] { return _now_ms; };
        os::SetClockSource(clocks);
        AsciiFire::ResetStepMark();
        RotoZoom::ResetStepMark();
    }

    void TearDown() override {
        _target.reset();
        _scene.reset();
        _music.reset();
        audio::UseManualOutput(false);
        AsciiFire::ResetStepMark();
        RotoZoom::ResetStepMark();
        os::ResetClockSource();
        RestoreWindowState();
    }

    void Build(bool tone, QXSTrainActs acts = {}) {
        audio::UseManualOutput(tone);
        GetRunSettings().music_path = tone ? audio_test::TonePath("tone_1k_2s.ogg") : "";
        _music = _common_tracks ? MakeMusicWithCommonTracks() : std::make_unique<Music>();
        _music->_bpm = kBpm;
        _music->_note_data = std::move(_notes);
        _scene = std::make_unique<QXSTrain>(acts);
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
        _target = std::make_unique<FBO>(kW, kH, FBOType::Rgba8NoMipmap, 0);
        if (_bins_and_sprites_off) {
            Set("recyEnable", 0.0f);
            Set("rastaEnable", 0.0f);
        }
    }

    // Note data for the next Build: the keyboard's track, number 14, holds the keys over the beat
    // ranges given, each key at half its value while held (a quick envelope to a sustain of 0.5).
    void UseKeyboardNotes(const std::vector<uint8_t>& keys, const Holds& holds) {
        _notes = std::make_unique<NoteData>();
        _notes->_tracks.resize(qxstrain::kKeyboardNoteTrack + 1);
        NoteTrack& track = _notes->_tracks.back();
        AddHeldKeys(track, keys, holds);
        track._modulators.push_back(
            std::make_unique<ADSR>(0.01f, kSlopeLinear, 0.01f, kSlopeLinear, 0.5f, 0.0f, kSlopeLinear));
    }

    // The stream's clock on a beat (the tone has no beat offset).
    void StreamAtBeat(double beat) { _music->SetPositionSeconds(beat * 60.0 / kBpm); }

    std::vector<glm::u8vec4> Render() { return RenderOpaque(*_scene, *_target); }

    SceneNode& Node(const std::string& name) { return *_scene->_objects3d.GetNode(name); }
    Material& NodeMaterial(const std::string& name) {
        return *_scene->_objects3d.GetNodeMaterial(_scene->_objects3d.GetNode(name));
    }
    // Where a node stands in the world, hidden or not, through its first instances.
    glm::mat4 WorldOf(const std::string& name) {
        std::vector<glm::mat4> matrices;
        _scene->_objects3d.GetNodeWorldMatrices(static_cast<uint32_t>(Node(name).index), matrices);
        return matrices.front();
    }
    // Every act that places a model off but the ones named; the fire off too.
    void OnlyActs(std::initializer_list<const char*> on) {
        for (const char* act : {"clownEnabled", "crtmEnabled", "trainEnabled", "keybEnable", "fireEnable", "recyEnable",
                                "rastaEnable"}) {
            Set(act, std::find(on.begin(), on.end(), std::string(act)) != on.end() ? 1.0f : 0.0f);
        }
    }
    const Light& MainLight() const { return *_scene->_objects3d._content.lights.back(); }
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        return Objects3DSceneGlTest::PixelOf(*_scene->_objects3d._content.cameras.at(0), point);
    }

    // The voxels of the last frame by the sixteenth its row shows and by band: how many boxes each
    // stack has. Rows move with the beat.
    std::map<std::pair<int, int>, int> Stacks() {
        const float spacing = _music->GetSyncValue("fftrSpacing");
        const float box = _music->GetSyncValue("fftrBoxScale");
        const int bands = static_cast<int>(_music->GetSyncValue("fftrBands") + 0.5f);
        const float zoffset = _music->GetSyncValue("fftrZoffset");
        std::map<std::pair<int, int>, int> stacks;
        for (const glm::mat4& m : Node("cube_flat-Cube").transforms) {
            const int band = static_cast<int>(std::lround(m[3].x / (box * spacing) + bands * 0.5 - 0.5));
            const int index = static_cast<int>(std::lround((m[3].z / box + zoffset) / spacing));
            ++stacks[{index, band}];
        }
        return stacks;
    }

    uint64_t _now_ms = kStartMs;
    // The bins and the sprites stand on the origin, where most tests look at something else: Build
    // turns them off unless a test asks for them.
    bool _bins_and_sprites_off = true;
    // As the manager leaves it; without them every track the scene registers keeps its own default.
    bool _common_tracks = true;
    std::unique_ptr<NoteData> _notes;
    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;
    std::unique_ptr<QXSTrain> _scene;
    std::unique_ptr<FBO> _target;
};
