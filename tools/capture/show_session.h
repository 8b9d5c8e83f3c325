#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Scenes;

struct ShowOptions {
    int32_t production = 9;
    int32_t data_file_mode = 0;
    int width = 1280;
    int height = 720;
    int32_t samples = 16;
    // Off, a drawn frame stays in the back buffer to be read; on, every frame is presented as in play.
    bool swap = false;
    // Off, the music starts without the loading's rehearsal of the first frame: the show it leaves
    // behind must be the same.
    bool rehearsal = true;
};

// Milliseconds of each start-up stage, in the order the program runs them.
struct StartupTimes {
    double window_ms = 0.0;
    double load_ms = 0.0;
    double hold_ms = 0.0;
    double first_frame_ms = 0.0;
    // The production's own minimum loading time: the loading hold lasts at least this long.
    double min_loading_ms = 0.0;

    double TotalMs() const { return window_ms + load_ms + hold_ms + first_frame_ms; }
    // What the start-up adds to the hold the production asks for.
    double BeyondMinimumLoadingMs() const { return TotalMs() - min_loading_ms; }
};

// A picture of the show: RGB bytes, rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The production of the working folder (the current one) started the way the program starts it,
// with its music paused afterwards, so that the show can be drawn at any moment on demand. From the
// music's start on, the millisecond counter follows the show rather than the wall: it stands at
// the moment last drawn, so what steps with it (the ASCII fire, the roto-zoom) keeps the pace of
// play and draws the same frames on every run.
class ShowSession {
public:
    explicit ShowSession(const ShowOptions& options);
    ~ShowSession();
    ShowSession(const ShowSession&) = delete;
    ShowSession& operator=(const ShowSession&) = delete;

    // One frame of the show at the beat, finished by the driver.
    void DrawAt(double beat);
    // The picture of the last frame: the letterboxed picture area of the window.
    Picture ReadPicture() const;
    double BeatsPerSecond() const;
    const StartupTimes& Startup() const { return _startup; }

private:
    double SecondsAt(double beat) const;
    void FollowShowClock();

    StartupTimes _startup;
    std::unique_ptr<Scenes> _scenes;
    // The show's moment on the millisecond counter.
    uint64_t _show_ms = 0;
};
