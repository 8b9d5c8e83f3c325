#pragma once

#include <cstdint>

#include "system/os_linux/handles.h"

// The OpenGL context of a window: a compatibility-profile context, as the fixed-function state next
// to the shaders needs.
namespace os {

inline constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr uint8_t PFD_TYPE_RGBA = 0;

struct PIXELFORMATDESCRIPTOR {
    uint16_t nSize = sizeof(PIXELFORMATDESCRIPTOR);
    uint16_t nVersion = 1;
    uint32_t dwFlags = 0;
    uint8_t iPixelType = PFD_TYPE_RGBA;
    uint8_t cColorBits = 0;
    uint8_t cAlphaBits = 0;
    uint8_t cAccumBits = 0;
    uint8_t cDepthBits = 0;
    uint8_t cStencilBits = 0;
    uint8_t cAuxBuffers = 0;
};

// The window's pixel format is fixed when the window is made; these check that it serves the
// request (1 is the one format, 0 means none fits).
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);

HGLRC wglCreateContext(HDC dc);
bool wglMakeCurrent(HDC dc, HGLRC context);
bool wglDeleteContext(HGLRC context);
// Vertical sync on (1) or off (0); false when the driver refuses, which keeps its default.
bool SetSwapInterval(int interval);
// Whether this thread has a current OpenGL context, however it was made: objects that outlive the
// context (function-level statics at exit) skip their GL calls without one.
bool IsGLContextCurrent();

}  // namespace os
