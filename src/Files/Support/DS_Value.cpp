/*
 * Compares, copies, moves and stores the values that script containers hold. Containers grow their
 * blocks through DsSlots_Reserve and empty slots through DsSlots_Release, and a value handed back
 * to a script loses its container marks on the way out. DS_Precision is shared by all comparisons,
 * so changing it affects every container that orders by them.
 */
#include "Files/Support/DS_Value.h"

#include <cmath>
#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Platform/MemoryManager.h"

double DS_Precision = 1e-08;

namespace {

// The memory manager's largest block.
constexpr int64_t kMaxSlots = 0x7FFFFFFF / int64_t(sizeof(ScriptValue));

}  // namespace

void DS_SetPrecision(double precision) { DS_Precision = std::fabs(precision); }

int DS_CompareValues(const ScriptValue& a, const ScriptValue& b) {
    if (a.kind == VALUE_REAL && b.kind == VALUE_REAL) {
        // Narrowing to float makes large neighbours equal: 16777217 and 16777216 both become
        // 16777216, so the result is 0.
        float difference = static_cast<float>(a.real) - static_cast<float>(b.real);
        if (DS_Precision > std::fabs(difference)) return 0;
        return difference < 0 ? -1 : 1;
    }
    if (a.kind == VALUE_STRING && b.kind == VALUE_STRING) {
        if (!a.str || !b.str) return 1;
        int order = std::strcmp(a.str, b.str);
        return order == 0 ? 0 : order < 0 ? -1 : 1;
    }
    return a.kind == VALUE_REAL ? -1 : 1;
}

void DsValue_CopyOut(ScriptValue& result, const ScriptValue& stored) {
    ScriptValue_Copy(result, stored);
    result.kind &= ~DS_VALUE_MARKS;
}

void DsValue_MoveOut(ScriptValue& result, ScriptValue& slot) {
    if (&result == &slot) return;
    ScriptValue_Free(result);
    // A plain copy of the record, so both briefly refer to the same payload; resetting the slot
    // below leaves a single owner.
    result = slot;
    result.kind &= ~DS_VALUE_MARKS;
    slot = ScriptValue{};
}

bool DsSlots_Reserve(ScriptValue*& values, int64_t capacity) {
    // Asking for nothing succeeds and leaves the block as it is, which may be null.
    if (capacity <= 0) return true;
    if (capacity > kMaxSlots) {
        DsSlots_ReportTooLarge();
        return false;
    }
    MemoryManager::ReallocInPlace(values, size_t(capacity) * sizeof(ScriptValue), __FILE__, __LINE__);
    return true;
}

void DsSlots_ReportTooLarge() { Code_ReportError("Data structure is too large.", false); }

void DsSlots_Release(ScriptValue* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue_Free(values[i]);
        values[i] = ScriptValue{};
    }
}
