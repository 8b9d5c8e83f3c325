#include "util/data/loading_screen.h"

#include <GL/glew.h>

#include "quellsystem/quellsystem.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/gl_context.h"
#include "system/os_linux/keyboard.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/process_exit.h"
#include "system/os_linux/window.h"
#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/letterbox/letterbox.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

int32_t loading_progress_count = 0;
int32_t loading_screen_width = 0;
int32_t loading_screen_height = 0;
float loading_screen_aspect = 1.0f;
std::unique_ptr<Texture> loading_texture;

namespace {

constexpr uint64_t kFrameIntervalMs = 40;
constexpr int32_t kCycleLength = 500;

uint64_t g_next_frame_ms = 0;

// Escape or a close request while loading ends the run with status 1, before the show; the log
// says so, as every other end with that status does.
[[noreturn]] void StopLoadingOnRequest() {
    LogMsg("Loading stopped on request; the show did not start");
    os::ExitProcess(1);
}

// Keeps the window responsive without running its procedure: queued input and paint messages are
// dropped, up to and including the first paint. A close request is not dropped: the user wants out
// now, not after the show, so it ends the run as Escape does here.
void DropQueuedMessages() {
    os::MSG msg;
    while (os::PeekMessage(&msg, GetRunSettings().hwnd, 0, 0, os::PM_REMOVE)) {
        if (msg.message == os::WM_CLOSE) {
            LogVerbose("  WM_CLOSE caught at {}:{}", __FILE__, __LINE__);
            StopLoadingOnRequest();
        }
        if (msg.message == os::WM_PAINT) break;
    }
}

// Returns the total the count is measured against.
int32_t CountProgress() {
    if (datafile_mode == DataFileModeRead) {
        int32_t used = 0;
        for (const DataFileEntry& entry : datafile_entries) used += entry.used ? 1 : 0;
        loading_progress_count = used;
        return static_cast<int32_t>(datafile_entries.size());
    }
    loading_progress_count = (loading_progress_count + 1) % kCycleLength;
    return kCycleLength;
}

}  // namespace

float loading_fraction(int32_t count, int32_t total) {
    return total == 0 ? 0.0f : static_cast<float>(count) / static_cast<float>(total);
}

int32_t ascii_loading_columns(int32_t count, int32_t total) {
    const int32_t columns = total == 0 ? 1 : (3 * count) / total + 1;
    return columns < 80 ? columns : 80;
}

void ReleaseLoadingScreen() {
    loading_texture.reset();
    ReleaseProgressBarScreen();
    ReleaseAsciiLoadingScreen();
    ReleaseCirclesLoadingScreen();
}

void UpdateLoadingScreen(float value, bool force) {
    if (datafile_init_finished) return;
    if (os::GetAsyncKeyState(os::VK_ESCAPE) != 0) {
        LogVerbose("  VK_ESCAPE caught at {}:{}", __FILE__, __LINE__);
        StopLoadingOnRequest();
    }
    const uint64_t now = os::GetTickCount64();
    if (!force && now < g_next_frame_ms) return;
    g_next_frame_ms = now + kFrameIntervalMs;

    DropQueuedMessages();
    const int32_t total = CountProgress();
    // Before the window and its context exist there is nothing to draw on.
    if (!os::IsGLContextCurrent()) return;

    if (loading_screen_height == 0) loading_screen_height = 1;
    const Letterbox box = fit_aspect(loading_screen_width, loading_screen_height, loading_screen_aspect);
    glViewport(box.x, box.y, box.width, box.height);

    switch (GetRunSettings().loading_screen) {
        case 0:
            DrawProgressBarScreen(value, total);
            break;
        case 1:
            DrawAsciiLoadingScreen(box.width, box.height, total);
            break;
        case 2:
            DrawCirclesLoadingScreen(value, total);
            break;
        default:
            ExitMsg(__FILE__, __LINE__, "Unknown loading screen");
    }
    os::SwapBuffers(GetRunSettings().hdc);
}
