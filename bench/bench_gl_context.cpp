#include "bench_gl_context.h"

#include <GL/glew.h>
#include <SDL.h>

#include "system/os_linux/video_driver.h"

namespace {

SDL_Window* bench_window = nullptr;
SDL_GLContext bench_context = nullptr;

bool MakeWindowAndContext() {
    // SDL's own handlers would turn Ctrl-C and SIGTERM into an SDL_QUIT that no benchmark reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // As in the program: GL through GLX on X11, whatever driver the user's environment names.
    os::UseX11VideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    bench_window = SDL_CreateWindow("zorvane bench", 0, 0, kBenchWindowWidth, kBenchWindowHeight,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (bench_window == nullptr) return false;
    bench_context = SDL_GL_CreateContext(bench_window);
    if (bench_context == nullptr) return false;
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return false;
    // Some GLEW builds leave a harmless error behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

}  // namespace

bool make_bench_gl_context() {
    static const bool made = MakeWindowAndContext();
    // A benchmark that starts the whole program makes its own window current meanwhile.
    return made && SDL_GL_MakeCurrent(bench_window, bench_context) == 0;
}
