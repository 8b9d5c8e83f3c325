/*
 * Implements the QXSTrain members that load the clown, CRT monitor and train models and place them
 * each frame from music sync tracks. Each Init loads a glTF file, hides nodes the act does not
 * draw and registers the act's tracks. Each Draw reads the matching enable track and shows or
 * hides the node. When the act is on, it rewrites the node's transforms with the helpers of
 * clown_crt_train. The CRT's screen is a plane that InitCrtMonitor adds under the monitor's node
 * and that LightCrtScreen textures from the ASCII or text framebuffer, so InitCrtMonitor has to
 * run before DrawCrtMonitor looks it up.
 */
#include <memory>
#include <string>

#include <fmt/format.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/clown_crt_train.h"
#include "scenes/scene_qxstrain/keyboard.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/stage.h"
#include "util/fbo/fbo.h"
#include "util/log/log.h"
#include "util/music/music.h"

namespace {

constexpr const char* kClownFile = "data/models/quelmark/clown/clown.gltf";
constexpr const char* kCrtFile = "data/models/modelhub/crt_monitor/crt.gltf";
constexpr const char* kTrainFile = "data/models/quelmark/train/train.gltf";
// The node whose transforms DrawClowns replaces with one matrix per clown.
constexpr const char* kClownNode = "clown-Body_7";
// The wrapping node of the CRT's file, and the screen the act adds under it.
constexpr const char* kCrtNode = "crt";
constexpr const char* kCrtScreenNode = "crt_screen";
constexpr const char* kTrainNode = "train-Body";
// π / 180, turning the degree tracks into radians.
constexpr float kRadiansPerDegree = 0.017453292f;

// Formats a vector for the verbose bounding-box log lines.
std::string to_text(const glm::vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

}  // namespace

void QXSTrain::InitClowns() {
    _objects3d.Load(kClownFile, true);
    // The file's two cube nodes are hidden at load and never shown again by this act.
    qxstrain::show_node(*_objects3d.GetNode("clown-Cube"), false);
    qxstrain::show_node(*_objects3d.GetNode("clown-Cube_001"), false);
    register_tracks(*_music, qxstrain::clown_tracks());
}

void QXSTrain::DrawClowns() {
    SceneNode& node = *_objects3d.GetNode(kClownNode);
    // Tracks are floats; any value above 0.5 counts as on.
    const bool on = _music->GetSyncValue("clownEnabled") > 0.5f;
    qxstrain::show_node(node, on);
    if (!on) return;

    // A clownScale of 1 draws the model at a tenth of its size.
    const float s = _music->GetSyncValue("clownScale") * 0.1f;
    // Measured as one clown in place, so that each clown's lowest point stands at clownY.
    node.transforms.assign(1, glm::mat4(1.0f));
    glm::vec3 lo;
    glm::vec3 hi;
    _objects3d.GetBoundingBox(kClownNode, lo, hi);
    // Subtracting lo.y * s puts the scaled model's lowest point at clownY: with lo.y = -2 and s =
    // 0.1, y becomes clownY + 0.2.
    const glm::vec3 centre = _music->GetSyncVec3("clown", "X", "Y", "Z") - glm::vec3(0.0f, lo.y * s, 0.0f);
    // Replaces the previous frame's instances wholesale, so a change of clownNumX or clownNumZ
    // changes the instance count at once.
    node.transforms = qxstrain::clown_instances({centre, s, _music->GetSyncValue("clownNumX"),
                                                 _music->GetSyncValue("clownNumZ"), _music->GetSyncValue("clownStep"),
                                                 _music->GetSyncValue("clownRotate") * kRadiansPerDegree});
}

void QXSTrain::InitCrtMonitor() {
    _objects3d.Load(kCrtFile, true);
    const std::shared_ptr<SceneNode> crt = _objects3d.GetNode(kCrtNode);
    glm::vec3 lo;
    glm::vec3 hi;
    // The box of the freshly loaded model, taken before the screen exists, sizes and places the
    // screen plane.
    _objects3d.GetBoundingBox(kCrtNode, lo, hi);
    LogVerbose("Bbox lo: {}", to_text(lo));
    LogVerbose("Bbox hi: {}", to_text(hi));
    LogVerbose("CRT node center: {}", to_text((lo + hi) * 0.5f));

    // Dark until a frame gives it a picture.
    auto material = std::make_shared<Material>();
    material->roughness = 1.0f;
    material->metallic = 0.0f;
    material->base_color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);

    // The screen is square, three quarters of the model's depth along z.
    const float size = (hi.z - lo.z) * 0.75f;
    const std::shared_ptr<Primitive> plane = create_plane(size, size, 1.0f);
    // The stand-up turn goes on the primitive itself, so the node's transform below only has to
    // carry the offset.
    plane->Transform(qxstrain::crt_screen_transform());
    _objects3d.SetPrimitiveMaterial(*plane, material);
    // Passing crt as the second argument adds the screen under the monitor's node, which
    // DrawCrtMonitor later places and hides as a whole.
    const std::shared_ptr<SceneNode> screen = _objects3d.AddObject(&_objects3d.AddPrimitive(plane), crt);
    screen->name = kCrtScreenNode;
    // Moves the screen along x to 0.833 × hi.x of the unscaled box; y and z stay at the node
    // origin.
    screen->transforms.front() = glm::translate(screen->transforms.front(), glm::vec3(hi.x * 0.833f, 0.0f, 0.0f));
    register_tracks(*_music, qxstrain::crt_tracks());
}

