#include "util/data/loading_screen.h"

#include "system/os_linux/clock.h"
#include "util/data/data.h"

int32_t loading_progress_count = 0;

namespace {

constexpr uint64_t kFrameIntervalMs = 40;
constexpr int32_t kCycleLength = 500;

uint64_t g_next_frame_ms = 0;

}  // namespace

void UpdateLoadingScreen(float /*value*/, bool force) {
    if (datafile_init_finished) return;
    const uint64_t now = os::GetTickCount64();
    if (!force && now < g_next_frame_ms) return;
    g_next_frame_ms = now + kFrameIntervalMs;

    if (datafile_mode == 1) {
        int32_t used = 0;
        for (const DataFileEntry& entry : datafile_entries) used += entry.used ? 1 : 0;
        loading_progress_count = used;
    } else {
        loading_progress_count = (loading_progress_count + 1) % kCycleLength;
    }
}
