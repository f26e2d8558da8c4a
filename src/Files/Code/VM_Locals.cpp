/*
 * Readies the pool's next depth when the inline VM_AllocLocals finds it lacking an entry, a list
 * or enough slots, and frees the whole pool at shutdown.
 */
#include "Files/Code/VM_Locals.h"

#include "Platform/MemoryManager.h"

VMLocalsPool VM_LocalsPool;

CVariableList* VM_AllocLocalsGrowing(int32_t slotCount, SVariableNode*** slots) {
    VMLocalsPool& pool = VM_LocalsPool;
    if (pool.depth >= pool.length) {
        MemoryManager::ReallocInPlace(pool.entries, sizeof(VMLocalsEntry) * size_t(pool.length + 1), __FILE__, __LINE__);
        pool.entries[pool.length++] = VMLocalsEntry{};
    }
    // Taken only after the growth above, which may move the entries.
    VMLocalsEntry& entry = pool.entries[pool.depth];
    if (!entry.list) entry.list = new CVariableList();
    if (slotCount > entry.slotCapacity) {
        // The old slots needn't be copied: VM_AllocLocals nulls the first slotCount slots on every
        // call.
        MemoryManager::Free(entry.slots);
        entry.slots = static_cast<SVariableNode**>(MEM_ALLOC(sizeof(SVariableNode*) * size_t(slotCount), false));
        entry.slotCapacity = slotCount;
    }
    // All three of its checks now pass, so this cannot recurse again; it also takes the depth.
    return VM_AllocLocals(slotCount, slots);
}

void VM_FreeLocals() {
    VMLocalsPool& pool = VM_LocalsPool;
    for (int32_t i = 0; i < pool.length; ++i) {
        delete pool.entries[i].list;
        MemoryManager::Free(pool.entries[i].slots);
    }
    MemoryManager::Free(pool.entries);
    pool = VMLocalsPool{};
}
