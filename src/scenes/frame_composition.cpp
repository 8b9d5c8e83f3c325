// Scenes::DrawFrame: the selected scenes drawn off screen, resolved, run through the active
// post-processing passes, presented letterboxed with the fourth scene laid over the result, dumped
// when a video is made, and swapped.
#include <GL/glew.h>

#include <algorithm>
#include <string>

#include "quellsystem/quellsystem.h"
#include "scenes/frame_timer.h"
#include "scenes/rehearsal_pixel.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_manager_programs.h"
#include "scenes/scenes.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/window.h"
#include "util/fbo/fbo.h"
#include "util/log/log.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

constexpr const char* kSceneTracks[] = {"ActiveScene1st", "ActiveScene2nd", "ActiveScene3rd", "ActiveScene4th"};

}  // namespace

void Scenes::DrawFrame() {
    GetFrameDelta();
    _music->Update();
    _input.Update(static_cast<int32_t>(_frame_counter));
    const RunSettings& settings = GetRunSettings();
    // A sync-tracker client keeps running after the song: the editor drives the clock.
    if (settings.sync_client == 0 && !_music->IsRunning()) {
        if (!_quit_posted) {
            os::PostQuitMessage(0);
            _quit_posted = true;
            LogVerbose("  Music stopped, quit event posted");
        }
        return;
    }
    if (_quit_posted) return;

    ComposeFrame();

    if (_avi.IsActive()) _avi.WriteFrame(_frame_counter, *_music);
    os::SwapBuffers(settings.hdc);
    ++_frame_counter;

    if (_avi.IsActive()) {
        // The dump moves the paused music itself, a thirtieth of a second per frame; the first
        // position the song cannot take is the end of the dump.
        const int32_t before = _music->GetRawPosition();
        const float seconds =
            std::max(static_cast<float>(_frame_counter) / static_cast<float>(AviDump::kFramesPerSecond), 0.0f);
        _music->SetPositionSeconds(seconds);
        if (_music->GetRawPosition() == before) {
            os::PostQuitMessage(0);
            _quit_posted = true;
            LogMsg("  Finished dumping, quit event posted");
        }
    }
}

void Scenes::ComposeFrame() {
    glViewport(0, 0, _window_width, _window_height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const SceneSelection selected = SelectedScenes();

    // Work whose result the window would not show is left out: with no scene selected the picture
    // is transparent black, the colour the window was just cleared to, and an overlay without a
    // fourth scene blends a transparent picture.
    const bool any_scene =
        std::any_of(std::begin(selected), std::end(selected), [this](int32_t index) { return IsSceneIndex(index); });
    const std::vector<ActivePass> active = ActivePasses();
    if (any_scene) {
        FBO& scenes_fbo = *_composition_fbos[0];
        scenes_fbo.Bind(true);
        for (const int32_t index : selected) DrawSelectedScene(index);
        scenes_fbo.Unbind();
        Resolve();
    } else if (!active.empty()) {
        // The passes start from the empty picture.
        _composition_fbos[1]->Bind(true);
        _composition_fbos[1]->Unbind();
    }
    if (!active.empty()) {
        RunPasses(active);
    } else if (any_scene) {
        reset_gl_state();
        BindSceneManagerProgram(SceneManagerProgram::PlainCopy);
        SetLetterboxViewport();
        _composition_fbos[1]->Draw();
    }
    if (IsSceneIndex(selected[3])) DrawOverlay(selected[3]);
}

Scenes::SceneSelection Scenes::SelectedScenes() {
    SceneSelection selected{};
    for (size_t i = 0; i < std::size(kSceneTracks); ++i) selected[i] = _music->GetSyncInt(kSceneTracks[i]);
    return selected;
}

bool Scenes::IsSceneIndex(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < _scenes.size(); }

void Scenes::DrawSelectedScene(int32_t index) {
    if (!IsSceneIndex(index)) return;
    const FBO& target = *_composition_fbos[0];
    reset_gl_state();
    Scene& scene = *_scenes[static_cast<size_t>(index)];
    scene.Reshape(target.GetWidth(), target.GetHeight());
    if (_rehearsing) confine_to_rehearsal_pixel();
    scene.Draw();
}

void Scenes::Resolve() {
    FBO& resolved = *_composition_fbos[1];
    resolved.Bind(true);
    _composition_fbos[0]->ResolveInto();
    resolved.Unbind();
}

std::vector<Scenes::ActivePass> Scenes::ActivePasses() {
    std::vector<ActivePass> active;
    for (size_t i = 0; i < _postprocs.size(); ++i) {
        const float order = _music->GetSyncValue("pp" + _postprocs[i]->GetName());
        // NaN compares false: off.
        if (order >= 0.0f) active.push_back({i, order});
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const ActivePass& a, const ActivePass& b) { return a.order < b.order; });
    return active;
}

void Scenes::RunPasses(const std::vector<ActivePass>& active) {
    size_t source = 1;
    for (size_t k = 0; k < active.size(); ++k) {
        Effects::PostProc& pass = *_postprocs[active[k].index];
        const auto& names = pass.GetParameterNames();
        for (size_t j = 0; j < names.size(); ++j) {
            pass.SetParameter(static_cast<int>(j), _music->GetSyncValue("pp" + names[j]));
        }
        if (k + 1 == active.size()) {
            DrawPass(pass, *_composition_fbos[source], nullptr);
        } else {
            // Back and forth between buffers 1 and 2.
            const size_t target = source % (kCompositionBuffers - 1) + 1;
            DrawPass(pass, *_composition_fbos[source], _composition_fbos[target].get());
            source = target;
        }
    }
}

void Scenes::DrawPass(Effects::PostProc& pass, FBO& from, FBO* to) {
    reset_gl_state();
    if (_rehearsing) confine_to_rehearsal_pixel();
    pass.Setup(_render.width, _render.height, _music->GetBeat(), from);
    pass.Apply(_render.width, _render.height, _music->GetBeat());
    Texture& picture = *from.GetColorTextures()[0];
    if (to == nullptr) {
        SetLetterboxViewport();
        picture.Draw(0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    to->Bind(true);
    picture.Draw(0.0f, 0.0f, 1.0f, 1.0f);
    to->Unbind();
}

void Scenes::DrawOverlay(int32_t fourth) {
    FBO& scenes_fbo = *_composition_fbos[0];
    scenes_fbo.Bind(true);
    DrawSelectedScene(fourth);
    scenes_fbo.Unbind();
    Resolve();
    reset_gl_state();
    BindSceneManagerProgram(SceneManagerProgram::Overlay);
    SetLetterboxViewport();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _composition_fbos[1]->GetColorTextures()[0]->Draw(0.0f, 0.0f, 1.0f, 1.0f);
}

void Scenes::SetLetterboxViewport() const {
    glViewport(_render.x, _render.y, _render.width, _render.height);
    glScissor(_render.x, _render.y, _render.width, _render.height);
}
