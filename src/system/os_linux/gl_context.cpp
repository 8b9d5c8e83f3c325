/*
 * Wraps SDL's OpenGL contexts behind WGL-style calls on the opaque handles. ChoosePixelFormat and
 * SetPixelFormat change nothing: they compare a request with the double-buffering and depth values
 * SDL reports, and only format 1 exists. wglCreateContext creates an SDL context for the device
 * context's window, puts back whatever was current, and stores the context in a process-wide list
 * that owns it. wglMakeCurrent binds it to this thread, and wglDeleteContext frees the SDL context
 * but keeps its record.
 */
#include "system/os_linux/gl_context.h"

#include <memory>
#include <vector>

#include "system/os_linux/window_internal.h"

namespace os {

struct GLContext {
    SDL_GLContext sdl_context = nullptr;
};

namespace {

std::vector<std::unique_ptr<GLContext>> g_contexts;

// Gives 0 when the query fails, because value starts at 0 and SDL's status is not looked at.
int Attribute(SDL_GLattr attribute) {
    int value = 0;
    SDL_GL_GetAttribute(attribute, &value);
    return value;
}

}  // namespace

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (dc == nullptr || dc->window == nullptr || descriptor == nullptr) return 0;
    const bool double_buffered = (descriptor->dwFlags & PFD_DOUBLEBUFFER) != 0;
    // Double buffering must match both ways: a single-buffered request on a double-buffered setup
    // fails too.
    if (double_buffered != (Attribute(SDL_GL_DOUBLEBUFFER) != 0)) return 0;
    // Depth is a minimum: asking for 24 bits passes when 24 or 32 are reported, and asking for 32
    // fails against 24.
    if (descriptor->cDepthBits > Attribute(SDL_GL_DEPTH_SIZE)) return 0;
    return 1;
}

bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    // The format is checked again against the descriptor, and nothing on the window changes.
    return format == 1 && ChoosePixelFormat(dc, descriptor) == 1;
}

HGLRC wglCreateContext(HDC dc) {
    if (dc == nullptr || dc->window == nullptr || dc->window->sdl_window == nullptr) return nullptr;
    // Must come before SDL_GL_CreateContext, which reads the attribute.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // Saved first, because SDL_GL_CreateContext makes the new context current on this thread.
    SDL_Window* previous_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous_context = SDL_GL_GetCurrentContext();
    SDL_GLContext sdl_context = SDL_GL_CreateContext(dc->window->sdl_window);
    if (sdl_context == nullptr) return nullptr;
    // Making a context does not make it current: that is wglMakeCurrent's job.
    SDL_GL_MakeCurrent(previous_window, previous_context);
    // Records are never removed, and the unique_ptr keeps each handle's address fixed as the
    // vector grows.
    g_contexts.push_back(std::make_unique<GLContext>(GLContext{sdl_context}));
    return g_contexts.back().get();
}

bool wglMakeCurrent(HDC dc, HGLRC context) {
    // A null context unbinds whatever is current on this thread, and dc is ignored.
    if (context == nullptr) return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
    if (dc == nullptr || dc->window == nullptr) return false;
    return SDL_GL_MakeCurrent(dc->window->sdl_window, context->sdl_context) == 0;
}

bool wglDeleteContext(HGLRC context) {
    if (context == nullptr || context->sdl_context == nullptr) return false;
    // Unbinds first, so the thread is not left with a deleted context current.
    if (SDL_GL_GetCurrentContext() == context->sdl_context) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    SDL_GL_DeleteContext(context->sdl_context);
    // The record stays in g_contexts, so the handle remains valid memory, and a second delete
    // returns false.
    context->sdl_context = nullptr;
    return true;
}

bool SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

bool IsGLContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

}  // namespace os
