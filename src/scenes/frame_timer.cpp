/*
 * SetClock fixes the counter's step length and origin. Step advances a five-slot ring, waits until
 * the counter moves, stores the capped delta and returns 0.2 times the sum of the ring. Without
 * SetClock, an origin of 0 and 1 ms steps are used.
 */
#include "scenes/frame_timer.h"

#include <algorithm>

#include "system/os_linux/clock.h"

void FrameTimer::SetClock() {
    int64_t frequency = 0;
    if (os::QueryPerformanceFrequency(&frequency) && frequency != 0) {
        _seconds_per_step = 1.0 / static_cast<double>(frequency);
        os::QueryPerformanceCounter(&_origin);
    } else {
        _seconds_per_step = 0.001;
        _origin = 0;
    }
}

double FrameTimer::Step() {
    // The slot wraps from 4 back to 0; because the index starts at 0, the first Step writes slot
    // 1.
    _index = static_cast<uint8_t>(static_cast<uint8_t>(_index + 1) % _deltas.size());

    double now = 0.0;
    // Spins until the time differs from the previous reading, so no stored delta is zero.
    do {
        int64_t counter = 0;
        os::QueryPerformanceCounter(&counter);
        now = static_cast<double>(counter - _origin) * _seconds_per_step;
    } while (now == _previous);

    const double delta = now - _previous;
    _previous = now;
    // A 2 s stall counts as 0.25 s, so one hitch moves the average by at most 0.05 s.
    _deltas[_index] = std::min(delta, kMaxDelta);

    double sum = 0.0;
    for (double d : _deltas) sum += d;
    // The smoothing factor is the single-precision 0.2, widened.
    _current = sum * static_cast<double>(0.2f);
    return _current;
}

FrameTimer& GetFrameTimer() {
    // Created on first use and shared by every caller.
    static FrameTimer timer;
    return timer;
}

double GetFrameDelta() { return GetFrameTimer().Step(); }
