/*
 * Drives the scene's three cube sub-scenes from the music's tracks. Init registers the tracks,
 * loads the ball and three cube containers, sizes each container's instance lists, and gives all
 * three one shared camera and one shared light, with the ball as their gizmo container. Each frame
 * Draw picks the sub-scene from "subScene". DrawSubScene then sets the light, ball, material and
 * camera, runs that sub-scene's updater and draws sky and scene graph. When hidden nodes are
 * drawn, Draw also runs every other sub-scene and shadow look, then puts the light and camera
 * back.
 */
#include "scenes/scene_cubeformers/scene_cubeformers.h"

#include <algorithm>
#include <array>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>

#include "objects3d/material.h"
#include "scenes/discarded_draws.h"
#include "scenes/scene_cubeformers/cube_grid.h"
#include "scenes/scene_cubeformers/cube_spiral.h"
#include "scenes/scene_cubeformers/frame_inputs.h"
#include "util/camera/camera.h"
#include "util/camera/camera_control.h"
#include "util/light/light.h"
#include "util/light/to_lower.h"
#include "util/music/music.h"
#include "util/texture/texture_cube.h"

namespace {

// Registered in this order. The light tracks are the manager's already, so its defaults stand.
constexpr std::array<TrackDefault, 33> kTracks{{
    {"shadows", 1.0f},       {"shadNear", 0.1f},      {"shadFar", 50.0f},     {"Dist", 2.0f},
    {"xDist", 0.0f},         {"yDist", 0.0f},         {"zDist", 0.0f},        {"glowCubes", 0.0f},
    {"cubeType", 0.0f},      {"subScene", 0.0f},      {"ballSize", 3.0f},     {"lightX", 0.0f},
    {"lightY", 0.0f},        {"lightZ", 0.0f},        {"lightIntensity", 1.0f}, {"exposure", 1.0f},
    {"metallic", 0.8f},      {"roughness", 0.2f},     {"angle", 27.1f},       {"radius", 5.2f},
    {"skyR", 1.0f},          {"skyG", 1.0f},          {"skyB", 1.0f},         {"skyA", 1.0f},
    {"greetNum", 0.0f},      {"greetSpacing", 50.0f}, {"explodeCasing", 0.0f}, {"explodeMain", 0.0f},
    {"explodeCX", 0.0f},     {"explodeCY", 0.0f},     {"protrusion", 1.0f},   {"rotOffset", 0.0f},
    {"rotMult", 1.0f},
}};

// The cubes are the instances of each container's root, flashing through its material's
// per-instance emission colours.
constexpr const char* kCubeMaterial = "Material";
// Every greeting counts as this many rows tall when the text height is worked out.
constexpr int32_t kFontRows = 7;
// Grid and spiral use this size, and greetings use "greetSpacing" instead. The camera planes and
// sky follow it: 50 gives znear 0.05, zfar 500 and a sky 500 across.
constexpr float kSceneSize = 50.0f;
constexpr float kGizmoSize = 3.0f;
// The shared camera's starting eye, looking at the origin with y up.
const glm::vec3 kEye(5.0f, 5.0f, -5.0f);

}  // namespace

std::span<const TrackDefault> CubeFormers::Tracks() { return kTracks; }

// The greetings are ready before Init, which measures them.
CubeFormers::CubeFormers() : _greetings(cubeformers::greetings()) {}

CubeFormers::~CubeFormers() = default;

// Every track the scene reads goes through here by name.
float CubeFormers::Track(const std::string& name) { return _music->GetSyncValue(name); }

void CubeFormers::Reshape(int width, int height) {
    // Scene::Reshape runs first, then each sub-scene gets the same size and the scene's _aspect.
    Scene::Reshape(width, height);
    for (const auto& obj : _sub_scenes) obj->Reshape(width, height, _aspect);
}

