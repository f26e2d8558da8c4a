#include "Files/Code/VM_Locals.h"

#include "Files/Variable/CVariableList.h"
#include "Platform/MemoryManager.h"

namespace {

struct LocalsPool {
    CVariableList** lists = nullptr;
    int32_t length = 0;
    int32_t depth = 0;  // lists in use
};
LocalsPool g_Pool;

}  // namespace

CVariableList* VM_AllocLocals() {
    if (g_Pool.depth >= g_Pool.length) {
        MemoryManager::ReallocInPlace(g_Pool.lists, sizeof(CVariableList*) * (g_Pool.length + 1), __FILE__, __LINE__);
        g_Pool.lists[g_Pool.length++] = nullptr;
    }
    CVariableList*& list = g_Pool.lists[g_Pool.depth++];
    if (!list) list = new CVariableList();
    else if (list->Count() != 0) list->Clear();
    return list;
}

void VM_ReleaseLocals() {
    if (g_Pool.depth == 0) return;
    g_Pool.lists[--g_Pool.depth]->Clear();
}

void VM_FreeLocals() {
    for (int32_t i = 0; i < g_Pool.length; ++i) delete g_Pool.lists[i];
    MemoryManager::Free(g_Pool.lists);
    g_Pool = LocalsPool{};
}
