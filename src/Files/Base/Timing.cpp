#include "Files/Base/Timing.h"

#include <time.h>

#include <algorithm>
#include <utility>

#include "Win32/ZorvexM.h"

namespace {

int64_t MonotonicMicroseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepMicroseconds(int64_t us) {
    timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

TimingHost g_host = Timing_DefaultHost();
int64_t g_start;

constexpr int64_t kMaxSleep = 3000000;
// The part of a wait spent pumping messages rather than asleep: enough to absorb how late the
// system wakes a sleeper, little enough to leave the processor alone.
constexpr int64_t kSpinMargin = 250;

}  // namespace

TimingHost Timing_DefaultHost() { return {MonotonicMicroseconds, SleepMicroseconds, PumpMessages}; }

TimingHost Timing_SetHost(const TimingHost& host) { return std::exchange(g_host, host); }

void Timing_Init() { g_start = g_host.now(); }

int64_t Timing_GetTime() { return g_host.now() - g_start; }

int64_t Timing_GetStart() { return g_start; }

void Timing_Sleep(int64_t us) {
    if (us <= 0) return;
    us = std::min(us, kMaxSleep);
    int64_t start = Timing_GetTime();
    int64_t deadline = start + us;
    for (int64_t left = us;;) {
        if (left > kSpinMargin) g_host.sleepUs(left - kSpinMargin);
        g_host.pumpMessages();
        int64_t now = Timing_GetTime();
        if (now < start || now >= deadline) break;
        left = deadline - now;
    }
}
