// The profiler's cost: a Begin/End pair while profiling (inside an open frame, the same node
// found again each time), and a timed section's scope while the profiler is off (one test).
#include <benchmark/benchmark.h>

#include "Files/Debug/Profiler.h"

namespace {

void ProfilerPairWhileProfiling(benchmark::State& state) {
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    for (auto _ : state) {
        Profiler_Begin(PROFILE_SECTION, PROF_HandleStep);
        Profiler_End();
    }
    Profiler_FrameEnd();
    Profiler_Free();
}
BENCHMARK(ProfilerPairWhileProfiling);

void SectionScopeWhileOff(benchmark::State& state) {
    Profiler_Free();
    for (auto _ : state) {
        ProfileScope scope(PROF_HandleStep);
        benchmark::DoNotOptimize(&scope);
    }
}
BENCHMARK(SectionScopeWhileOff);

}  // namespace
