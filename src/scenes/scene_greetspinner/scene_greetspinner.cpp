/*
 * Builds and animates the greeting wheels. Init renders a letter atlas and a glowing copy of it
 * through BuildFontAtlas, makes two materials that share the atlas, and adds one textured cube per
 * alphabet character under a single wheel node. Each frame, Draw applies the camera and common
 * tracks, then UpdateWheels re-places every box and gives the wheel node one transform per letter
 * place. It also repaints every box plain before giving each place's highlighted character the
 * glow material. Every wheel draws the same boxes, so materials are set per character, not per
 * wheel.
 */
#include "scenes/scene_greetspinner/scene_greetspinner.h"

#include <array>

#include <GL/glew.h>
#include <fmt/format.h>
#include <glm/vec3.hpp>

#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "objects3d/scene_node.h"
#include "scenes/common_scene_tracks.h"
#include "scenes/scene_greetspinner/greet_spinner_layout.h"
#include "scenes/scene_greetspinner/greetings.h"
#include "util/camera/camera.h"
#include "util/camera/camera_control.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/log/log.h"
#include "util/music/music.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/text/text.h"
#include "util/texture/texture.h"

namespace {

// Registered in this order.
constexpr std::array<TrackDefault, 5> kTracks{{
    {"grspSpacing", 1.05f},
    {"grspWheelRad", 7.5f},
    {"grspGroup", 0.0f},
    {"grspProgress", 0.0f},
    {"grspRotation", 0.0f},
}};

constexpr unsigned int kFaceSize = 168;
constexpr int32_t kBufferFont = 0;
constexpr int kCentred = 1;
constexpr int kOnBottom = 3;
constexpr float kContentScale = 25.0f;
constexpr float kLightNear = 0.035f;
constexpr float kLightFar = 70.0f;
// Every third box starts with the glow material, so that both materials join the content's list,
// the plain one first; every frame assigns the materials afresh.
constexpr size_t kFirstGlowStep = 3;

// Null when the FBO has no colour texture; the callers here dereference or store the result, so
// the atlas FBOs must carry one.
std::shared_ptr<Texture> first_colour_texture(const FBO& fbo) {
    const auto& textures = fbo.GetColorTextures();
    return textures.empty() ? nullptr : textures.front();
}

}  // namespace

std::span<const TrackDefault> GreetSpinner::Tracks() { return kTracks; }

// Members initialise in declaration order: _alphabet, then _cells_per_row from its size, then
// _atlas_side from that row count, so reordering these declarations would read an uninitialised
// value.
GreetSpinner::GreetSpinner()
    : _alphabet(greetspinner::kAlphabet),
      _cells_per_row(greetspinner::cells_per_row(static_cast<int32_t>(greetspinner::kAlphabet.size()))),
      _atlas_side(_cells_per_row * greetspinner::kCellPixels),
      _greetings(greetspinner::kGreetings.begin(), greetspinner::kGreetings.end()),
      _longest(greetspinner::longest_greeting()) {}

GreetSpinner::~GreetSpinner() = default;

void GreetSpinner::Reshape(int width, int height) {
    Scene::Reshape(width, height);
    // Before Init there is no _text, and sizes under 2 pixels are skipped, so the text renderer is
    // resized only to a usable target.
    if (_text && width >= 2 && height >= 2) _text->Reshape(width, height);
    _objects3d.Reshape(width, height, _aspect);
}

void GreetSpinner::Init() {
    register_tracks(*_music, kTracks);
    // The atlases must exist before the materials below, which take their colour textures.
    BuildFontAtlas();

    _normal_texture = std::make_shared<Texture>(kNormalFile);
    _metallic_roughness_texture = std::make_shared<Texture>(kMetallicRoughnessFile);
    _plain_material = std::make_shared<Material>(DefaultWhite);
    _plain_material->name = "box";
    _plain_material->base_color_texture = first_colour_texture(*_letter_atlas);
    _plain_material->normal_texture = _normal_texture;
    _plain_material->metallic_roughness_texture = _metallic_roughness_texture;

    // The glow material starts as a full copy of the plain one, sharing its atlas, normal and
    // roughness textures, then gets its own name, the glow atlas as emissive texture and a white
    // emissive colour.
    _glow_material = std::make_shared<Material>(DefaultWhite);
    *_glow_material = *_plain_material;
    _glow_material->name = "box_glow";
    _glow_material->emissive_texture = first_colour_texture(*_glow_atlas);
    _glow_material->emissive_color = glm::vec3(1.0f);

    _wheel = _objects3d.AddChildNode(_objects3d.GetRootNode());
    // One cube per alphabet character, textured with that character's atlas cell and parented to
    // the one wheel node; _letter_boxes finds it later by character.
    for (size_t k = 0; k < _alphabet.size(); ++k) {
        const greetspinner::CellRect cell = greetspinner::cell_texture_rect(k, _cells_per_row);
        std::shared_ptr<Primitive> box = create_cube(cell.min, cell.max);
        _objects3d.SetPrimitiveMaterial(*box, _plain_material);
        _objects3d.SetPrimitiveMaterial(*box, k % kFirstGlowStep == 0 ? _glow_material : _plain_material);
        std::shared_ptr<SceneNode> node = _objects3d.AddObject(&_objects3d.AddPrimitive(box), _wheel);
        node->name = fmt::format("Node '{}'", _alphabet[k]);
        _letter_boxes[_alphabet[k]] = std::move(node);
    }

    _camera = _objects3d.AddCamera();
    _light = _objects3d.AddLight();
    _light->SetNearFar(kLightNear, kLightFar);
    _objects3d.SetShadows(true);
}

