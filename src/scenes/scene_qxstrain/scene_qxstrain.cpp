#include "scenes/scene_qxstrain/scene_qxstrain.h"

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/stage.h"
#include "scenes/scene_qxstrain/typewriter.h"
#include "util/ascii/rawloader.h"
#include "util/ascii/rotozoom.h"
#include "util/camera/camera.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/log/log.h"
#include "util/music/music.h"
#include "util/text/text.h"

QXSTrain::QXSTrain(QXSTrainActs acts)
    : _black_keys(qxstrain::black_keys()),
      _white_keys_cefb(qxstrain::white_keys_cefb()),
      _white_keys_dga(qxstrain::white_keys_dga()),
      _greetings(qxstrain::greeting_names()),
      _acts(acts) {}

QXSTrain::~QXSTrain() = default;

void QXSTrain::Init() {
    if (_acts.fft_ring) InitFftRing();
    _objects3d.Load(kCubeFile, false);
    _light_box_node = _objects3d._content.nodes.back();
    CreateFloor();
    InitClowns();
    InitCrtMonitor();
    InitKeyboard();
    InitTrain();
    InitRecycling();
    InitFire();
    InitSpriteField();
    InitSpriteText();
    InitText();
    register_tracks(*_music, qxstrain::stage_tracks());

    const std::shared_ptr<Camera> camera = _objects3d.AddCamera();
    camera->LookAt(glm::vec3(-3.899f, 16.361f, 76.495f), glm::vec3(-3.415f, 16.145f, 75.647f),
                   glm::vec3(-0.042f, 0.962f, -0.269f));
    camera->znear = 0.15f;
    camera->zfar = 1500.0f;

    Light& light = *_objects3d.AddLight();
    light.SetName("Main light");
    light.SetPosition(glm::vec3(-16.0f, 8.0f, 11.0f));
    light.UpdateViewMatrix();
    light.SetColor(1.0f, 1.0f, 1.0f);
    light.SetNearFar(0.15f, 300.0f);

    _fft_snapshots = qxstrain::take_fft_snapshots(*_music);
    _objects3d.SetSkyBox(glm::vec3(0.0f), 150.0f);
    _ascii_fire = std::make_unique<AsciiFire>(&_ascii);

    LogVerbose("NodeTree ALL nodes:");
    _objects3d.PrintNodeTree(false, 0, 0);
    LogVerbose("NodeTree enabled only:");
    _objects3d.PrintNodeTree(true, 0, 0);

    _objects3d_overlay._content.cameras.push_back(camera);
    _radial_blur = std::make_unique<Effects::RadialBlur>();
    _objects3d._glow = true;
    _objects3d.SetShadows(true);
    // Makes the glow target too, which the laser reads.
    _objects3d.Prewarm();
}

void QXSTrain::Reshape(int width, int height) {
    ContainerReshape(width, height, _objects3d);
    _objects3d_overlay.Reshape(width, height, _aspect);
    _ascii._viewport = qxstrain::ascii_viewport(width, height, _aspect);
    _text->Reshape(kTextWidth, kTextHeight);
}

void QXSTrain::Draw() {
    FillAsciiCells();
    if (_music->GetSyncValue("asciiFullScreen") > 0.5f) {
        // The picture alone, in the scene's aspect; around it the framebuffer keeps what it had.
        glDisable(GL_BLEND);
        _ascii.Render(true);
        return;
    }
    // Off screen only: the picture waits for the screens that show it.
    _ascii.Render(false);
    DrawText();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    UpdateCamera();
    UpdateLight();
    DrawLightBox();
    if (_acts.fft_ring) DrawFftRing();
    DrawClowns();
    DrawCrtMonitor();
    DrawKeyboard();
    DrawFire();
    DrawSpriteField();
    DrawRecycling();
    DrawTrain();

    DrawContainers();
    if (Objects3D::DrawsHiddenNodes()) RehearseLaterLooks();

    DrawLaserText();
}

void QXSTrain::DrawContainers() {
    _objects3d._glow = _music->GetSyncValue("rndrGlow") > 0.5f;
    _objects3d.SetShadows(_music->GetSyncValue("shadowEnabled") > 0.5f);
    _objects3d._render_context._exposure = _music->GetSyncValue("rndrExposure");
    _objects3d._light_gizmos = true;
    _objects3d._light_gizmo_size = 0.1f;
    _objects3d.DrawSceneGraph();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    _objects3d_overlay._glow = false;
    _objects3d_overlay.SetShadows(false);
    _objects3d_overlay._render_context._exposure = 1.0f;
    _objects3d_overlay._light_gizmos = false;
    _objects3d_overlay._light_gizmo_size = 0.1f;
    _objects3d_overlay.DrawSceneGraph();
}

// The loading's rehearsal meets the spectrum, the bins and the sprite field switched off, each node
// in the one placement Init gave it, and draws them so; the show places them as rows and fields of
// instances, which other programs draw. It also meets the monitor's screen with the ASCII picture
// (DrawCrtMonitor), whose framebuffer differs from the text's. The rehearsal draws the stage once
// more with those nodes as two instances each (hidden while their act is off, and placed anew once
// it is on) and the screen showing the text.
void QXSTrain::RehearseLaterLooks() {
    const auto off = [this](const char* track) { return _music->GetSyncValue(track) <= 0.5f; };
    if (_acts.fft_ring && off("fftrEnable")) {
        const std::shared_ptr<SceneNode>& boxes = _objects3d.GetNode("cube_flat-Cube");
        qxstrain::rehearse_as_instances(*boxes);
        // Each box comes with colours of its own.
        Material& material = *_objects3d.GetNodeMaterial(boxes);
        material.instance_base_colors.assign(2, glm::vec4(1.0f));
        material.instance_emission_colors.assign(2, glm::vec3(0.0f));
    }
    if (off("recyEnable")) qxstrain::rehearse_as_instances(*_recycling_node);
    if (off("rastaEnable")) {
        for (const std::shared_ptr<SceneNode>& node : _sprite_nodes) qxstrain::rehearse_as_instances(*node);
    }
    LightCrtScreen(qxstrain::CrtPicture::Text);
    DrawContainers();
}
