/*
 * Copies, releases, indexes and compares script values, giving each slot its own text while arrays
 * are shared by reference count. A copy first takes the source, then releases the target and moves
 * the taken value in, so source and target may overlap. Element writes enter through
 * ScriptValue_Assign, which first makes sure the slot holds an array it may change, and then
 * ScriptValue_SetArrayElement grows and stores. The array's owner decides who may change a shared
 * array in place: any other slot gets a clone first unless it is the sole holder.
 */
#include "Files/Variable/ScriptValue.h"

#include <cmath>
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Error.h"
#include "Files/Variable/ScriptArray.h"
#include "Platform/MemoryManager.h"

double MathEpsilon = 1e-05;

namespace {

// A copy of the source in a slot of its own: the text duplicated, the array shared.
ScriptValue TakeCopy(const ScriptValue& source) {
    // Zeroed at the start, so a kind without payload copies as zero bits and the copy never
    // carries an owner mark.
    ScriptValue copy{};
    copy.kind = source.kind;
    switch (source.Kind()) {
        case VALUE_REAL:
        case VALUE_INT64: copy.v64 = source.v64; break;
        case VALUE_STRING: copy.str = String_Duplicate(source.str); break;
        case VALUE_ARRAY:
            copy.arr = source.arr;
            if (copy.arr) ++copy.arr->refCount;
            break;
        case VALUE_INT32: copy.v32 = source.v32; break;
        case VALUE_PTR: copy.ptr = source.ptr; break;
        default: break;
    }
    return copy;
}

// Puts a value that has no other holder into the slot, which must hold nothing.
void MoveInto(ScriptValue& slot, const ScriptValue& value) {
    // Copies all 8 payload bytes whichever union member is in use. The taken text or array
    // reference passes to the slot, so the caller must not free the value afterwards.
    slot.v64 = value.v64;
    slot.kind = value.kind;
    slot.ownerMark = 0;
}

void SplitIndex(int32_t index, int32_t& row, int32_t& column) {
    // Division truncates toward zero, so a small negative index shows only in the column: with a
    // stride above 1, index -1 gives row 0 and column -1. Callers therefore have to test both
    // parts.
    row = index / ARRAY_ROW_STRIDE;
    column = index - row * ARRAY_ROW_STRIDE;
}

// Makes the block hold at least the bytes, doubling it when it must grow, so that filling an
// array element by element copies each element a bounded number of times. What is added reads
// as zero (empty rows, real 0 elements).
template <class T>
void GrowBlock(T*& block, size_t bytes) {
    size_t size = block ? MemoryManager::GetSize(block) : 0;
    if (size >= bytes) return;
    // A block of 64 bytes asked for 80 grows to 128, while one asked for 200 grows to 200 at once.
    // The block may move, so references into it must be taken after this call.
    MemoryManager::ReallocInPlace(block, bytes > 2 * size ? bytes : 2 * size, __FILE__, __LINE__);
}

// A null array counts as having no rows, and a row outside the array is recorded with length -1
// because it has none.
void RecordAccessError(const ScriptArray* array, int32_t row, int32_t column) {
    int32_t rowCount = array ? array->rowCount : 0;
    ArrayAccessError = {true, row, column, rowCount,
                        row >= 0 && row < rowCount ? array->rows[row].length : -1};
}

void ReleaseArray(ScriptArray* array) {
    for (int32_t r = 0; r < array->rowCount; ++r) {
        ScriptArrayRow& row = array->rows[r];
        // A nested array loses just the reference this element held, and is released in turn only
        // when that was the last one.
        for (int32_t c = 0; c < row.length; ++c) ScriptValue_Free(row.items[c]);
        MemoryManager::Free(row.items);
    }
    MemoryManager::Free(array->rows);
    MemoryManager::Free(array);
}

}  // namespace

void ScriptValue_FreeOwned(ScriptValue& value) {
    if (value.Kind() == VALUE_STRING) {
        MemoryManager::Free(value.str);
    } else if (ScriptArray* array = value.arr) {
        --array->refCount;
        // When the owning slot lets go while others still hold the array, the owner is cleared, so
        // that a later access can name a new one. This has to happen before the array may be
        // freed.
        if (ScriptArray_IsOwner(array, &value)) array->owner = 0;
        if (array->refCount <= 0) ReleaseArray(array);
    }
    value.v64 = 0;
    value.kind = VALUE_UNDEFINED;
    value.ownerMark = 0;
}

void ScriptValue_Copy(ScriptValue& target, const ScriptValue& source) {
    if (&target == &source) return;
    // The common case of game code: a real or int64 over a slot that owns nothing.
    uint32_t kind = source.Kind(), held = target.Kind();
    if ((kind == VALUE_REAL || kind == VALUE_INT64) && held != VALUE_STRING && held != VALUE_ARRAY) {
        MoveInto(target, source);
        return;
    }
    // Taking the copy raises an array's count or duplicates the text before anything is released.
    // If the target held the last reference to an array containing the source, freeing first would
    // destroy the source.
    ScriptValue copy = TakeCopy(source);
    ScriptValue_Free(target);
    MoveInto(target, copy);
}

