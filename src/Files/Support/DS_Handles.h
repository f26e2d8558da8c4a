#pragma once
// The per-kind handle tables of the script containers. A handle is an index into its kind's
// table; destroying a container nulls its slot, which the next creation of that kind reuses.
// Slots are never removed and the tables live for the whole run. Main thread only.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"
#include "Platform/MemoryManager.h"

class CDS_Map;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;
class CDS_Grid;

// The container kinds as ds_exists and the ds_type_* constants number them.
enum DsKind : int32_t {
    DS_KIND_MAP = 1,
    DS_KIND_LIST = 2,
    DS_KIND_STACK = 3,
    DS_KIND_QUEUE = 4,
    DS_KIND_GRID = 5,
    DS_KIND_PRIORITY = 6,
};

template <class T>
struct DsHandleTable {
    int32_t capacity = 0;
    T** items = nullptr;
    int32_t count = 0;

    // The container of a valid handle, else null.
    T* Get(int32_t handle) const { return handle >= 0 && handle < count ? items[handle] : nullptr; }

    // Stores the container in the first null slot, else in a new one (room for 16 more is made
    // when the table is full); returns the handle.
    int32_t Add(T* container) {
        int32_t handle = 0;
        while (handle < count && items[handle]) ++handle;
        if (handle == count) {
            if (count >= capacity) {
                capacity = count + 16;
                MemoryManager::ReallocInPlace(items, sizeof(T*) * size_t(capacity), __FILE__, __LINE__);
            }
            ++count;
        }
        items[handle] = container;
        return handle;
    }

    // Nulls a valid handle's slot and hands its container over; null for an invalid handle.
    T* Take(int32_t handle) {
        T* container = Get(handle);
        if (container) items[handle] = nullptr;
        return container;
    }
};

extern DsHandleTable<CDS_Map> DsMaps;
extern DsHandleTable<CDS_List> DsLists;
extern DsHandleTable<CDS_Stack> DsStacks;
extern DsHandleTable<CDS_Queue> DsQueues;
extern DsHandleTable<CDS_Priority> DsPriorities;
extern DsHandleTable<CDS_Grid> DsGrids;

// Reports an invalid handle given to a ds_* built-in (a script error, not fatal).
void DS_ReportMissing();

// Destroys the container of a valid handle and nulls its slot (the slot is nulled first, so
// marks that lead back to it find nothing); an invalid handle is reported.
template <class T>
void DS_Destroy(DsHandleTable<T>& table, int32_t handle) {
    T* container = table.Take(handle);
    if (!container) {
        DS_ReportMissing();
        return;
    }
    delete container;
}

// Whether the handle names a container of that kind (ds_exists); any other kind gives false.
bool DS_Exists(int32_t kind, int32_t handle);

// Destroys the container that a marked value names, when it still exists: the nested ownership
// of lists and maps. A container is destroyed at most once even when marks form a cycle, and a
// container that is itself being cleared is left alone.
void DS_DestroyMarked(const ScriptValue& value);

// Destroys every container and empties the tables (end of the process).
void DS_FreeAll();
