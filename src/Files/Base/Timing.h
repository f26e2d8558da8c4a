#pragma once
// The microsecond clock and the frame sleep.
#include <cstdint>

// What the clock and the sleep stand on: the monotonic clock, a sleep, and the
// message pump that keeps the window answering while a frame waits. Tests put their own in.
struct TimingHost {
    int64_t (*now)();            // microseconds, any origin
    void (*sleepUs)(int64_t us);
    void (*pumpMessages)();
};

TimingHost Timing_DefaultHost();
// Replaces the host and returns the one it replaces.
TimingHost Timing_SetHost(const TimingHost& host);

void Timing_Init();
// Microseconds since Timing_Init.
int64_t Timing_GetTime();
// The clock reading Timing_Init took, kept for randomize.
int64_t Timing_GetStart();
// Waits us microseconds (at most three seconds): sleeps until a quarter of a millisecond before
// the deadline, pumps messages, and sleeps again or pumps out the rest until the deadline.
void Timing_Sleep(int64_t us);
inline void Timing_Wait(int64_t us) { Timing_Sleep(us); }
