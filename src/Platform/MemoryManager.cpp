#include "Platform/MemoryManager.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Platform/BlockRegistry.h"

namespace {

std::atomic<uint32_t> g_totals[MemoryManager::kTotalCount];
std::atomic<uint32_t> g_blockCount;

// Lives for the whole process: static objects allocate before main and free after it.
BlockRegistry& Registry() {
    static BlockRegistry* registry = new BlockRegistry;
    return *registry;
}

SMemBlockHeader* HeaderOf(const void* p) {
    return reinterpret_cast<SMemBlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - sizeof(SMemBlockHeader));
}

void AddToTotals(int64_t delta) {
    for (auto& total : g_totals) total.fetch_add(static_cast<uint32_t>(delta), std::memory_order_relaxed);
}

void Account(int64_t delta) {
    AddToTotals(delta);
    g_blockCount.fetch_add(delta >= 0 ? 1u : ~0u, std::memory_order_relaxed);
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
    Registry().Add(block);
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
    if (!Registry().Remove(p)) {
        std::free(p);
        return;
    }
    SMemBlockHeader* header = HeaderOf(p);
    Account(-static_cast<int64_t>(header->size));
    std::free(header);
}

void* MemoryManager::Realloc(void* p, size_t size, const char* file, int line) {
    if (!p) return Alloc(size, file, line, true);
    if (!IsValid(p)) {
        std::fprintf(stderr, "MemoryManager::Realloc: %p is not a managed block (%s:%d)\n", p, file, line);
        std::abort();
    }
    SMemBlockHeader* header = HeaderOf(p);
    uint32_t oldSize = header->size & 0x7FFFFFFFu;
    if (oldSize >= size) return p;
    if (size > 0x7FFFFFFFu) OutOfMemoryHandler();
    // The C heap grows the block where it can; the registry follows a block that moved.
    auto* grown = static_cast<SMemBlockHeader*>(std::realloc(header, size + sizeof(SMemBlockHeader)));
    if (!grown) OutOfMemoryHandler();
    grown->size = static_cast<uint32_t>(size);
    void* block = grown + 1;
    std::memset(static_cast<char*>(block) + oldSize, 0, size - oldSize);
    if (block != p) Registry().Move(p, block);
    AddToTotals(static_cast<int64_t>(size) - oldSize);
    return block;
}

uint32_t MemoryManager::GetSize(const void* p) {
    return IsValid(p) ? HeaderOf(p)->size & 0x7FFFFFFFu : 0;
}

bool MemoryManager::IsValid(const void* p) {
    return p && Registry().Contains(p);
}

uint32_t MemoryManager::Total(int which) { return g_totals[which].load(std::memory_order_relaxed); }

uint32_t MemoryManager::BlockCount() { return g_blockCount.load(std::memory_order_relaxed); }
