#include "util/data/loading_screen.h"

#include <GL/glew.h>

#include <cstdlib>

#include "quellsystem/quellsystem.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/keyboard.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/window.h"
#include "util/data/data.h"
#include "util/log/log.h"

int32_t loading_progress_count = 0;
int32_t loading_screen_width = 0;
int32_t loading_screen_height = 0;
float loading_screen_aspect = 1.0f;

namespace {

constexpr uint64_t kFrameIntervalMs = 40;
constexpr int32_t kCycleLength = 500;

uint64_t g_next_frame_ms = 0;

// Keeps the window responsive without running its procedure: queued input and paint messages are
// dropped, up to and including the first paint.
void DropQueuedMessages() {
    os::MSG msg;
    while (os::PeekMessage(&msg, GetRunSettings().hwnd, 0, 0, os::PM_REMOVE)) {
        if (msg.message == os::WM_PAINT) break;
    }
}

void SetLetterboxViewport() {
    if (loading_screen_height == 0) loading_screen_height = 1;
    const int w = loading_screen_width;
    const int h = loading_screen_height;
    int vw = w;
    int vh = static_cast<int>(static_cast<float>(w) / loading_screen_aspect);
    if (static_cast<float>(w) / static_cast<float>(h) > loading_screen_aspect) {
        vw = static_cast<int>(static_cast<float>(h) * loading_screen_aspect);
        vh = h;
    }
    glViewport((w - vw) / 2, (h - vh) / 2, vw, vh);
}

}  // namespace

void UpdateLoadingScreen(float /*value*/, bool force) {
    if (datafile_init_finished) return;
    if (os::GetAsyncKeyState(os::VK_ESCAPE) != 0) {
        LogVerbose("  VK_ESCAPE caught at {}:{}", __FILE__, __LINE__);
        std::exit(1);
    }
    const uint64_t now = os::GetTickCount64();
    if (!force && now < g_next_frame_ms) return;
    g_next_frame_ms = now + kFrameIntervalMs;

    DropQueuedMessages();

    if (datafile_mode == 1) {
        int32_t used = 0;
        for (const DataFileEntry& entry : datafile_entries) used += entry.used ? 1 : 0;
        loading_progress_count = used;
    } else {
        loading_progress_count = (loading_progress_count + 1) % kCycleLength;
    }

    if (GetRunSettings().hdc == nullptr) return;
    SetLetterboxViewport();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    os::SwapBuffers(GetRunSettings().hdc);
}
