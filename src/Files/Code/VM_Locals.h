#pragma once
// The pool of locals lists, one per script call depth. A depth reuses its list from call to call;
// the lists live until shutdown.
class CVariableList;

CVariableList* VM_AllocLocals();
void VM_ReleaseLocals();
// Shutdown: deletes every list of the pool.
void VM_FreeLocals();
