/*
 * Tests the whole QXSTrain scene through the QXSTrainGlTest fixture: that production list 7 makes
 * it, that Init registers each act's sync tracks in the order of kInitTrackOrder and builds floor,
 * camera, light and light box, and that a frame maps the tracks onto camera, light, light box and
 * spectrogram instances. Build(true) plays a 2-second tone, from which the scene keeps one FFT
 * snapshot per sixteenth; Build(false) leaves none. Other tests count shader programs after
 * RenderRehearsal to show later frames build no new ones, and compare projected pixel means
 * between renders.
 */
#include "scenes/scene_qxstrain/qxstrain_gl_fixture.h"
#include "scenes/scene_qxstrain/qxstrain_track_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/asphalt_textures.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/production_scene_lists.h"
#include "scenes/scene_qxstrain/fft_ring.h"
#include "scenes/scene_qxstrain/fft_snapshots.h"
#include "scenes/scene_qxstrain/stage.h"
#include "support/audio_files.h"
#include "support/objects3d_scene_gl_test.h"
#include "support/png_artifact.h"
#include "system/audio/manual_output.h"
#include "util/camera/camera.h"
#include "util/camera/hsl_to_rgb.h"
#include "util/light/light.h"
#include "util/texture/texture.h"

namespace {

using ::testing::ElementsAreArray;

TEST_F(QXSTrainGlTest, ProductionSevensFactoryMakesTheScene) {
    // Scene list 7 must hold QXSTrain first, with a factory; the dynamic_cast checks that the
    // object made is a QXSTrain or derived from it.
    const ProductionSceneList* list = find_scene_list(7);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->scenes.at(0).name, "QXSTrain");
    ASSERT_NE(list->scenes[0].factory, nullptr) << "every act is there";
    const std::unique_ptr<Scene> scene = list->scenes[0].factory();
    EXPECT_NE(dynamic_cast<QXSTrain*>(scene.get()), nullptr);
}

// Every act's tables one after another, in the order Init builds the acts; without the names
// already registered when given.
TrackTable TracksInInitOrder(const std::set<std::string>& registered_before = {}) {
    // Concatenates the tables listed in kInitTrackOrder, keeping each table's own order; names in
    // registered_before are skipped, matching a scene that does not register a track twice.
    TrackTable tracks;
    for (const TrackTable* table : kInitTrackOrder) {
        for (const auto& track : *table) {
            if (!registered_before.contains(track.first)) tracks.push_back(track);
        }
    }
    return tracks;
}

TEST_F(QXSTrainGlTest, OnItsOwnInitRegistersEveryActsTracksWithTheirDefaultsInActOrder) {
    // With _common_tracks off, the whole list of sync values must equal the scene's tables in Init
    // order, defaults included.
    _common_tracks = false;
    Build(false);
    TrackTable registered;
    for (const SyncValue& value : _music->_sync_values) registered.emplace_back(value.name, value.default_value);
    EXPECT_THAT(registered, ElementsAreArray(TracksInInitOrder()));
}

