/*
 * Keeps one handle table for each kind of script container and destroys containers through them. A
 * value in a list or map can carry a mark that makes its number an owned handle, and
 * DS_DestroyMarked follows such marks to the nested container.
 */
#include "Files/Support/DS_Handles.h"

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Support/DS_Grid.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Priority.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Support/DS_Stack.h"
#include "Files/Support/DS_Value.h"

DsHandleTable<CDS_Map> DsMaps;
DsHandleTable<CDS_List> DsLists;
DsHandleTable<CDS_Stack> DsStacks;
DsHandleTable<CDS_Queue> DsQueues;
DsHandleTable<CDS_Priority> DsPriorities;
DsHandleTable<CDS_Grid> DsGrids;

namespace {

// The slot is nulled before the container is cleared, so a mark that leads back to it finds
// nothing to destroy.
template <class T>
void DestroyNested(DsHandleTable<T>& table, int32_t handle) {
    T* container = table.Get(handle);
    // A list that holds its own handle meets this while it is cleared: its slot is still filled,
    // and deleting it would pull the storage from under the running Clear.
    if (!container || container->IsClearing()) return;
    delete table.Take(handle);
}

template <class T>
void FreeTable(DsHandleTable<T>& table) {
    // Destroying one container may empty later slots through marks; Take then gives null, and
    // deleting null does nothing.
    for (int32_t handle = 0; handle < table.count; ++handle) delete table.Take(handle);
    MemoryManager::Free(table.items);
    // The reset brings count to 0, so marks followed while later tables are freed find no
    // container here and do not read the freed items.
    table = {};
}

}  // namespace

void DS_ReportMissing() { Code_ReportError("Data structure with index does not exist.", false); }

bool DS_Exists(int32_t kind, int32_t handle) {
    switch (kind) {
        case DS_KIND_MAP: return DsMaps.Get(handle) != nullptr;
        case DS_KIND_LIST: return DsLists.Get(handle) != nullptr;
        case DS_KIND_STACK: return DsStacks.Get(handle) != nullptr;
        case DS_KIND_QUEUE: return DsQueues.Get(handle) != nullptr;
        case DS_KIND_GRID: return DsGrids.Get(handle) != nullptr;
        case DS_KIND_PRIORITY: return DsPriorities.Get(handle) != nullptr;
        default: return false;
    }
}

void DS_DestroyMarked(const ScriptValue& value) {
    // The low 16 bits hold the kind and are compared without the marks.
    if ((value.kind & 0xFFFFu) != VALUE_REAL || !(value.kind & DS_VALUE_MARKS)) return;
    int32_t handle = Real_TruncateToInt32(value.real);
    if (value.kind & VALUE_FLAG_MAP)
        DestroyNested(DsMaps, handle);
    else
        DestroyNested(DsLists, handle);
}

void DS_FreeAll() {
    FreeTable(DsMaps);
    FreeTable(DsLists);
    FreeTable(DsStacks);
    FreeTable(DsQueues);
    FreeTable(DsPriorities);
    FreeTable(DsGrids);
}