void ScriptValue_DeepCopy(ScriptValue& target, const ScriptValue& source) {
    if (source.Kind() != VALUE_ARRAY) {
        MoveInto(target, TakeCopy(source));
        return;
    }
    target.kind = source.kind;
    target.arr = ScriptArray_Clone(source.arr, &target);
}

bool ScriptValue_GetArrayElement(ScriptValue& result, ScriptValue& value, int32_t index) {
    if (value.Kind() != VALUE_ARRAY) {
        if (index != ARRAY_NO_INDEX) Code_RuntimeError("trying to index variable that is not an array");
        ScriptValue_Copy(result, value);
        return true;
    }
    ScriptArray* array = value.arr;
    // Being the owner matters later: ScriptValue_Assign then writes elements through this slot in
    // place, even while other slots share the array.
    if (array && array->owner == 0) ScriptArray_SetOwner(array, &value);
    if (index == ARRAY_NO_INDEX) {
        ScriptValue_Copy(result, value);
        return true;
    }
    int32_t row, column;
    SplitIndex(index, row, column);
    // The negative tests are needed on both parts, and a null array is treated like an index out
    // of range.
    if (array && row >= 0 && row < array->rowCount && column >= 0 && column < array->rows[row].length) {
        ScriptValue_Copy(result, array->rows[row].items[column]);
        return true;
    }
    RecordAccessError(array, row, column);
    ScriptValue_SetReal(result, 0.0);
    return false;
}

// Expects a non-null array that this slot may change, since it neither checks nor clones;
// ScriptValue_Assign arranges both before calling.
void ScriptValue_SetArrayElement(ScriptValue& arrayValue, const ScriptValue& source, int32_t index) {
    ScriptArray* array = arrayValue.arr;
    int32_t row, column;
    SplitIndex(index, row, column);
    // Taken before any growth: the source may be an element of this very array.
    ScriptValue copy = TakeCopy(source);
    if (row >= array->rowCount) {
        GrowBlock(array->rows, sizeof(ScriptArrayRow) * (size_t(row) + 1));
        array->rowCount = row + 1;
    }
    if (row < 0 || column < 0) {
        RecordAccessError(array, row, column);
        // The copy may own a duplicated text or an array reference, which would leak if the
        // refused write just returned.
        ScriptValue_Free(copy);
        return;
    }
    // Taken only after the rows have grown, because growth can move the row table.
    ScriptArrayRow& target = array->rows[row];
    if (column >= target.length) {
        // Skipped columns become real 0, whose kind and payload are all zero bits: writing column
        // 5 of a row of length 2 makes the length 6 and leaves columns 2 to 4 as 0.
        GrowBlock(target.items, sizeof(ScriptValue) * (size_t(column) + 1));
        target.length = column + 1;
    }
    ScriptValue_Free(target.items[column]);
    MoveInto(target.items[column], copy);
}

void ScriptValue_Assign(ScriptValue& target, ScriptValue& source, int32_t index) {
    if (&target == &source && index == ARRAY_NO_INDEX) return;
    if (target.Kind() != VALUE_ARRAY) {
        if (index == ARRAY_NO_INDEX) {
            ScriptValue_Copy(target, source);
            return;
        }
        ScriptValue_Free(target);
        target.kind = VALUE_ARRAY;
        target.arr = ScriptArray_New(&target);
    } else if (index == ARRAY_NO_INDEX) {
        // The source is made owner before it is shared. After b = a, the count is 2 and a is the
        // owner, so a later b[0] = 1 clones the array for b and leaves a's elements unchanged.
        if (source.Kind() == VALUE_ARRAY && source.arr && source.arr->owner == 0)
            ScriptArray_SetOwner(source.arr, &source);
        ScriptValue_Copy(target, source);
        return;
    } else if (!target.arr) {
        target.arr = ScriptArray_New(&target);
    } else if (!ScriptArray_IsOwner(target.arr, &target) && target.arr->refCount != 1) {
        ScriptArray* shared = target.arr;
        target.arr = ScriptArray_Clone(shared, &target);
        // A plain decrement is enough: the count was not 1, so another holder keeps the shared
        // array alive.
        --shared->refCount;
    }
    if (target.arr->owner == 0) ScriptArray_SetOwner(target.arr, &source);
    ScriptValue_SetArrayElement(target, source, index);
}

bool ScriptValue_Equals(const ScriptValue& a, const ScriptValue& b) {
    // Flag bits are ignored but kinds are not converted, so an int32 1 and a real 1 are unequal.
    if (a.Kind() != b.Kind()) return false;
    switch (a.Kind()) {
        // With the initial epsilon, 1.0 equals 1.000005 but not 1.0001. NaN equals nothing, and an
        // infinity does not equal itself because the difference is NaN.
        case VALUE_REAL: return std::fabs(a.real - b.real) < MathEpsilon;
        case VALUE_STRING:
            // Also covers two null texts; a null text and an empty one are different.
            if (a.str == b.str) return true;
            return a.str && b.str && std::strcmp(a.str, b.str) == 0;
        case VALUE_INT64: return a.v64 == b.v64;
        case VALUE_INT32: return a.v32 == b.v32;
        case VALUE_PTR: return a.ptr == b.ptr;
        case VALUE_UNDEFINED: return true;
        default: return false;
    }
}
