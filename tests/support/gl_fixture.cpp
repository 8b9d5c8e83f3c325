#include "support/gl_fixture.h"

#include <SDL.h>

#include <string>

#include "support/message_box_recorder.h"
#include "system/os_linux/video_driver.h"

namespace {

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;

SDL_GLContext CreateCompatibilityContext(SDL_Window* window) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) return context;
    SDL_GL_ResetAttributes();
    return SDL_GL_CreateContext(window);
}

}  // namespace

void GlTest::SetUpTestSuite() {
    if (g_context != nullptr) return;
    // SDL's own handlers would turn Ctrl-C and SIGTERM into an SDL_QUIT that no test reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // As in the program: GL through GLX on X11, whatever driver the user's environment names.
    os::UseX11VideoDriver();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    g_window = SDL_CreateWindow("zorvane GL test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(g_window, nullptr) << SDL_GetError();
    g_context = CreateCompatibilityContext(g_window);
    ASSERT_NE(g_context, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(g_window, g_context), 0) << SDL_GetError();
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    ASSERT_EQ(glew, GLEW_OK) << reinterpret_cast<const char*>(glewGetErrorString(glew));
    // Some GLEW builds leave a harmless error behind.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GlTest::SetUp() {
    ASSERT_NE(g_context, nullptr) << "no GL context";
    // A fatal exit outside a death test must end the test, not wait for a click under Xvfb.
    ReportMessageBoxesOnStderr();
    glViewport(0, 0, kWidth, kHeight);
}

glm::u8vec4 GlTest::ReadPixel(int x, int y) {
    glm::u8vec4 pixel(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel[0]);
    return pixel;
}
