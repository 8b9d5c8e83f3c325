/*
 * Builds one frame routine (state reset, reshape, draw, finish, clock step) and runs it inside an
 * off-screen target that stays bound for the whole run. A raised GL error flag at the end skips
 * the result.
 */
#include "scene_frame_loop.h"

#include <GL/glew.h>

#include "scenes/reset_gl_state.h"
#include "scenes/scene.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"

void time_scene_frames(benchmark::State& state, Scene& scene, Music& music, int width, int height) {
    FBO target(width, height, FBOType::Rgba8NoMipmap, 0);
    target.Bind(true);
    const auto frame = [&] {
        reset_gl_state();
        scene.Reshape(width, height);
        scene.Draw();
        glFinish();
        music._dummy_ms += 16;
    };
    frame();
    for (auto _ : state) frame();
    target.Unbind();
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while drawing");
}
