/*
 * Creates and clones arrays and settles which slot owns one. Each change of owner draws a fresh
 * token and writes it to both the array and the slot, so the former owner never has to be found.
 */
#include "Files/Variable/ScriptArray.h"

#include "Files/Variable/ScriptValue.h"
#include "Platform/MemoryManager.h"

SArrayAccessError ArrayAccessError = {false, 0, 0, 0, 0};

namespace {

uint32_t g_lastOwnerToken = 0;

uint32_t NextOwnerToken() {
    // Zero means no owner, so the counter steps over it when it wraps from 4294967295.
    if (++g_lastOwnerToken == 0) ++g_lastOwnerToken;
    return g_lastOwnerToken;
}

}  // namespace

ScriptArray* ScriptArray_New(ScriptValue* owner) {
    auto* array = static_cast<ScriptArray*>(MEM_ALLOC(sizeof(ScriptArray), true));
    array->refCount = 1;
    // Only the slot's mark is set; the caller still has to put the array into the slot before
    // ScriptArray_IsOwner accepts it.
    ScriptArray_SetOwner(array, owner);
    return array;
}

ScriptArray* ScriptArray_Clone(const ScriptArray* array, ScriptValue* owner) {
    if (!array) return nullptr;
    ScriptArray* clone = ScriptArray_New(owner);
    clone->rowCount = array->rowCount;
    if (array->rowCount > 0)
        clone->rows = static_cast<ScriptArrayRow*>(MEM_ALLOC(sizeof(ScriptArrayRow) * array->rowCount, true));
    for (int32_t r = 0; r < array->rowCount; ++r) {
        const ScriptArrayRow& source = array->rows[r];
        if (source.length <= 0) continue;
        ScriptArrayRow& row = clone->rows[r];
        row.length = source.length;
        row.items = static_cast<ScriptValue*>(MEM_ALLOC(sizeof(ScriptValue) * source.length, true));
        for (int32_t c = 0; c < source.length; ++c) ScriptValue_Copy(row.items[c], source.items[c]);
    }
    return clone;
}

void ScriptArray_SetOwner(ScriptArray* array, ScriptValue* slot) {
    // If slot A holds mark 7 and slot B takes over with 8, A's 7 no longer matches.
    array->owner = NextOwnerToken();
    slot->ownerMark = array->owner;
}

bool ScriptArray_IsOwner(const ScriptArray* array, const ScriptValue* slot) {
    return array && array->owner != 0 && slot->Kind() == VALUE_ARRAY && slot->arr == array &&
           slot->ownerMark == array->owner;
}
