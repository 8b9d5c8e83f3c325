#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>

#include "system/audio/output.h"

namespace audio {

namespace {

void Fill(void* userdata, Uint8* stream, int len) {
    const size_t frames = static_cast<size_t>(len) / (2 * sizeof(float));
    auto* stereo = reinterpret_cast<float*>(stream);
    std::fill(stereo, stereo + frames * 2, 0.0f);
    (*static_cast<MixCallback*>(userdata))(stereo, frames);
}

class SdlOutput final : public Output {
public:
    SdlOutput(SDL_AudioDeviceID device, std::unique_ptr<MixCallback> mix) : _device(device), _mix(std::move(mix)) {
        SDL_PauseAudioDevice(_device, 0);
    }
    ~SdlOutput() override {
        // Closing joins SDL's audio thread, so the callback is gone before the mixer it calls.
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

private:
    SDL_AudioDeviceID _device;
    std::unique_ptr<MixCallback> _mix;
};

// ALSA reports a missing sound card on standard error; a missing card only means the silent driver.
void SilentAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*format*/, ...) {}

// Starts the subsystem on the driver SDL picks (or the one named, over the user's own choice) and
// opens its default device.
SDL_AudioDeviceID OpenDevice(const char* driver, uint32_t rate, MixCallback* mix) {
    if (driver != nullptr) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driver != nullptr) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (init != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Fill;
    want.userdata = mix;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

}  // namespace

std::unique_ptr<Output> OpenSdlOutput(uint32_t rate, MixCallback mix, std::optional<DriverRefusal>* refusal) {
    snd_lib_error_set_handler(SilentAlsaError);
    refusal->reset();
    // What the user set in SDL_AUDIODRIVER, if anything.
    const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const std::string chosen_driver = chosen != nullptr ? chosen : "";
    auto callback = std::make_unique<MixCallback>(std::move(mix));
    SDL_AudioDeviceID device = OpenDevice(nullptr, rate, callback.get());
    // Headless machines have no device, and the user's driver may not open: play silently in real
    // time instead of failing.
    if (device == 0) {
        if (!chosen_driver.empty()) *refusal = DriverRefusal{chosen_driver, SDL_GetError()};
        device = OpenDevice("dummy", rate, callback.get());
    }
    if (device == 0) return nullptr;
    return std::make_unique<SdlOutput>(device, std::move(callback));
}

}  // namespace audio