TEST_F(QXSTrainGlTest, InitBuildsTheStageRegistersTheTracksInOrderAndKeepsTheCommonLightDefaults) {
    Build(false);
    std::set<std::string> common;
    for (const CommonSyncTrack& track : common_sync_tracks()) common.insert(track.name);
    TrackTable registered;
    // The common tracks fill the first common.size() slots, so the scene's own registrations are
    // read from there on.
    for (size_t i = common.size(); i < _music->_sync_values.size(); ++i) {
        registered.emplace_back(_music->_sync_values[i].name, _music->_sync_values[i].default_value);
    }
    // The light tracks are the manager's already: they do not register twice.
    EXPECT_THAT(registered, ElementsAreArray(TracksInInitOrder(common)));
    EXPECT_EQ(_music->GetSyncValue("lightX"), 5.0f) << "the common default, not the scene's 3";
    EXPECT_EQ(_music->GetSyncValue("lightIntensity"), 1.0f);

    // The spectrogram's cube, then the light box's.
    EXPECT_EQ(Node("cube_flat-Cube").name, "cube_flat-Cube");
    EXPECT_EQ(_scene->_light_box_node, _scene->_objects3d.GetNode("cube_flat-Cube-1"));

    ASSERT_NE(_scene->_floor_node, nullptr);
    EXPECT_EQ(_scene->_floor_node, _scene->_objects3d.GetNode("FloorNode"));
    // The floor hangs directly under node 0; below it is checked to be a flat 3000 by 3000 plane.
    EXPECT_EQ(_scene->_floor_node->parent, 0);
    const Material& floor = NodeMaterial("FloorNode");
    EXPECT_EQ(floor.name, "Floor Material");
    EXPECT_EQ(floor.base_color, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(floor.roughness, 1.0f);
    EXPECT_EQ(floor.metallic, 0.0f);
    ASSERT_NE(floor.base_color_texture, nullptr);
    ASSERT_NE(floor.normal_texture, nullptr);
    ASSERT_NE(floor.occlusion_texture, nullptr);
    ASSERT_NE(floor.metallic_roughness_texture, nullptr);
    EXPECT_EQ(floor.base_color_texture->name, kAsphaltDiffuseFile);
    EXPECT_EQ(floor.normal_texture->name, kAsphaltNormalFile);
    EXPECT_EQ(floor.occlusion_texture->name, kAsphaltAoFile);
    EXPECT_EQ(floor.metallic_roughness_texture->name, kAsphaltRoughnessFile);
    glm::vec3 min;
    glm::vec3 max;
    ASSERT_TRUE(_scene->_objects3d.GetBoundingBox("FloorNode", min, max));
    EXPECT_NEAR(max.x - min.x, 3000.0f, 0.01f);
    EXPECT_NEAR(max.z - min.z, 3000.0f, 0.01f);
    EXPECT_NEAR(max.y - min.y, 0.0f, 1e-6f);

    const auto& cameras = _scene->_objects3d._content.cameras;
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0]->eye, glm::vec3(-3.899f, 16.361f, 76.495f));
    EXPECT_EQ(cameras[0]->target, glm::vec3(-3.415f, 16.145f, 75.647f));
    EXPECT_EQ(cameras[0]->znear, 0.15f);
    EXPECT_EQ(cameras[0]->zfar, 1500.0f);
    ASSERT_EQ(_scene->_objects3d_overlay._content.cameras.size(), 1u);
    // The overlay holds the very same camera pointer, so what a frame sets on the camera applies
    // to both containers.
    EXPECT_EQ(_scene->_objects3d_overlay._content.cameras[0], cameras[0]) << "one camera for both containers";

    ASSERT_EQ(_scene->_objects3d._content.lights.size(), 1u);
    EXPECT_EQ(MainLight().name, "main light");
    EXPECT_EQ(MainLight().position, glm::vec3(-16.0f, 8.0f, 11.0f));
    EXPECT_EQ(MainLight().znear, 0.15f);
    EXPECT_EQ(MainLight().zfar, 300.0f);
    EXPECT_TRUE(MainLight().shadows);
    EXPECT_TRUE(_scene->_objects3d._shadows);
    EXPECT_TRUE(_scene->_objects3d._glow);
    EXPECT_NE(_scene->_objects3d._glow_fbo, nullptr) << "made by the prewarm, for the laser to read";
    EXPECT_TRUE(_scene->_objects3d._skybox_on);
    EXPECT_NE(_scene->_ascii_fire, nullptr);
    EXPECT_NE(_scene->_radial_blur, nullptr);
    EXPECT_EQ(_scene->_ascii._viewport, (std::array<int32_t, 4>{0, 0, kW, kH}));

    // The silent clock's hour would need gigabytes: no snapshot at all.
    EXPECT_TRUE(_scene->_fft_snapshots.empty());
}

TEST_F(QXSTrainGlTest, TheSnapshotTableOfAToneHoldsOneEntryPerSixteenthAndEntryZeroIsTheSpectrumAtBeatZero) {
    Build(true);
    ASSERT_FALSE(_music->IsSilentClock());
    EXPECT_DOUBLE_EQ(_music->GetLengthSeconds(), 2.0);
    // 2 s at 140 BPM: 74.67 sixteenths, plus one.
    ASSERT_EQ(_scene->_fft_snapshots.size(), 75u);

    // Entry i is the spectrum at beat i / 16: entry 32 is beat 2, and the last entry, 74, is beat
    // 4.63, inside the song's 4.67 beats.
    qxstrain::FftSnapshot at_zero{};
    _music->GetFFT(at_zero.data(), 0.0);
    EXPECT_EQ(_scene->_fft_snapshots[0], at_zero);
    qxstrain::FftSnapshot at_two{};
    _music->GetFFT(at_two.data(), 2.0);
    EXPECT_EQ(_scene->_fft_snapshots[32], at_two);

    // The tone: 1 kHz of a 44.1 kHz song lands in bin 46 of 2048.
    for (size_t i : {size_t{0}, size_t{32}, size_t{74}}) {
        const auto& entry = _scene->_fft_snapshots[i];
        const auto peak = std::max_element(entry.begin(), entry.end()) - entry.begin();
        EXPECT_NEAR(static_cast<double>(peak), 46.0, 1.0) << "entry " << i;
        // The peak must also be loud, not only the largest bin of a near-silent spectrum.
        EXPECT_GT(entry[static_cast<size_t>(peak)], 0.05f) << "entry " << i;
    }
}

