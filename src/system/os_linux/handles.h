#pragma once

// Opaque handles the engine holds for platform objects. Only the platform layer knows what is
// behind them, so engine code never sees SDL or X11 types.
namespace os {

struct Window;
struct DeviceContext;
struct GLContext;
struct Instance;

using HWND = Window*;
using HDC = DeviceContext*;
using HGLRC = GLContext*;
using HINSTANCE = Instance*;

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Scratch record of a paint pass.
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;
    RECT rcPaint;
};

}  // namespace os
