/*
 * Answers each time query from the test override held in g_source when that entry is set, and
 * otherwise from clock_gettime: the monotonic clock for ticks and the performance counter, the
 * real-time clock for local time. SetClockSource and ResetClockSource replace the whole set at
 * once, so entries left empty keep using the real clocks.
 */
#include "system/os_linux/clock.h"

#include <ctime>
#include <utility>

namespace os {
namespace {

ClockSource g_source;

timespec ReadClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return ts;
}

}  // namespace

uint64_t GetTickCount64() {
    if (g_source.tick_count_ms) return g_source.tick_count_ms();
    const timespec ts = ReadClock(CLOCK_MONOTONIC);
    // Seconds and nanoseconds fold into milliseconds, e.g. 5 s and 250000000 ns give 5250.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

bool QueryPerformanceCounter(int64_t* count) {
    if (g_source.performance_counter) return g_source.performance_counter(count);
    const timespec ts = ReadClock(CLOCK_MONOTONIC);
    *count = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    return true;
}

bool QueryPerformanceFrequency(int64_t* frequency) {
    if (g_source.performance_frequency) return g_source.performance_frequency(frequency);
    *frequency = 1000000000;
    return true;
}

SYSTEMTIME GetLocalTime() {
    if (g_source.local_time) return g_source.local_time();
    const timespec ts = ReadClock(CLOCK_REALTIME);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    SYSTEMTIME st;
    // tm counts years from 1900 and months from 0.
    st.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    st.wDay = static_cast<uint16_t>(local.tm_mday);
    st.wHour = static_cast<uint16_t>(local.tm_hour);
    st.wMinute = static_cast<uint16_t>(local.tm_min);
    st.wSecond = static_cast<uint16_t>(local.tm_sec);
    st.wMilliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
    return st;
}

void SetClockSource(ClockSource source) { g_source = std::move(source); }

void ResetClockSource() { g_source = ClockSource{}; }

}  // namespace os
