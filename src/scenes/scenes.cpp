#include "scenes/scenes.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>

#include "effects/postproc/postproc_passes.h"
#include "quellsystem/quellsystem.h"
#include "scenes/common_sync_tracks.h"
#include "scenes/frame_timer.h"
#include "scenes/loading_hold.h"
#include "scenes/reset_gl_state.h"
#include "scenes/waiting_messages.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/crt_random.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/fbo/fbo.h"
#include "util/log/log.h"
#include "util/music/music.h"

namespace {

constexpr int32_t kInitialFboSize = 512;

uint32_t TickCount() { return static_cast<uint32_t>(os::GetTickCount64()); }

}  // namespace

Scenes::Scenes() {
    const RunSettings& settings = GetRunSettings();
    _aspect = static_cast<float>(settings.aspect_x) / static_cast<float>(settings.aspect_y);
    _avi_dump_on = settings.avi_dump;
    _avi_width = settings.width;
    _avi_height = settings.height;
    GetFrameTimer().SetClock();
    const uint64_t start_ms = os::GetTickCount64();

    LogVerbose("=== Setting up common FBO ===");
    _common_fbo = std::make_unique<FBO>(kInitialFboSize, kInitialFboSize, FBOType::Rgba8, 0);
    LogVerbose("=== Setting up composition buffers ===");
    for (size_t i = 0; i < kCompositionBuffers; ++i) {
        // Only the scenes draw with anti-aliasing; the passes work on the resolved picture.
        const int32_t samples = i == 0 ? settings.samples : 0;
        _composition_fbos[i] = std::make_unique<FBO>(kInitialFboSize, kInitialFboSize, FBOType::Rgba8NoMipmap, samples);
    }

    _music = std::make_unique<Music>();
    if (_avi_dump_on) _avi.Start(settings.title, _avi_width, _avi_height, *_music);

    RegisterSyncTracks();
    LogVerbose("=== Loading post processing effects ===");
    _postprocs = Effects::make_postproc_passes();
    for (const auto& pass : _postprocs) RegisterPostProcTracks(*pass);

    Reshape(settings.width, settings.height);
    LogVerbose("=== Loading Scenes ===");
    LoadProduction();
    LogVerbose("=== Done loading {} scene(s) in {:.2f} seconds ===", _scenes.size(),
               static_cast<double>(os::GetTickCount64() - start_ms) * 0.001);
}

Scenes::~Scenes() {
    LogVerbose("Scenes destructor: destroying scenes");
    for (auto& scene : _scenes) scene.reset();
    _scenes.clear();
    LogVerbose("Video dumping cleanup");
    _avi.Finish();
    _music.reset();
    LogVerbose("Average fps was: {}", 1.0 / GetFrameTimer().Current());
    for (auto& pass : _postprocs) pass.reset();
}

void Scenes::RegisterSyncTracks() {
    for (const CommonSyncTrack& track : common_sync_tracks())
        _music->AddSyncTrack(track.name, track.default_value, true);
}

void Scenes::RegisterPostProcTracks(const Effects::PostProc& pass) {
    _music->AddSyncTrack("pp" + pass.GetName(), -1.0f, true);
    const auto& names = pass.GetParameterNames();
    for (size_t j = 0; j < names.size(); ++j) _music->AddSyncTrack("pp" + names[j], pass.GetValues()[j], true);
}

void Scenes::AddScene(std::unique_ptr<Scene> scene) {
    Scene& added = *_scenes.emplace_back(std::move(scene));
    added._music = _music.get();
    added._common_fbo = _common_fbo.get();
    added._aspect = _aspect;
    reset_gl_state();
    added.Init();
    added.Reshape(_render.width, _render.height);
}

void Scenes::AddPostProc(std::unique_ptr<Effects::PostProc> pass) {
    RegisterPostProcTracks(*pass);
    _postprocs.push_back(std::move(pass));
}

void Scenes::Reshape(int width, int height) {
    if (height == 0) height = 1;
    _window_width = width;
    _window_height = height;
    _render = fit_aspect(width, height, _aspect);
    _common_fbo->Resize(_render.width, _render.height);
    for (const auto& fbo : _composition_fbos) fbo->Resize(_render.width, _render.height);
}

void Scenes::WaitAndStartMusic() {
    os::srand(static_cast<unsigned>(os::GetTickCount64()));
    const int32_t hold_ms = std::max(GetRunSettings().min_loading_ms, 0);
    const uint32_t end = TickCount() + static_cast<uint32_t>(hold_ms);
    // The distance to the end is taken signed, so the hold also ends across a counter wrap.
    int32_t remaining = 0;
    do {
        remaining = static_cast<int32_t>(end - TickCount());
        UpdateLoadingScreen(loading_hold_progress(remaining, hold_ms), true);
    } while (remaining > 0);
    UpdateLoadingScreen(0.0f, true);
    datafile_init_finished = true;
    // After the loading screen's last picture: the rehearsal must meet the state the first frame meets.
    // A quit that came meanwhile stays posted: the run ends without music and draws no frame.
    if (_rehearsal && !Prewarm()) {
        _quit_posted = true;
        return;
    }

    _volume = GetRunSettings().volume;
    _music->SetVolume(_volume);
    _music->Start();
    // A negative beat offset holds the picture back until beat 0. The clock is stepped here (the
    // silent clock only moves when stepped), the window stays responsive, and a song that stops
    // or a quit (Escape, closing) ends the wait.
    while (_music->GetBeat() < 0.0f && _music->IsRunning()) {
        _music->Update();
        if (DispatchWaitingMessages()) break;
    }
    if (_avi_dump_on) {
        _music->SetPositionSeconds(0.0);
        _music->TogglePause();
    }
}
