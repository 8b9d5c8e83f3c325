#include "support/scene_frame.h"

#include <gtest/gtest.h>

#include "scenes/reset_gl_state.h"
#include "scenes/scene.h"

void DrawSceneFrame(Scene& scene, const RenderTarget& target) {
    reset_gl_state();
    scene.Reshape(target.Width(), target.Height());
    scene.Draw();
    reset_gl_state();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    target.Bind();
}