void CubeFormers::Init() {
    // Registered before any frame reads them.
    register_tracks(*_music, kTracks);
    _ball = std::make_shared<Objects3D>(kSphereFile);
    // Grid, spiral and greetings in that order: k in DrawSubScene and cube_counts index by it.
    // Grid and greetings load the same file as separate containers, so each keeps its own instance
    // lists and material.
    for (const char* file : {kFlatCubeFile, kBevelledCubeFile, kFlatCubeFile}) {
        _sub_scenes.push_back(std::make_unique<Objects3D>(file));
    }
    for (const std::string& greeting : _greetings) {
        // The widest greeting sets the width, so one GreetzSize fits every greeting.
        _text_width = std::max(_text_width, _font.GetTextWidth(greeting));
        // Stays 0 when there are no greetings.
        _text_height = std::max(_text_height, kFontRows);
    }

    auto camera = std::make_shared<Camera>();
    camera->LookAt(kEye, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera->znear = 0.05f;
    camera->zfar = 500.0f;

    _light = std::make_shared<Light>();
    std::string name;
    to_lower(name, "Main light");
    _light->SetName(name);
    _light->SetPosition(glm::vec3(0.0f));
    _light->UpdateViewMatrix();
    _light->SetColor(1.0f, 1.0f, 0.8f);
    _light->SetNearFar(0.05f, 100.0f);

    // The greetings start with no cubes: write_greeting_cubes sizes their lists itself when its
    // counts change.
    const std::array<size_t, 3> cube_counts{glowblobs::kCubeFormationCount, cubeformers::kSpiralCubeCount, 0};
    for (size_t k = 0; k < _sub_scenes.size(); ++k) {
        Objects3D& obj = *_sub_scenes[k];
        SceneNode& root = *obj.GetRootNode();
        Material& material = *obj.GetMaterial(kCubeMaterial);
        root.transforms.assign(cube_counts[k], glm::mat4(1.0f));
        material.instance_emission_colors.assign(cube_counts[k], glm::vec3(0.0f));
        // The same camera and light go to all three, so what one sub-scene does to them the others
        // see.
        obj._content.cameras.push_back(camera);
        obj._content.lights.push_back(_light);
        obj._glow = true;
        obj.SetShadows(true);
        obj._lighting = true;
        obj._light_gizmos = true;
        obj._light_gizmo_size = kGizmoSize;
        obj._gizmo_container = _ball;
    }

    _sky_box.init(glm::vec3(0.0f), kSceneSize, std::make_shared<TextureCube>(kSkyBase, "png", true, false));
}

void CubeFormers::Draw() {
    // sub_scene_index turns the track value into the sub-scene to draw; "shadows" above 0.5 turns
    // shadows on.
    const int32_t k = cubeformers::sub_scene_index(Track("subScene"));
    const bool shadows = Track("shadows") > 0.5f;
    if (!Objects3D::DrawsHiddenNodes()) {
        // Outside the hidden-node pass only the chosen look is drawn.
        DrawSubScene(k, shadows);
        return;
    }
    // The loading's rehearsal meets one sub-scene lit one way; the show switches between all three,
    // with and without shadows, and each is drawn by programs of its own. The looks the show draws
    // are drawn, so that the driver makes their code now; the others only build their programs,
    // as drawing them would cost seconds for nothing. The spiral recolours the light and moves its
    // planes, which the show keeps until its own first spiral frame: the light and the shared
    // camera come back as the rehearsal found them.
    Camera& camera = *_sub_scenes.front()->_content.cameras.at(0);
    // Copies taken before any draw, so the end of Draw can put back what the six draws changed.
    const Light light = *_light;
    const Camera view = camera;
    // Indexed by sub-scene, then 1 for shadows and 0 without: whether the show's spans of the two
    // tracks reach that look.
    const cubeformers::SubSceneLooks shown = cubeformers::shown_looks(show_value_spans(*_music, {"subScene", "shadows"}));
    // The look in use is drawn first and then skipped below, leaving the other five of the 3 x 2
    // looks.
    DrawSubScene(k, shadows);
    for (int32_t other = 0; other < static_cast<int32_t>(_sub_scenes.size()); ++other) {
        for (bool lit : {true, false}) {
            if (other == k && lit == shadows) continue;
            if (shown[static_cast<size_t>(other)][lit ? 1 : 0]) {
                DrawSubScene(other, lit);
            } else {
                // Held just for the one DrawSubScene call below.
                const DiscardedDraws discarded;
                DrawSubScene(other, lit);
            }
        }
    }
    *_light = light;
    camera = view;
}

void CubeFormers::DrawSubScene(int32_t k, bool shadows) {
    // Beat and notes are read once here and passed to the updater.
    const float beat = _music->GetBeat();
    const std::vector<float> note_values = _music->GetNoteValues(1, beat);
    const cubeformers::NotePair notes = cubeformers::first_two_notes(note_values);
    Objects3D& obj = *_sub_scenes[static_cast<size_t>(k)];

    // The colour is scaled by its alpha: skyA 0.5 turns (1, 1, 1) into (0.5, 0.5, 0.5).
    const glm::vec3 sky = glm::vec3(Track("skyR"), Track("skyG"), Track("skyB")) * Track("skyA");
    // Only position and intensity are set here, so the colour and planes a spiral frame sets stay
    // for later frames.
    _light->SetPosition(glm::vec3(Track("lightX"), Track("lightY"), Track("lightZ")));
    _light->intensity = Track("lightIntensity");
    Material& material = *obj.GetMaterial(kCubeMaterial);
    material.metallic = Track("metallic");
    material.roughness = Track("roughness");

    const std::shared_ptr<SceneNode> ball_root = _ball->GetRootNode();
    // at(0) needs the ball root to hold a transform; the scale below then writes it.
    ball_root->transforms.at(0) = glm::mat4(1.0f);
    Material& ball_material = *_ball->GetNodeMaterial(ball_root);
    ball_material.metallic = 1.0f;
    ball_material.roughness = 0.0f;
    // Dims with the first note: note0 1 gives 0.4, note0 0 gives 1.
    ball_material.emissive_color = glm::vec3(1.0f - 0.6f * notes.note0);
    // note0 1 with ballSize 3 scales the ball by 1.05 x 3 = 3.15.
    ball_root->transforms[0] = glm::scale(glm::mat4(1.0f), glm::vec3((1.0f + 0.05f * notes.note0) * Track("ballSize")));

    float scene_size = kSceneSize;
    // Only the greetings can skip the scene-graph draw.
    bool skip = false;
    Camera& camera = *obj._content.cameras.at(0);
    if (k == 0) {
        UpdateGrid(obj, beat, note_values);
    } else if (k == 1) {
        UpdateSpiral(obj, beat, notes.note0, notes.note1);
    } else {
        scene_size = Track("greetSpacing");
        // False when no greeting is on stage.
        skip = !UpdateGreetings(obj);
    }

    // The near plane is set before update_camera runs.
    camera.znear = scene_size * 0.001f;
    camera.zfar = scene_size * 10.0f;
    update_camera(camera, *_music);

    _sky_box._color = sky;
    _sky_box._position = glm::vec3(0.0f);
    _sky_box._size = scene_size * 10.0f;
    _sky_box.setCamera(obj._content.cameras[0], _width, _height, _aspect);
    // The sky is still rendered on a skipped greeting frame.
    _sky_box.render(beat);

    // The sky colour also tints the image lighting.
    obj._render_context._ibl_color = glm::vec4(sky, 1.0f);
    obj.SetShadows(shadows);
    obj._render_context._exposure = Track("exposure");
    if (!skip) obj.DrawSceneGraph();
}

void CubeFormers::UpdateGrid(Objects3D& obj, float beat, const std::vector<float>& note_values) {
    const glowblobs::CubeFormationTracks tracks =
        cubeformers::read_grid_tracks([this](const std::string& name) { return Track(name); });
    // Rewritten in place; the lists must hold the 512 entries Init gave them.
    glowblobs::UpdateCubeFormationInstances(tracks, beat, note_values, obj.GetRootNode()->transforms,
                                            obj.GetMaterial(kCubeMaterial)->instance_emission_colors);
}

void CubeFormers::UpdateSpiral(Objects3D& obj, float beat, float note0, float note1) {
    const cubeformers::SpiralTracks tracks =
        cubeformers::read_spiral_tracks([this](const std::string& name) { return Track(name); });
    cubeformers::write_spiral_cubes(tracks, beat, note0, note1, obj.GetRootNode()->transforms,
                                    obj.GetMaterial(kCubeMaterial)->instance_emission_colors);
    _light->SetColor(1.0f, 0.8f, 0.4f);
    // The shadow planes come from the tracks only on spiral frames.
    _light->SetNearFar(Track("shadNear"), Track("shadFar"));
}

bool CubeFormers::UpdateGreetings(Objects3D& obj) {
    const glowblobs::GreetzTracks tracks =
        cubeformers::read_greeting_tracks([this](const std::string& name) { return Track(name); });
    // _greeting_lists is static, so a second CubeFormers shares the counts and may skip a resize
    // its own lists need.
    return cubeformers::write_greeting_cubes(_font, _greetings, glowblobs::GreetzSize{_text_width, _text_height},
                                             tracks, kMaxDrawInstances, _greeting_lists, obj.GetRootNode()->transforms,
                                             obj.GetMaterial(kCubeMaterial)->instance_emission_colors);
}
