#pragma once

#include <array>
#include <cstdint>

// Time between frames on the high-resolution counter, smoothed over the last five frames.
class FrameTimer {
public:
    // Starts counting from now: seconds per step from the counter's frequency, or milliseconds
    // when the counter has no usable frequency.
    void SetClock();
    // Measures the time since the previous step and returns the smoothed frame delta.
    double Step();
    // The last smoothed result, without stepping.
    double Current() const { return _current; }

private:
    static constexpr double kInitialDelta = 0.0001;
    static constexpr double kMaxDelta = 0.25;

    std::array<double, 5> _deltas{kInitialDelta, kInitialDelta, kInitialDelta, kInitialDelta, kInitialDelta};
    uint8_t _index = 0;
    double _previous = 0.0;
    double _current = kInitialDelta;
    int64_t _origin = 0;
    double _seconds_per_step = 0.001;
};

// The process-wide timer that the scene manager steps once per frame.
FrameTimer& GetFrameTimer();
double GetFrameDelta();
