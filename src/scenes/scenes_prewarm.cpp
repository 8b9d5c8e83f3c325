// Scenes::Prewarm: one rehearsal of every drawing step of a frame, with nothing presented.
#include <GL/glew.h>

#include "scenes/reset_gl_state.h"
#include "scenes/scene_manager_programs.h"
#include "scenes/scenes.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

void Scenes::Prewarm() {
    // The first rehearsal leaves states behind that the second one meets, as the show's second
    // frame would: framebuffers that have been drawn and have their mip chains, made shadow maps.
    for (int rehearsal = 0; rehearsal < 2; ++rehearsal) Rehearse();
}

void Scenes::Rehearse() {
    FBO& scenes_fbo = *_composition_fbos[0];
    scenes_fbo.Bind(true);
    for (size_t i = 0; i < _scenes.size(); ++i) DrawSelectedScene(static_cast<int32_t>(i));
    scenes_fbo.Unbind();
    Resolve();

    // Every pass, whatever its track says now, from the resolved picture into the spare buffer.
    // Its parameters stay as they are: a pass that is off keeps its last ones.
    FBO& spare = *_composition_fbos[2];
    for (const auto& pass : _postprocs) {
        reset_gl_state();
        FBO& from = *_composition_fbos[1];
        pass->Setup(_render.width, _render.height, _music->GetBeat(), from);
        pass->Apply(_render.width, _render.height, _music->GetBeat());
        spare.Bind(true);
        from.GetColorTextures()[0]->Draw(0.0f, 0.0f, 1.0f, 1.0f);
        spare.Unbind();
    }

    // Both presentations into the window's back buffer, which the next picture clears.
    reset_gl_state();
    BindSceneManagerProgram(SceneManagerProgram::PlainCopy);
    SetLetterboxViewport();
    _composition_fbos[1]->Draw();
    BindSceneManagerProgram(SceneManagerProgram::Overlay);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _composition_fbos[1]->GetColorTextures()[0]->Draw(0.0f, 0.0f, 1.0f, 1.0f);
    reset_gl_state();

    for (auto& buffer : _composition_fbos) {
        buffer->Bind(true);
        buffer->Unbind();
    }
    glViewport(0, 0, _window_width, _window_height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
