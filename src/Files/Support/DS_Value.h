#pragma once
// How the script containers hold values: their own copies, the slot storage every kind grows
// through, the order their searches, sorts and priorities use, and the marks that say a value
// names a nested list or map.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

constexpr uint32_t DS_VALUE_MARKS = VALUE_FLAG_LIST | VALUE_FLAG_MAP;

// The tolerance of DS_CompareValues (ds_set_precision), initially 1e-08.
extern double DS_Precision;
// Stores the absolute value.
void DS_SetPrecision(double precision);

// -1, 0 or 1. Two reals compare in single precision within DS_Precision; two texts by their
// bytes (a missing text is greater); a real comes before anything else; two values of any other
// kinds never compare equal. Kind words are compared whole, so a marked value is neither a real
// nor a text here.
int DS_CompareValues(const ScriptValue& a, const ScriptValue& b);

// Result <- a copy of the stored value with its marks cleared (what scripts read back).
void DsValue_CopyOut(ScriptValue& result, const ScriptValue& stored);
// Result <- the stored value itself, marks cleared; the slot is left holding real 0.
void DsValue_MoveOut(ScriptValue& result, ScriptValue& slot);

// Grows a block of value slots to hold at least capacity slots; what is added reads as real 0.
// A block that would be too large to allocate is refused with a run-time error (not fatal) and
// left as it is: the caller then changes nothing.
bool DsSlots_Reserve(ScriptValue*& values, int64_t capacity);
// The run-time error of a container too large to hold.
void DsSlots_ReportTooLarge();
// Releases count slots and leaves them real 0.
void DsSlots_Release(ScriptValue* values, int32_t count);
