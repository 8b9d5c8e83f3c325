/*
 * Draws one frame of a scene between GL state resets into a RenderTarget, and can read that frame
 * back from a target of its own.
 */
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
    // Binding again after Draw makes the target current for reading, whatever framebuffer the
    // scene left bound.
    target.Bind();
}

std::vector<glm::u8vec4> DrawSceneFrameOnBlack(Scene& scene, int width, int height) {
    RenderTarget target(width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The new target is already bound by its constructor, so this clear lands on it; it has no
    // depth buffer for the depth bit to clear.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSceneFrame(scene, target);
    return ReadPixels(0, 0, width, height);
}
