#include "Platform/MemoryManager.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "Platform/BlockRegistry.h"

namespace {

// Guards the registry and the totals. Blocks are allocated on every thread (audio, network) but
// seldom at the same moment: taking the lock is one exchange, and a thread that finds it taken
// yields until it is free.
class HeapLock {
public:
    void lock() {
        while (m_held.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

// Both live for the whole process: static objects allocate before main and free after it.
struct Heap {
    HeapLock lock;
    BlockRegistry registry;
};

Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

// Written only under the heap's lock; read from any thread. The totals all move together, so
// one counter answers for each of them.
std::atomic<uint32_t> g_total;
std::atomic<uint32_t> g_blockCount;

SMemBlockHeader* HeaderOf(const void* p) {
    return reinterpret_cast<SMemBlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - sizeof(SMemBlockHeader));
}

template <class T>
void AddLocked(std::atomic<T>& counter, T delta) {
    counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

void AddToTotals(int64_t delta) { AddLocked(g_total, static_cast<uint32_t>(delta)); }

void Account(int64_t delta) {
    AddToTotals(delta);
    AddLocked(g_blockCount, delta >= 0 ? 1u : ~0u);
}

void (*g_outOfMemoryReport)() = nullptr;

struct OutOfMemoryInstaller {
    OutOfMemoryInstaller() { std::set_new_handler(OutOfMemoryHandler); }
} g_outOfMemoryInstaller;

}  // namespace

[[noreturn]] void OutOfMemoryHandler() {
    if (g_outOfMemoryReport) g_outOfMemoryReport();
    else std::fputs("Out of Memory!\n", stderr);
    std::_Exit(-1);
}

void MemoryManager::SetOutOfMemoryReport(void (*report)()) { g_outOfMemoryReport = report; }

void* MemoryManager::Alloc(size_t size, const char*, int, bool clear) {
    if (size == 0) return nullptr;
    if (size > 0x7FFFFFFFu) OutOfMemoryHandler();
    auto* header = static_cast<SMemBlockHeader*>(clear ? std::calloc(1, size + sizeof(SMemBlockHeader))
                                                       : std::malloc(size + sizeof(SMemBlockHeader)));
    if (!header) OutOfMemoryHandler();
    *header = {static_cast<uint32_t>(size), kMagic1, kMagic2, 0};
    void* block = header + 1;
    Heap& heap = TheHeap();
    std::lock_guard guard(heap.lock);
    heap.registry.Add(block);
    Account(static_cast<int64_t>(size));
    return block;
}

void MemoryManager::PreferHugePages(void* p, size_t size) {
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t to = (reinterpret_cast<uintptr_t>(p) + size) & ~(kHugePage - 1);
    if (p && to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void MemoryManager::Free(void* p) {
    if (!p) return;
    Heap& heap = TheHeap();
    heap.lock.lock();
    bool managed = heap.registry.Remove(p);
    if (managed) Account(-static_cast<int64_t>(HeaderOf(p)->size));
    heap.lock.unlock();
    std::free(managed ? HeaderOf(p) : p);
}

void* MemoryManager::Realloc(void* p, size_t size, const char* file, int line) {
    if (!p) return Alloc(size, file, line, true);
    Heap& heap = TheHeap();
    // The C heap's realloc runs under the lock too: the address it frees cannot be handed out and
    // registered by another thread before this block's entry has left it. The out-of-memory report
    // may allocate, so it runs unlocked.
    std::unique_lock guard(heap.lock);
    auto outOfMemory = [&guard] {
        guard.unlock();
        OutOfMemoryHandler();
    };
    if (!heap.registry.Contains(p)) {
        std::fprintf(stderr, "MemoryManager::Realloc: %p is not a managed block (%s:%d)\n", p, file, line);
        std::abort();
    }
    SMemBlockHeader* header = HeaderOf(p);
    uint32_t oldSize = header->size & 0x7FFFFFFFu;
    if (oldSize >= size) return p;
    if (size > 0x7FFFFFFFu) outOfMemory();
    // The C heap grows the block where it can; the registry follows a block that moved.
    auto* grown = static_cast<SMemBlockHeader*>(std::realloc(header, size + sizeof(SMemBlockHeader)));
    if (!grown) outOfMemory();
    grown->size = static_cast<uint32_t>(size);
    void* block = grown + 1;
    if (block != p) heap.registry.Move(p, block);
    AddToTotals(static_cast<int64_t>(size) - oldSize);
    guard.unlock();
    std::memset(static_cast<char*>(block) + oldSize, 0, size - oldSize);
    return block;
}

uint32_t MemoryManager::GetSize(const void* p) {
    return IsValid(p) ? HeaderOf(p)->size & 0x7FFFFFFFu : 0;
}

bool MemoryManager::IsValid(const void* p) {
    if (!p) return false;
    Heap& heap = TheHeap();
    std::lock_guard guard(heap.lock);
    return heap.registry.Contains(p);
}

uint32_t MemoryManager::Total(int) { return g_total.load(std::memory_order_relaxed); }

uint32_t MemoryManager::BlockCount() { return g_blockCount.load(std::memory_order_relaxed); }
