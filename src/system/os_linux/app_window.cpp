/*
 * Creates the application window and runs the frame loop on the os layer's window and message
 * calls. CreateAppWindow registers a class with WindowProc, switches the display mode when
 * fullscreen, creates the window and hides the cursor; the WM_CREATE message runs OnCreate, which
 * sets the pixel format, makes the GL context current and stores the handles in the run settings.
 * RunMainLoop draws one frame, then dispatches all queued messages, and returns on the WM_QUIT
 * that WindowProc posts on Escape or on destroy. g_running_scenes lets WM_SIZE reach the scenes
 * only while the loop runs.
 */
#include "system/os_linux/app_window.h"

#include <algorithm>
#include <iterator>

#include "quellsystem/quellsystem.h"
#include "scenes/scenes.h"
#include "system/os_linux/cursor.h"
#include "system/os_linux/display_mode.h"
#include "system/os_linux/gl_context.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/window.h"
#include "system/os_linux/window_class.h"
#include "util/exit/exit.h"
#include "util/log/log.h"

namespace {

// The running scene manager, for size changes; set only while the main loop runs.
Scenes* g_running_scenes = nullptr;

// Messages that come routinely and need no note even at the verbose level.
constexpr unsigned kRoutineMessages[] = {
    os::WM_MOVE, os::WM_ACTIVATE, os::WM_SETFOCUS, os::WM_KILLFOCUS, os::WM_ERASEBKGND, os::WM_SHOWWINDOW,
    os::WM_ACTIVATEAPP, os::WM_SETCURSOR, os::WM_MOUSEACTIVATE, os::WM_GETMINMAXINFO, os::WM_WINDOWPOSCHANGING,
    os::WM_WINDOWPOSCHANGED, os::WM_CONTEXTMENU, os::WM_STYLECHANGING, os::WM_STYLECHANGED, os::WM_GETICON,
    os::WM_NCCREATE, os::WM_NCDESTROY, os::WM_NCCALCSIZE, os::WM_NCHITTEST, os::WM_NCPAINT, os::WM_NCACTIVATE,
    os::WM_NCMOUSEMOVE, os::WM_NCLBUTTONDOWN, 0x00AE, os::WM_CHAR, os::WM_SYSCOMMAND, os::WM_SIZING,
    os::WM_CAPTURECHANGED, os::WM_MOVING, os::WM_ENTERSIZEMOVE, os::WM_EXITSIZEMOVE, os::WM_IME_SETCONTEXT,
    os::WM_IME_NOTIFY, os::WM_NCMOUSELEAVE, os::WM_QUERYNEWPALETTE, os::WM_DWMNCRENDERINGCHANGED,
    os::WM_GETTITLEBARINFOEX, 0xC0FF, 0xC104, 0xC1B4,
};

void OnCreate(os::HWND window) {
    RunSettings& settings = GetRunSettings();
    settings.hwnd = window;
    // settings.hwnd and settings.hdc are set again by CreateAppWindow after the window is created.
    settings.hdc = os::GetDC(window);

    os::PIXELFORMATDESCRIPTOR pfd;
    pfd.dwFlags = os::PFD_DRAW_TO_WINDOW | os::PFD_SUPPORT_OPENGL | os::PFD_DOUBLEBUFFER;
    pfd.iPixelType = os::PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    // A failed format or context shows up as GLEW's error at start-up.
    os::SetPixelFormat(settings.hdc, os::ChoosePixelFormat(settings.hdc, &pfd), &pfd);
    settings.hglrc = os::wglCreateContext(settings.hdc);
    os::wglMakeCurrent(settings.hdc, settings.hglrc);

    os::ShowWindow(window, os::SW_SHOW);
    os::SetForegroundWindow(window);
    os::SetFocus(window);
    // The swap interval is set only when a context exists: 1 with vsync, 0 without.
    if (settings.hglrc != nullptr) os::SetSwapInterval(settings.vsync ? 1 : 0);
}

void OnSize(os::LPARAM lParam) {
    // Width is in the low word and height in the high word: 0x02D00500 gives 1280 by 720.
    const int width = static_cast<int>(os::LoWord(lParam));
    const int height = static_cast<int>(os::HiWord(lParam));
    // Sizes of 16 or less in either dimension, such as 0 by 0, are ignored, keeping the last size
    // and skipping Reshape.
    if (width <= 16 || height <= 16) return;
    RunSettings& settings = GetRunSettings();
    settings.width = width;
    settings.height = height;
    // Before RunMainLoop starts, only the settings are updated.
    if (g_running_scenes != nullptr) g_running_scenes->Reshape(width, height);
}

}  // namespace

