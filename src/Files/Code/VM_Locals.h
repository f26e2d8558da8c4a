#pragma once
// The pool of locals lists, one per script call depth. A depth reuses its list from call to call;
// the lists live until shutdown. Each list comes with the slots of its call: the node of every
// local its code addresses, found on first use (null until then).
#include <cstdint>

class CVariableList;
struct SVariableNode;

// The list of the next depth, emptied, with slotCount empty slots in *slots.
CVariableList* VM_AllocLocals(int32_t slotCount, SVariableNode*** slots);
// Empties the deepest list and gives its depth back; returns the slots of the list now deepest
// (null when none is left).
SVariableNode** VM_ReleaseLocals();
// Shutdown: deletes every list of the pool.
void VM_FreeLocals();
