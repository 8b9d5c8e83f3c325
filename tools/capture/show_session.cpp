/*
 * Builds a show session: it opens the window, loads the production and starts its music, timing
 * each start-up stage, then replaces the system millisecond clock with a counter it sets itself.
 * DrawAt turns a beat into seconds from the music's tempo and offset, moves both that counter and
 * the music position there, and draws one frame. ReadPicture then copies the letterboxed area of
 * the back buffer, top row first. The destructor releases the scenes and the loading screen and
 * restores the clock source.
 */
#include "show_session.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "main/show_loading.h"
#include "quellsystem/quellsystem.h"
#include "scenes/scenes.h"
#include "system/os_linux/app_window.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/window.h"
#include "util/data/loading_screen.h"
#include "util/music/music.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where the show's millisecond counter starts: any fixed value does.
constexpr uint64_t kShowClockStart = 1000000;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

ShowSession::ShowSession(const ShowOptions& options) {
    auto start = Clock::now();
    CreateRunSettings(options.production, options.data_file_mode);
    RunSettings& settings = GetRunSettings();
    settings.fullscreen = 0;
    settings.vsync = 0;
    settings.width = options.width;
    settings.height = options.height;
    settings.samples = options.samples;
    // A negative minimum loading time is clamped to 0, and the clamped value is what the start-up
    // report uses.
    settings.min_loading_ms = std::max(settings.min_loading_ms, 0);
    _startup.min_loading_ms = settings.min_loading_ms;
    CreateAppWindow();
    InitGlew();
    // Some GLEW builds leave a harmless error behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Without a device context the manager's swap does nothing, and the frame stays readable.
    if (!options.swap) settings.hdc = nullptr;
    _startup.window_ms = MillisecondsSince(start);

    // The program's own loading order: packed file, loading image, scene manager.
    start = Clock::now();
    _scenes = LoadShow(settings);
    // glFinish makes the load timing include the GPU work that loading queued, not just its
    // submission.
    glFinish();
    _startup.load_ms = MillisecondsSince(start);

    start = Clock::now();
    _scenes->SetRehearsal(options.rehearsal);
    _scenes->WaitAndStartMusic();
    _startup.hold_ms = MillisecondsSince(start);
    // The clock is switched only once the music has started, so from here on the show reads
    // _show_ms instead of the wall clock.
    FollowShowClock();

    start = Clock::now();
    _scenes->DrawFrame();
    glFinish();
    _startup.first_frame_ms = MillisecondsSince(start);

    Music& music = _scenes->GetMusic();
    // The music is left paused, so its position changes only through DrawAt's SetPositionSeconds.
    if (!music._paused) music.TogglePause();
}

ShowSession::~ShowSession() {
    _scenes.reset();
    ReleaseLoadingScreen();
    os::ResetClockSource();
}

void ShowSession::FollowShowClock() {
    _show_ms = kShowClockStart;
    os::ClockSource source;
    source.tick_count_ms = [this] { return _show_ms; };
    os::SetClockSource(std::move(source));
    // The silent clock moves by the counter's steps since it last read it, which was the wall's.
    _scenes->GetMusic()._last_ms = static_cast<uint32_t>(_show_ms);
}

double ShowSession::SecondsAt(double beat) const {
    const Music& music = _scenes->GetMusic();
    // Beat to seconds is (beat − offset) × 60 / bpm; at 120 bpm with offset 0, beat 8 is 4 s.
    return (beat - music._beat_offset) * 60.0 / music._bpm;
}

double ShowSession::BeatsPerSecond() const { return _scenes->GetMusic()._bpm / 60.0; }

void ShowSession::DrawAt(double beat) {
    // Beats before the offset would give negative seconds; they are clamped to 0, so they all draw
    // the show's start.
    const double seconds = std::max(SecondsAt(beat), 0.0);
    // The counter follows the music position: 4 s gives kShowClockStart + 4000.
    _show_ms = kShowClockStart + static_cast<uint64_t>(std::llround(seconds * 1000.0));
    _scenes->GetMusic().SetPositionSeconds(seconds);
    _scenes->DrawFrame();
    glFinish();
}

Picture ShowSession::ReadPicture() const {
    const Letterbox& area = _scenes->GetLetterbox();
    Picture picture{area.width, area.height, {}};
    const size_t row = static_cast<size_t>(area.width) * 3;
    std::vector<uint8_t> bottom_up(row * static_cast<size_t>(area.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Reads the default framebuffer's back buffer, which is left unswapped when swap is off. A
    // pack alignment of 1 keeps rows of width × 3 bytes tightly packed.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    picture.rgb.resize(bottom_up.size());
    // glReadPixels returns rows bottom first, so picture row y takes read row height − 1 − y.
    for (int y = 0; y < area.height; ++y) {
        std::memcpy(&picture.rgb[static_cast<size_t>(y) * row],
                    &bottom_up[static_cast<size_t>(area.height - 1 - y) * row], row);
    }
    return picture;
}