void GreetSpinner::BuildFontAtlas() {
    _text = std::make_unique<Text>(kFontFile, kFaceSize, kBufferFont);
    LogVerbose("{} characters, {} letters per row, sr is {}", _alphabet.size(), _cells_per_row,
               greetspinner::integer_sqrt(static_cast<int32_t>(_alphabet.size())));

    // An atlas is some 65 MB with its mip chain: the old one goes before the new one is made.
    _letter_atlas.reset();
    _letter_atlas = std::make_unique<FBO>(_atlas_side, _atlas_side, FBOType::Rgba8, 0);
    // The text renderer is sized to the atlas, so the glyphs are laid out over the atlas rather
    // than the window.
    _text->Reshape(_atlas_side, _atlas_side);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    _letter_atlas->Bind(true);
    _text->SetGLState();
    _text->BindShader();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Each character is printed in white, centred and bottom-aligned in its own cell.
    for (size_t k = 0; k < _alphabet.size(); ++k) {
        const glm::vec2 at = greetspinner::cell_text_position(k, _cells_per_row);
        _text->PrintAligned(at.x, at.y, 1.0f, 1.0f, 1.0f, kCentred, kOnBottom, "%c", _alphabet[k]);
    }
    _letter_atlas->Unbind();
    // Only the colour texture is sampled afterwards, so the depth buffer is dropped once drawing
    // is done.
    _letter_atlas->ReleaseDepthBuffer();

    _glow_atlas.reset();
    _glow_atlas = std::make_unique<FBO>(_atlas_side, _atlas_side, FBOType::Rgba8, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    _glow_atlas->Bind(true);
    // The whole letter atlas is copied across the unit square of the glow target through the
    // multiply-alpha shader.
    bind_default_texture2d_multiply_alpha_shader();
    first_colour_texture(*_letter_atlas)->Draw(0.0f, 0.0f, 1.0f, 1.0f);
    _glow_atlas->Unbind();
    _glow_atlas->ReleaseDepthBuffer();
}

std::string GreetSpinner::PadGreeting(size_t index) const {
    return greetspinner::pad_greeting(_greetings.at(index), _longest);
}

void GreetSpinner::SetBoxMaterial(char c, const std::shared_ptr<Material>& material) {
    // A character outside the alphabet makes at() throw std::out_of_range; the material goes on
    // the box's first mesh's first primitive.
    const SceneNode& node = *_letter_boxes.at(c);
    _objects3d.SetPrimitiveMaterial(*_objects3d.GetMesh(node.meshes.at(0)).primitives.at(0), material);
}

void GreetSpinner::Draw() {
    update_camera(*_camera, *_music);
    _objects3d.SetShadows(true);
    apply_common_scene_tracks(_objects3d, kContentScale, *_music);
    UpdateWheels();
}

void GreetSpinner::UpdateWheels() {
    _light->position = _music->GetSyncVec3("light", "X", "Y", "Z");
    _light->UpdateViewMatrix();
    _light->intensity = _music->GetSyncValue("lightIntensity");
    _light->range = _music->GetSyncValue("lightRange");

    const float radius = _music->GetSyncValue("grspWheelRad");
    for (size_t k = 0; k < _alphabet.size(); ++k) {
        // Each box keeps exactly one transform, its spot on a wheel of radius grspWheelRad, which
        // replaces last frame's.
        _letter_boxes.at(_alphabet[k])->transforms.assign(1, greetspinner::letter_box_transform(k, radius));
    }
    // Cleared here and refilled below with one transform per letter place, so the same boxes are
    // drawn as every wheel.
    _wheel->transforms.clear();

    const size_t g = greetspinner::greeting_index(_music->GetSyncValue("grspGroup"), _greetings.size());
    // The next name wraps around: with 17 greetings, g = 16 gives n = 0.
    const size_t n = (g + 1) % _greetings.size();
    const float progress = _music->GetSyncValue("grspProgress");
    const std::string current = PadGreeting(g);
    const std::string next = PadGreeting(n);

    // Every box goes back to plain first, so only this frame's highlights glow.
    for (const char c : _alphabet) SetBoxMaterial(c, _plain_material);

    const float spacing = _music->GetSyncValue("grspSpacing");
    const float rotation = _music->GetSyncValue("grspRotation");
    // Place i gets its own offset and angle. Its highlighted character glows, and because the
    // boxes are shared, that character glows on every wheel.
    for (size_t i = 0; i < _longest; ++i) {
        const greetspinner::WheelPlace place = greetspinner::wheel_place(current, next, i, progress, rotation);
        _wheel->transforms.push_back(greetspinner::wheel_transform(i, spacing, place.angle));
        SetBoxMaterial(place.highlight, _glow_material);
    }
    _objects3d.DrawSceneGraph();
}