os::LRESULT WindowProc(os::HWND window, unsigned message, os::WPARAM wParam, os::LPARAM lParam) {
    switch (message) {
        case os::WM_CREATE:
            OnCreate(window);
            return 0;
        case os::WM_SIZE:
            OnSize(lParam);
            return 0;
        case os::WM_PAINT:
            // Nothing is drawn here: every frame is drawn by the main loop.
            GetRunSettings().paint.hdc = os::GetDC(window);
            GetRunSettings().hdc = GetRunSettings().paint.hdc;
            return 0;
        case os::WM_KEYDOWN:
        case os::WM_SYSKEYDOWN:
            if (wParam == os::VK_ESCAPE) {
                LogVerbose("  Got VK_ESCAPE at {}:{}", __FILE__, __LINE__);
                // Only Escape quits; every other key message is consumed.
                os::PostQuitMessage(0);
            }
            return 0;
        case os::WM_KEYUP:
        case os::WM_SYSKEYUP:
        case os::WM_LBUTTONDOWN:
        case os::WM_LBUTTONUP:
        case os::WM_RBUTTONDOWN:
        case os::WM_RBUTTONUP:
        case os::WM_MOUSEWHEEL:
        case os::WM_MOUSEMOVE:
            // Input messages end here and never reach DefWindowProc.
            return 0;
        case os::WM_DESTROY:
            os::PostQuitMessage(0);
            return 0;
        case os::WM_SETTEXT:
            LogVerbose("Updated window title");
            // Passed on so the default handling still applies the new title.
            return os::DefWindowProc(window, message, wParam, lParam);
        default:
            // Every unlisted message is logged at the verbose level; listed or not, each one goes
            // to DefWindowProc.
            if (std::find(std::begin(kRoutineMessages), std::end(kRoutineMessages), message) == std::end(kRoutineMessages)) {
                LogVerbose("Got unhandled message: {:#x}", message);
            }
            return os::DefWindowProc(window, message, wParam, lParam);
    }
}

void CreateAppWindow() {
    RunSettings& settings = GetRunSettings();

    os::WNDCLASS window_class;
    window_class.style = os::CS_OWNDC | os::CS_HREDRAW | os::CS_VREDRAW;
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = settings.hinstance;
    window_class.lpszClassName = settings.title;
    // Failing to register ends the program, since no window can be made without the class.
    if (!os::RegisterClass(window_class)) ExitMsg(__FILE__, __LINE__, "Failed to register window class");

    int width = settings.width;
    int height = settings.height;
    unsigned ex_style = 0;
    unsigned style = 0;
    if (settings.fullscreen) {
        os::DEVMODE mode;
        mode.dmPelsWidth = static_cast<uint32_t>(settings.width);
        mode.dmPelsHeight = static_cast<uint32_t>(settings.height);
        mode.dmBitsPerPel = 32;
        mode.dmFields = os::DM_BITSPERPEL | os::DM_PELSWIDTH | os::DM_PELSHEIGHT;
        // The display is switched to the requested size at 32 bits per pixel; the window then
        // takes the actual screen size from the system metrics.
        if (os::ChangeDisplaySettings(&mode, os::CDS_FULLSCREEN) != os::DISP_CHANGE_SUCCESSFUL) {
            ExitMsg(__FILE__, __LINE__, "Failed to set fullscreen mode");
        }
        width = os::GetSystemMetrics(os::SM_CXSCREEN);
        height = os::GetSystemMetrics(os::SM_CYSCREEN);
        ex_style = os::WS_EX_APPWINDOW;
        style = os::WS_POPUP | os::WS_CLIPSIBLINGS | os::WS_CLIPCHILDREN;
    } else {
        ex_style = os::WS_EX_APPWINDOW | os::WS_EX_WINDOWEDGE;
        style = os::WS_OVERLAPPEDWINDOW | os::WS_CLIPSIBLINGS | os::WS_CLIPCHILDREN;
        os::RECT rect{0, 0, width, height};
        // The requested size is the client area; the rectangle grows to the outer size with
        // borders and caption.
        os::AdjustWindowRectEx(&rect, os::WS_OVERLAPPEDWINDOW, false, ex_style);
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }

    // The window is placed at the top-left corner, with the outer size worked out above.
    settings.hwnd = os::CreateWindowEx(ex_style, settings.title, settings.title, style, 0, 0, width, height, nullptr,
                                       settings.hinstance);
    Assert(__FILE__, __LINE__, settings.hwnd != nullptr);
    settings.hdc = os::GetDC(settings.hwnd);
    Assert(__FILE__, __LINE__, settings.hdc != nullptr);

    // Repeats until the returned display count is negative, so the cursor ends hidden however many
    // times it was shown before.
    while (os::ShowCursor(false) >= 0) {
    }
}

void RunMainLoop(Scenes& scenes) {
    g_running_scenes = &scenes;
    for (;;) {
        // Exactly one frame per pass, drawn before the pending messages are handled.
        scenes.DrawFrame();
        os::MSG msg;
        while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
            if (msg.message == os::WM_QUIT) {
                LogVerbose("  Got WM_QUIT at {}:{}", __FILE__, __LINE__);
                // Cleared before returning, so a size message arriving after the loop no longer
                // reaches the scenes.
                g_running_scenes = nullptr;
                LogVerbose("Main loop done");
                return;
            }
            os::DispatchMessage(&msg);
        }
    }
}
