// Scenes::Prewarm: the frame at the clock's present position, composed but never presented.
#include <GL/glew.h>

#include <algorithm>

#include "objects3d/objects3d.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scenes.h"
#include "scenes/waiting_messages.h"
#include "system/os_linux/crt_random.h"
#include "util/fbo/fbo.h"

bool Scenes::Prewarm() {
    // The scenes reseed the run-time generator and draw from it; the show goes on from the seed
    // the start gave it.
    const unsigned int random_state = os::GetRandomState();
    _rehearsing = true;
    Objects3D::SetDrawHiddenNodes(true);
    Objects3D::SetRehearsalCut(&DispatchWaitingMessages);
    ComposeFrame();
    bool whole = !DispatchWaitingMessages() && RehearseUnselectedScenes(SelectedScenes());
    Objects3D::SetRehearsalCut(nullptr);
    Objects3D::SetDrawHiddenNodes(false);
    whole = whole && RehearsePasses();
    _rehearsing = false;
    os::srand(random_state);
    if (!whole) return false;
    for (auto& buffer : _composition_fbos) {
        buffer->Bind(true);
        buffer->Unbind();
    }
    glViewport(0, 0, _window_width, _window_height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

bool Scenes::RehearseUnselectedScenes(const SceneSelection& selected) {
    FBO& scenes_fbo = *_composition_fbos[0];
    scenes_fbo.Bind(true);
    bool whole = true;
    for (size_t i = 0; i < _scenes.size() && whole; ++i) {
        const auto index = static_cast<int32_t>(i);
        if (std::find(selected.begin(), selected.end(), index) == selected.end()) DrawSelectedScene(index);
        whole = !DispatchWaitingMessages();
    }
    scenes_fbo.Unbind();
    return whole;
}

bool Scenes::RehearsePasses() {
    // Each pass, on or off now, as the show runs it inside a chain (into a buffer) and last (into
    // the window); its parameters stay as they are, so a pass that is off keeps its last ones.
    const std::vector<PassPositions> positions = ReachablePassPositions();
    bool whole = true;
    for (size_t i = 0; i < _postprocs.size() && whole; ++i) {
        if (positions[i].in_chain) DrawPass(*_postprocs[i], *_composition_fbos[1], _composition_fbos[2].get());
        if (positions[i].last) DrawPass(*_postprocs[i], *_composition_fbos[1], nullptr);
        whole = !DispatchWaitingMessages();
    }
    reset_gl_state();
    return whole;
}
