/*
 * Keeps a process-wide switch and a pointer to the live manual output, which sets the pointer on
 * construction and clears it on destruction; RenderManualOutput runs its mix callback on demand.
 */
#include "system/audio/manual_output.h"

#include <atomic>

namespace audio {

namespace {

std::atomic<bool> g_use_manual{false};

class ManualOutput;
ManualOutput* g_open = nullptr;

class ManualOutput final : public Output {
public:
    explicit ManualOutput(MixCallback mix) : _mix(std::move(mix)) { g_open = this; }
    ~ManualOutput() override { g_open = nullptr; }
    ManualOutput(const ManualOutput&) = delete;
    ManualOutput& operator=(const ManualOutput&) = delete;

    std::vector<float> Render(size_t frames) {
        // Zero-filled first, so whatever the callback leaves untouched stays silent; two values
        // per frame.
        std::vector<float> stereo(frames * 2, 0.0f);
        _mix(stereo.data(), frames);
        return stereo;
    }

private:
    MixCallback _mix;
};

}  // namespace

void UseManualOutput(bool on) { g_use_manual = on; }

bool ManualOutputInUse() { return g_use_manual; }

std::unique_ptr<Output> OpenManualOutput(MixCallback mix) { return std::make_unique<ManualOutput>(std::move(mix)); }

std::vector<float> RenderManualOutput(size_t frames) {
    if (g_open == nullptr) return {};
    return g_open->Render(frames);
}

}  // namespace audio
