#include <benchmark/benchmark.h>

#include "Platform/Hash.h"
#include "Platform/MemoryManager.h"

// One tracked block taken and given back: the cost every string and array of the runner pays.
static void BM_AllocFree(benchmark::State& state) {
    size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* block = MEM_ALLOC(size, false);
        benchmark::DoNotOptimize(block);
        MemoryManager::Free(block);
    }
}
BENCHMARK(BM_AllocFree)->Arg(16)->Arg(256)->Arg(4096);

// Recognising a managed block, as the containers do when they release their elements.
static void BM_IsValid(benchmark::State& state) {
    void* block = MEM_ALLOC(32, false);
    for (auto _ : state) benchmark::DoNotOptimize(MemoryManager::IsValid(block));
    MemoryManager::Free(block);
}
BENCHMARK(BM_IsValid);

static void BM_HashFind(benchmark::State& state) {
    Hash<void> hash(512);
    for (uint32_t id = 100000; id < 110000; ++id) hash.Insert(id, reinterpret_cast<void*>(uintptr_t{id}));
    uint32_t id = 100000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hash.Find(id));
        id = id == 109999 ? 100000 : id + 1;
    }
}
BENCHMARK(BM_HashFind);
