/*
 * Hands out small integer handles for heap texts and turns them back into pointers, all through
 * one shared table. Adding takes a slot from the free chain, growing the table when the chain is
 * empty, and taking puts the slot back. Each handle carries the run level current when it was
 * added, so that level must be set before a run adds texts.
 */
#include "Files/Code/VM_Strings.h"

#include "Platform/MemoryManager.h"

namespace {

// Slot 0 stays unused (the null handle); a free slot links to the next free one through its
// entry in freeNext.
struct StringTable {
    char** texts = nullptr;
    uint32_t* freeNext = nullptr;
    int32_t* level = nullptr;  // the run level each live handle was made at
    uint32_t capacity = 0;
    uint32_t firstFree = 0;  // 0: none
    int32_t live = 0;
    int32_t runLevel = 0;
};

StringTable g_Table;

void Grow() {
    uint32_t old = g_Table.capacity;
    // The first growth gives handles 1 to 255, the next adds 256 to 511.
    uint32_t capacity = old ? old * 2 : 256;
    MemoryManager::ReallocInPlace(g_Table.texts, sizeof(char*) * capacity, __FILE__, __LINE__);
    MemoryManager::ReallocInPlace(g_Table.freeNext, sizeof(uint32_t) * capacity, __FILE__, __LINE__);
    MemoryManager::ReallocInPlace(g_Table.level, sizeof(int32_t) * capacity, __FILE__, __LINE__);
    // New slots join the free chain in ascending order; slot 0 is never handed out.
    for (uint32_t i = capacity - 1; i >= (old ? old : 1); --i) {
        g_Table.freeNext[i] = g_Table.firstFree;
        g_Table.firstFree = i;
    }
    g_Table.capacity = capacity;
}

}  // namespace

uint32_t VMString_Add(char* text) {
    if (!text) return 0;
    if (g_Table.firstFree == 0) Grow();
    uint32_t handle = g_Table.firstFree;
    g_Table.firstFree = g_Table.freeNext[handle];
    g_Table.texts[handle] = text;
    g_Table.level[handle] = g_Table.runLevel;
    ++g_Table.live;
    return handle;
}

char* VMString_Take(uint32_t handle) {
    if (handle == 0 || handle >= g_Table.capacity) return nullptr;
    char* text = g_Table.texts[handle];
    if (!text) return nullptr;
    // A null text marks the slot free, so a second take of the handle returns null instead of
    // linking the slot twice.
    g_Table.texts[handle] = nullptr;
    g_Table.freeNext[handle] = g_Table.firstFree;
    // The handle freed last is the next one given out.
    g_Table.firstFree = handle;
    --g_Table.live;
    return text;
}

const char* VMString_Get(uint32_t handle) {
    return handle != 0 && handle < g_Table.capacity ? g_Table.texts[handle] : nullptr;
}

int32_t VMString_LiveCount() { return g_Table.live; }

void VMString_EnterRun(int32_t level) { g_Table.runLevel = level; }

// Deeper levels go too: releasing 2 frees handles of levels 2 and 3 but keeps those of 1.
void VMString_ReleaseLevel(int32_t level) {
    for (uint32_t i = 1; i < g_Table.capacity && g_Table.live > 0; ++i)
        if (g_Table.texts[i] && g_Table.level[i] >= level) MemoryManager::Free(VMString_Take(i));
}

void VMString_FreeAll() {
    for (uint32_t i = 1; i < g_Table.capacity; ++i) MemoryManager::Free(g_Table.texts[i]);
    MemoryManager::Free(g_Table.texts);
    MemoryManager::Free(g_Table.freeNext);
    MemoryManager::Free(g_Table.level);
    // Zero capacity and an empty chain make the next add grow afresh.
    g_Table = StringTable{};
}
