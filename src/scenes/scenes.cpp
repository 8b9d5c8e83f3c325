#include "scenes/scenes.h"

#include <GL/glew.h>

#include <algorithm>

#include "quellsystem/quellsystem.h"
#include "scenes/frame_timer.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/crt_random.h"
#include "system/os_linux/window.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/letterbox/letterbox.h"
#include "util/log/log.h"

Scenes::Scenes() {
    const RunSettings& settings = GetRunSettings();
    _aspect = static_cast<float>(settings.aspect_x) / static_cast<float>(settings.aspect_y);
    GetFrameTimer().SetClock();
    Reshape(settings.width, settings.height);
    LogVerbose("=== Loading Scenes ===");
}

Scenes::~Scenes() { LogVerbose("Scenes destructor: destroying scenes"); }

void Scenes::Reshape(int width, int height) {
    if (height == 0) height = 1;
    _window_width = width;
    _window_height = height;
    _render = fit_aspect(width, height, _aspect);
}

void Scenes::WaitAndStartMusic() {
    os::srand(static_cast<unsigned>(os::GetTickCount64()));
    const int32_t min_loading_ms = GetRunSettings().min_loading_ms;
    const uint32_t end = static_cast<uint32_t>(os::GetTickCount64() + static_cast<uint64_t>(min_loading_ms));
    // No hold at all: the falling value is 0 from the start.
    const float per_ms = min_loading_ms > 0 ? 1.0f / static_cast<float>(min_loading_ms) : 0.0f;
    uint32_t now = 0;
    do {
        now = static_cast<uint32_t>(os::GetTickCount64());
        const float progress = static_cast<float>(static_cast<int32_t>(end - now)) * per_ms;
        UpdateLoadingScreen(std::max(progress, 0.0f), true);
    } while (now < end);
    UpdateLoadingScreen(0.0f, true);
    datafile_init_finished = true;
}

void Scenes::DrawFrame() {
    GetFrameDelta();
    _input.Update(static_cast<int32_t>(_frame_counter));

    glViewport(0, 0, _window_width, _window_height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(_render.x, _render.y, _render.width, _render.height);
    glScissor(_render.x, _render.y, _render.width, _render.height);

    os::SwapBuffers(GetRunSettings().hdc);
    ++_frame_counter;
}
