#include "Files/Code/VM_Locals.h"

#include <cstring>

#include "Files/Variable/CVariableList.h"
#include "Platform/MemoryManager.h"

namespace {

struct LocalsEntry {
    CVariableList* list;
    SVariableNode** slots;
    int32_t slotCapacity;
};

struct LocalsPool {
    LocalsEntry* entries = nullptr;
    int32_t length = 0;
    int32_t depth = 0;  // lists in use
};
LocalsPool g_Pool;

}  // namespace

CVariableList* VM_AllocLocals(int32_t slotCount, SVariableNode*** slots) {
    if (g_Pool.depth >= g_Pool.length) {
        MemoryManager::ReallocInPlace(g_Pool.entries, sizeof(LocalsEntry) * size_t(g_Pool.length + 1), __FILE__, __LINE__);
        g_Pool.entries[g_Pool.length++] = LocalsEntry{};
    }
    LocalsEntry& entry = g_Pool.entries[g_Pool.depth++];
    if (!entry.list) entry.list = new CVariableList();
    else if (entry.list->Count() != 0) entry.list->Clear();
    if (slotCount > entry.slotCapacity) {
        MemoryManager::Free(entry.slots);
        entry.slots = static_cast<SVariableNode**>(MEM_ALLOC(sizeof(SVariableNode*) * size_t(slotCount), false));
        entry.slotCapacity = slotCount;
    }
    if (slotCount > 0) std::memset(static_cast<void*>(entry.slots), 0, sizeof(SVariableNode*) * size_t(slotCount));
    *slots = entry.slots;
    return entry.list;
}

SVariableNode** VM_ReleaseLocals() {
    if (g_Pool.depth == 0) return nullptr;
    CVariableList* list = g_Pool.entries[--g_Pool.depth].list;
    if (list->Count() != 0) list->Clear();
    return g_Pool.depth > 0 ? g_Pool.entries[g_Pool.depth - 1].slots : nullptr;
}

void VM_FreeLocals() {
    for (int32_t i = 0; i < g_Pool.length; ++i) {
        delete g_Pool.entries[i].list;
        MemoryManager::Free(g_Pool.entries[i].slots);
    }
    MemoryManager::Free(g_Pool.entries);
    g_Pool = LocalsPool{};
}
