#pragma once
// Reference-counted two-dimensional arrays behind array values. Rows are independent, each with
// its own length. An array records the slot that owns it: the owner writes elements in place
// even while the array is shared, every other holder copies on write.
//
// Ownership is a mark, not an address: the array keeps a token and the owning slot keeps the
// same token in its ownerMark word. A slot therefore stays the owner when its bytes are moved
// (a value stack that grows), and a slot that merely shares the array never matches.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

struct ScriptArrayRow {
    int32_t length;
    ScriptValue* items;  // may be null when length is 0
};

struct ScriptArray {
    int32_t refCount;      // number of values that hold the array
    ScriptArrayRow* rows;  // may be null when rowCount is 0
    uint32_t owner;        // token of the owning slot, 0 when there is none
    int32_t rowCount;
};

// One index addresses an element: row = index / 32000, column = the rest (truncating).
constexpr int32_t ARRAY_ROW_STRIDE = 32000;
// The index that stands for the whole value.
constexpr int32_t ARRAY_NO_INDEX = INT32_MIN;
// Arrays held inside arrays deeper than this are not followed by the text forms and the saved
// form: only a cycle (an array holding itself) or a damaged saved game gets there.
constexpr int ARRAY_MAX_NESTING = 64;

// The last failed element access, cleared by the variable lists before every access.
struct SArrayAccessError {
    bool failed;
    int32_t row;
    int32_t column;
    int32_t rowCount;   // of the array, 0 when there is none
    int32_t rowLength;  // of the addressed row, -1 when that row does not exist
};
extern SArrayAccessError ArrayAccessError;

// New empty array, reference count 1, owned by the slot.
ScriptArray* ScriptArray_New(ScriptValue* owner);
// New array with copies of the rows (strings duplicated, nested arrays shared), owned by the
// slot; null for a null array. The source's reference count is left alone.
ScriptArray* ScriptArray_Clone(const ScriptArray* array, ScriptValue* owner);

// Makes the slot the owner of the array.
void ScriptArray_SetOwner(ScriptArray* array, ScriptValue* slot);
// Whether the slot holds the array as its owner.
bool ScriptArray_IsOwner(const ScriptArray* array, const ScriptValue* slot);
