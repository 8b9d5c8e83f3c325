#pragma once

#include <cstdint>
#include <functional>

namespace os {

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// Milliseconds since an arbitrary fixed start (monotonic).
uint64_t GetTickCount64();
// High-resolution counter; both return false when no counter is available.
bool QueryPerformanceCounter(int64_t* count);
bool QueryPerformanceFrequency(int64_t* frequency);
// Local wall-clock time.
SYSTEMTIME GetLocalTime();

// The clocks the calls above read. Tests replace single entries; an empty entry falls back to the
// real clock.
struct ClockSource {
    std::function<uint64_t()> tick_count_ms;
    std::function<bool(int64_t*)> performance_counter;
    std::function<bool(int64_t*)> performance_frequency;
    std::function<SYSTEMTIME()> local_time;
};

void SetClockSource(ClockSource source);
void ResetClockSource();

}  // namespace os