// The screen's material lit and self-lit by a picture, so that the glow pass sees the picture too.
void QXSTrain::LightCrtScreen(qxstrain::CrtPicture picture) {
    // Text takes the text framebuffer; Ascii, and any other value, takes the ASCII act's
    // framebuffer.
    const FBO& source = picture == qxstrain::CrtPicture::Text ? *_text_fbo : *_ascii._fbo;
    const std::vector<std::shared_ptr<Texture>>& textures = source.GetColorTextures();
    // A framebuffer without colour textures leaves both textures null instead of reading an empty
    // list.
    const std::shared_ptr<Texture> texture = textures.empty() ? nullptr : textures.front();
    // Each call overwrites the same fields of the screen's material, so a change of picture needs
    // no reset.
    Material& material = *_objects3d.GetNodeMaterial(_objects3d.GetNode(kCrtScreenNode));
    // White base and emissive colours pass the texture through unchanged.
    material.base_color = glm::vec4(1.0f);
    material.base_color_texture = texture;
    material.emissive_color = glm::vec3(1.0f);
    material.emissive_texture = texture;
}

void QXSTrain::DrawCrtMonitor() {
    SceneNode& crt = *_objects3d.GetNode(kCrtNode);
    const bool on = _music->GetSyncValue("crtmEnabled") > 0.5f;
    qxstrain::show_node(crt, on);
    // The loading's rehearsal may meet the monitor away or dark: its screen takes a picture there
    // all the same, so that the program of a lit screen is built before the show needs it.
    if (Objects3D::DrawsHiddenNodes()) LightCrtScreen(qxstrain::CrtPicture::Ascii);
    if (!on) return;

    // crtmScale is in hundredths, so 1 draws the model at 0.01. crtmRotate feeds the turn about x,
    // and the three rotation tracks go into the pose without a degree conversion.
    const qxstrain::CrtPose pose{_music->GetSyncVec3("crtm", "X", "Y", "Z"),
                                 _music->GetSyncValue("crtmScale") * 0.01f,
                                 glm::vec3(_music->GetSyncValue("crtmRotate"), _music->GetSyncValue("crtmRotateY"),
                                           _music->GetSyncValue("crtmRotateZ")),
                                 _music->GetSyncValue("crtmSinProg"), _music->GetSyncValue("crtmSinHeight")};

    // crtsEnable 0 hides the screen node, 1 shows the ASCII picture and 2 shows the text.
    const qxstrain::CrtPicture picture = qxstrain::crt_picture(_music->GetSyncValue("crtsEnable"));
    qxstrain::show_node(*_objects3d.GetNode(kCrtScreenNode), picture != qxstrain::CrtPicture::Off);
    if (picture != qxstrain::CrtPicture::Off) LightCrtScreen(picture);

    // Measured unplaced: the box is the model's own (with its screen when that shows).
    crt.transforms.front() = glm::mat4(1.0f);
    glm::vec3 lo;
    glm::vec3 hi;
    _objects3d.GetBoundingBox(kCrtNode, lo, hi);
    // The identity has to be in place before GetBoundingBox; measuring the placed node would feed
    // last frame's scale and position back into this frame's placement.
    crt.transforms.front() = qxstrain::crt_transform(pose, lo, hi);
}

void QXSTrain::InitTrain() {
    // Load appends to this list; remembering the old count picks out just the train file's
    // materials.
    std::vector<std::shared_ptr<Material>>& materials = _objects3d._content.materials;
    const size_t before = materials.size();
    _objects3d.Load(kTrainFile, true);
    LogVerbose("We just added {} materials", materials.size() - before);
    // Every material the train file added gets the same rough, slightly metallic finish, whatever
    // the file set.
    for (size_t i = before; i < materials.size(); ++i) {
        materials[i]->roughness = 0.9f;
        materials[i]->metallic = 0.1f;
    }
    qxstrain::show_node(*_objects3d.GetNode("train-RailStraight"), false);
    // Hides train-RailStraight_001 through train-RailStraight_006, numbers padded to three digits.
    for (const std::string& name : qxstrain::make_numbered_names("train-RailStraight_", 3, 1, 6)) {
        qxstrain::show_node(*_objects3d.GetNode(name), false);
    }
    register_tracks(*_music, qxstrain::train_tracks());
}

void QXSTrain::DrawTrain() {
    SceneNode& node = *_objects3d.GetNode(kTrainNode);
    const bool on = _music->GetSyncValue("trainEnabled") > 0.5f;
    qxstrain::show_node(node, on);
    if (!on) return;
    // Its tracks alone move it.
    node.transforms.front() =
        qxstrain::scaled_placement(_music->GetSyncVec3("train", "X", "Y", "Z"), _music->GetSyncValue("trainScale"));
}
