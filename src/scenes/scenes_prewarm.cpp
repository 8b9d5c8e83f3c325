// Scenes::Prewarm: the frame at the clock's present position, composed but never presented.
#include <GL/glew.h>

#include "objects3d/objects3d.h"
#include "scenes/scenes.h"
#include "util/fbo/fbo.h"

void Scenes::Prewarm() {
    Objects3D::SetDrawHiddenNodes(true);
    ComposeFrame();
    Objects3D::SetDrawHiddenNodes(false);
    for (auto& buffer : _composition_fbos) {
        buffer->Bind(true);
        buffer->Unbind();
    }
    glViewport(0, 0, _window_width, _window_height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