TEST_F(QXSTrainGlTest, AQuietSpectrumStandsOneBlackBoxPerBandAndRowAndNothingBeforeTheFirstSixteenth) {
    Build(false);
    Set("fftrEnable", 1.0f);
    // Beat 0.05 is 0.8 sixteenths, so no row is complete yet: the node shows with no instances.
    AtBeat(0.05);
    Render();
    EXPECT_TRUE(Node("cube_flat-Cube").visible);
    EXPECT_TRUE(Node("cube_flat-Cube").transforms.empty());

    // Beat 10: rows of sixteenths 160 down to 97, seen from behind the newest.
    AtBeat(10.0);
    Look({0.0f, 3.0f, 30.0f}, {0.0f, 0.0f, 18.0f});
    Set("lightIntensity", 150.0f);
    const std::vector<glm::u8vec4> pixels = Render();
    SaveArtifactPng("qxstrain_quiet_spectrogram", kW, kH, pixels);
    const std::map<std::pair<int, int>, int> stacks = Stacks();
    // Rows 97 to 160 are 64 rows of 16 bands, 1024 stacks, each a single box since nothing sounds.
    ASSERT_EQ(stacks.size(), 64u * 16u);
    EXPECT_EQ(stacks.begin()->first, std::make_pair(97, 0));
    EXPECT_EQ(stacks.rbegin()->first, std::make_pair(160, 15));
    for (const auto& [where, boxes] : stacks) ASSERT_EQ(boxes, 1) << where.first << ", " << where.second;
    const Material& material = NodeMaterial("cube_flat-Cube");
    ASSERT_EQ(material.instance_base_colors.size(), 1024u);
    ASSERT_EQ(material.instance_emission_colors.size(), 1024u);
    for (size_t i = 0; i < 1024; ++i) {
        ASSERT_EQ(material.instance_base_colors[i], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << i;
        ASSERT_EQ(material.instance_emission_colors[i], glm::vec3(0.0f)) << i;
    }
    EXPECT_EQ(material.metallic, 0.1f);
    EXPECT_EQ(material.roughness, 0.5f);

    // Turned off, the node hides and keeps its boxes.
    Set("fftrEnable", 0.0f);
    Render();
    EXPECT_FALSE(Node("cube_flat-Cube").visible);
    EXPECT_FALSE(Node("cube_flat-Cube").meshes_enabled);
    // The 1024 boxes of the last frame stay in place while hidden.
    EXPECT_EQ(Node("cube_flat-Cube").transforms.size(), 1024u);
}

// The loading's rehearsal meets the spectrum, the bins and the sprite field switched off, each node
// in its one placement: it builds the programs of the rows and fields the show places later, so
// that their first frames build nothing.
TEST_F(QXSTrainGlTest, ARehearsalWithAnActOffBuildsTheProgramsOfItsInstances) {
    struct Case {
        const char* act;
        const char* count_track;
        float count;
    };
    // Each case switches one act on only after the rehearsal, with an instance count the rehearsal
    // never saw; recyEnable runs with both one and three instances.
    for (const Case& c : {Case{"fftrEnable", "fftrRows", 4.0f}, Case{"recyEnable", "recyInstances", 1.0f},
                          Case{"recyEnable", "recyInstances", 3.0f},
                          Case{"rastaEnable", "rastaNumStars", 8.0f}}) {
        SCOPED_TRACE(c.act);
        Build(false);
        OnlyActs({});
        Set("fftrEnable", 0.0f);
        // Program counts of both containers right after the rehearsal; the later frame must raise
        // neither.
        const size_t rehearsed = RenderRehearsal(*_scene, *_target, _scene->_objects3d);
        const size_t rehearsed_overlay = _scene->_objects3d_overlay._render_context.GetShaderCount();

        Set(c.act, 1.0f);
        Set(c.count_track, c.count);
        AtBeat(10.0);
        Render();
        EXPECT_EQ(_scene->_objects3d._render_context.GetShaderCount(), rehearsed);
        EXPECT_EQ(_scene->_objects3d_overlay._render_context.GetShaderCount(), rehearsed_overlay);
    }
}

TEST_F(QXSTrainGlTest, TheTonesBandStacksHighAndGlowsWhileTheLowBandsStayQuiet) {
    Build(true);
    Set("fftrEnable", 1.0f);
    // The newest row in front of the camera, the stacks seen from the side of the high bands.
    Look({2.5f, 1.5f, -0.5f}, {0.0f, 0.4f, -4.5f});
    Set("lightIntensity", 150.0f);
    // Beat 1.52 is 24.32 sixteenths, so the newest complete row is 24.
    StreamAtBeat(1.52);
    const std::vector<glm::u8vec4> pixels = Render();
    SaveArtifactPng("qxstrain_tone_spectrogram", kW, kH, pixels);

    const std::map<std::pair<int, int>, int> stacks = Stacks();
    const int cur = static_cast<int>(_music->GetBeat() * 16.0);
    ASSERT_EQ(cur, 24);
    // Band 9 holds bins 40 to 63, the tone's bin 46 among them.
    for (int index = 1; index <= cur; ++index) {
        ASSERT_GE(stacks.at({index, 9}), 4) << "row of sixteenth " << index;
        // The low bands, far from the tone, keep their single box in every row.
        for (int band = 0; band <= 5; ++band) EXPECT_EQ(stacks.at({index, band}), 1) << index << ", band " << band;
    }

    // The newest row's loud stack shows bright on the picture; the air above a quiet band does not.
    const float box = 0.1f;
    const float spacing = 2.05f;
    // For row 24, z is (24 * 2.05 - 80) * 0.1 = -3.08; band 9 sits at x = (9 - 7.5) * 0.205 = 0.31
    // and band 3 at -0.92, both probed at height 0.615, three box steps up, where band 9's stack
    // of at least four boxes stands.
    const float row_z = (static_cast<float>(cur) * spacing - 80.0f) * box;
    const auto band_x = [&](int j) { return (static_cast<float>(j) - 7.5f) * spacing * box; };
    const glm::vec3 loud(band_x(9), 3.0f * spacing * box, row_z);
    const glm::vec3 quiet_air(band_x(3), 3.0f * spacing * box, row_z);
    const int loud_luma = Luma(Mean(pixels, PixelOf(loud), 1));
    const int air_luma = Luma(Mean(pixels, PixelOf(quiet_air), 1));
    EXPECT_GT(loud_luma, air_luma + 40) << loud_luma << " vs " << air_luma;
}

TEST_F(QXSTrainGlTest, WithEveryActOffTheFloorSkyAndLightBoxStillShow) {
    Build(false);
    // The spectrum and keyboard start off and the other four acts start on; turning those off
    // leaves only floor, sky, light and light box.
    ASSERT_EQ(_music->GetSyncValue("fftrEnable"), 0.0f);
    ASSERT_EQ(_music->GetSyncValue("keybEnable"), 0.0f);
    for (const char* act : {"clownEnabled", "crtmEnabled", "trainEnabled", "fireEnable"}) {
        ASSERT_EQ(_music->GetSyncValue(act), 1.0f) << act << " is on by default";
        Set(act, 0.0f);
    }
    // Near the light (the common default (5, 15, 15)), a little above and in front of it.
    const glm::vec3 light(5.0f, 15.0f, 15.0f);
    Look(light + glm::vec3(0.25f, 0.2f, 0.6f), light);
    const std::vector<glm::u8vec4> box = Render();
    SaveArtifactPng("qxstrain_light_box", kW, kH, box);
    ASSERT_EQ(_scene->_light_box_node->transforms.size(), 6u);
    Set("lboxScale", 0.0f);
    const std::vector<glm::u8vec4> no_box = Render();
    int changed = 0;
    // Each of the six cubes' centres is projected and counts when removing the box with lboxScale
    // 0 moves its luma by more than 20.
    for (const glm::mat4& m : _scene->_light_box_node->transforms) {
        const glm::ivec2 p = PixelOf(glm::vec3(m[3]));
        changed += std::abs(Luma(Mean(box, p, 1)) - Luma(Mean(no_box, p, 1))) > 20 ? 1 : 0;
    }
    // The -z cube hides behind the light's gizmo; the others stand out.
    EXPECT_GE(changed, 4);

    Set("lboxScale", 3.0f);
    Set("lightIntensity", 150.0f);
    Look({0.0f, 12.0f, 40.0f}, {0.0f, 0.0f, 0.0f});
    const std::vector<glm::u8vec4> stage = Render();
    SaveArtifactPng("qxstrain_stage", kW, kH, stage);
    const glm::ivec2 ground = PixelOf(glm::vec3(0.0f, 0.0f, 10.0f));
    const glm::ivec2 sky(kW / 2, kH - 8);
    // Floor and skybox are switched off directly on the scene, not by a track, to get the bare
    // frame for comparison.
    _scene->_floor_node->visible = false;
    _scene->_objects3d._skybox_on = false;
    const std::vector<glm::u8vec4> bare = Render();
    EXPECT_GT(std::abs(Luma(Mean(stage, ground, 2)) - Luma(Mean(bare, ground, 2))), 5) << "floor";
    EXPECT_GT(glm::length(glm::vec3(Mean(stage, sky, 2) - Mean(bare, sky, 2))), 5.0f) << "sky";
    // Without them the frame's clear colour shows: a fifth of full grey.
    EXPECT_EQ(Mean(bare, sky, 2), glm::ivec3(51));
}

TEST_F(QXSTrainGlTest, AFrameSetsCameraLightAndLightBoxFromTheTracks) {
    Build(false);
    Set("focusPoint", 7.0f);
    Set("focusRange", 30.0f);
    Set("focusFalloff", 2.0f);
    SetVec3("light", {1.0f, 2.0f, 3.0f});
    Set("lightIntensity", 40.0f);
    Set("lightRange", 90.0f);
    Set("shadowClip", 0.5f);
    Set("lightHue", 0.0f);
    Set("lightSat", 1.0f);
    Set("lightLight", 0.5f);
    Set("lboxRot", 30.0f);
    Set("lboxScale", 5.0f);
    Set("lboxDist", 2.0f);
    Set("rndrExposure", 2.5f);
    Set("rndrGlow", 0.0f);
    Set("shadowEnabled", 0.0f);
    Render();

    const Camera& camera = *_scene->_objects3d._content.cameras.at(0);
    EXPECT_EQ(camera.focusPoint, 7.0f);
    EXPECT_EQ(camera.focusRange, 30.0f);
    EXPECT_EQ(camera.focusFalloff, 2.0f);
    EXPECT_EQ(camera.znear, 0.15f);
    EXPECT_EQ(camera.zfar, 1500.0f);

    EXPECT_EQ(MainLight().position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(MainLight().intensity, 40.0f);
    EXPECT_EQ(MainLight().range, 90.0f);
    // The shadowClip track feeds the light's shadowBias.
    EXPECT_EQ(MainLight().shadowBias, 0.5f);
    // HSL hue 0, saturation 1 and lightness 0.5 is pure red.
    EXPECT_NEAR(glm::distance(MainLight().color, glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-6f);
    EXPECT_FALSE(MainLight().shadows);
    EXPECT_FALSE(_scene->_objects3d._shadows);
    // shadowEnabled 0 turns off both the light's and the container's shadows and rndrGlow 0 turns
    // off glow, while the light gizmos stay on at size 0.1.
    EXPECT_FALSE(_scene->_objects3d._glow);
    EXPECT_EQ(_scene->_objects3d._render_context._exposure, 2.5f);
    EXPECT_TRUE(_scene->_objects3d._light_gizmos);
    EXPECT_EQ(_scene->_objects3d._light_gizmo_size, 0.1f);

    // The expected boxes come from the same helper, fed the light's position and the lbox tracks,
    // so this checks that a frame passes those values through.
    const std::array<glm::mat4, 6> boxes = qxstrain::light_box_transforms(glm::vec3(1.0f, 2.0f, 3.0f), 30.0f, 5.0f, 2.0f);
    EXPECT_THAT(_scene->_light_box_node->transforms, ElementsAreArray(boxes));
    EXPECT_EQ(NodeMaterial("cube_flat-Cube-1").roughness, 0.1f);
    EXPECT_EQ(NodeMaterial("cube_flat-Cube-1").metallic, 0.9f);
}

TEST_F(QXSTrainGlTest, BuiltWithoutTheSpectrogramItRegistersNoneOfItsTracksAndTheLightBoxTakesTheOnlyCube) {
    // Without the spectrogram its tracks are never registered, so GetSyncValue throws for each,
    // and the light box takes the only cube, named without the -1 suffix.
    Build(false, QXSTrainActs{.fft_ring = false});
    for (const auto& [name, value] : kFftRingTrackTable) {
        EXPECT_THROW(_music->GetSyncValue(name), std::runtime_error) << name;
    }
    EXPECT_EQ(_scene->_light_box_node, _scene->_objects3d.GetNode("cube_flat-Cube"));
    const glm::vec3 light(5.0f, 15.0f, 15.0f);
    Look(light + glm::vec3(0.25f, 0.2f, 0.6f), light);
    const std::vector<glm::u8vec4> pixels = Render();
    EXPECT_EQ(_scene->_light_box_node->transforms.size(), 6u);
    SaveArtifactPng("qxstrain_without_acts", kW, kH, pixels);
}

}  // namespace
