#pragma once
// The pool of locals lists, one per script call depth. A depth reuses its list from call to call;
// the lists live until shutdown. Each list comes with the slots of its call: the node of every
// local its code addresses, found on first use (null until then).
#include <cstdint>

#include "Files/Variable/CVariableList.h"

struct VMLocalsEntry {
    CVariableList* list;
    SVariableNode** slots;
    int32_t slotCapacity;
};
struct VMLocalsPool {
    VMLocalsEntry* entries = nullptr;
    int32_t length = 0;
    int32_t depth = 0;  // lists in use
};
extern VMLocalsPool VM_LocalsPool;

// VM_AllocLocals for a depth that has no list yet or too few slots.
CVariableList* VM_AllocLocalsGrowing(int32_t slotCount, SVariableNode*** slots);

// The list of the next depth, empty, with slotCount empty slots in *slots.
inline CVariableList* VM_AllocLocals(int32_t slotCount, SVariableNode*** slots) {
    VMLocalsPool& pool = VM_LocalsPool;
    if (pool.depth >= pool.length || !pool.entries[pool.depth].list || slotCount > pool.entries[pool.depth].slotCapacity)
        return VM_AllocLocalsGrowing(slotCount, slots);
    VMLocalsEntry& entry = pool.entries[pool.depth++];
    if (entry.list->Count() != 0) entry.list->Clear();
    for (int32_t i = 0; i < slotCount; ++i) entry.slots[i] = nullptr;
    *slots = entry.slots;
    return entry.list;
}

// Empties the deepest list and gives its depth back; returns the slots of the list now deepest
// (null when none is left).
inline SVariableNode** VM_ReleaseLocals() {
    VMLocalsPool& pool = VM_LocalsPool;
    if (pool.depth == 0) return nullptr;
    CVariableList* list = pool.entries[--pool.depth].list;
    if (list->Count() != 0) list->Clear();
    return pool.depth > 0 ? pool.entries[pool.depth - 1].slots : nullptr;
}

// Shutdown: deletes every list of the pool.
void VM_FreeLocals();
