// The ds_priority built-ins.
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Support/DS_Priority.h"
#include "Files/Support/DS_Value.h"

namespace {

using Args = ScriptValue*;

// Looks up the handle argument in DsPriorities. The result can be null, so the functions below
// test it before they touch the queue; when it is null they leave their result as it was on entry.
CDS_Priority* Priority(const ScriptValue& arg) { return DsArg_Container(DsPriorities, arg); }

// Reads args[1] and args[2] without looking at the argument count, so the count of 3 given at
// registration has to cover them.
void F_DsPriorityAdd(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Priority* queue = Priority(args[0])) queue->Add(args[1], args[2]);
}

void F_DsPriorityChangePriority(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Priority* queue = Priority(args[0])) queue->ChangePriority(args[1], args[2]);
}

// A null pointer stands both for a missing queue and for a value FindPriority has no answer for;
// in either case nothing is written to the result.
void F_DsPriorityFindPriority(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Priority* queue = Priority(args[0]);
    if (ScriptValue* priority = queue ? queue->FindPriority(args[1]) : nullptr) DsValue_CopyOut(result, *priority);
}

void F_DsPriorityDeleteValue(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Priority* queue = Priority(args[0])) queue->DeleteValue(args[1]);
}

// DeleteMin is handed the result to fill in itself, so there is no copy step here as there is in
// F_DsPriorityFindMin.
void F_DsPriorityDeleteMin(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Priority* queue = Priority(args[0])) queue->DeleteMin(result);
}

// Leaves the removing to F_DsPriorityDeleteMin: what FindMin points to is only copied out, and a
// null pointer leaves the result unwritten.
void F_DsPriorityFindMin(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Priority* queue = Priority(args[0]);
    if (ScriptValue* value = queue ? queue->FindMin() : nullptr) DsValue_CopyOut(result, *value);
}

void F_DsPriorityDeleteMax(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Priority* queue = Priority(args[0])) queue->DeleteMax(result);
}

void F_DsPriorityFindMax(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Priority* queue = Priority(args[0]);
    if (ScriptValue* value = queue ? queue->FindMax() : nullptr) DsValue_CopyOut(result, *value);
}

}  // namespace

// The last number is the argument count and must be at least one more than the highest args index
// the function reads, for example 3 where args[2] is used. The parentheses keep the comma between
// the template arguments inside one argument even if Function_Register is a macro.
void RegisterPriorityFunctions() {
    Function_Register("ds_priority_create", (DsBuiltin_Create<CDS_Priority, DsPriorities>), 0);
    Function_Register("ds_priority_destroy", (DsBuiltin_Destroy<CDS_Priority, DsPriorities>), 1);
    Function_Register("ds_priority_clear", (DsBuiltin_Clear<CDS_Priority, DsPriorities>), 1);
    Function_Register("ds_priority_copy", (DsBuiltin_Copy<CDS_Priority, DsPriorities>), 2);
    Function_Register("ds_priority_size", (DsBuiltin_Size<CDS_Priority, DsPriorities>), 1);
    Function_Register("ds_priority_empty", (DsBuiltin_Empty<CDS_Priority, DsPriorities>), 1);
    Function_Register("ds_priority_add", F_DsPriorityAdd, 3);
    Function_Register("ds_priority_change_priority", F_DsPriorityChangePriority, 3);
    Function_Register("ds_priority_find_priority", F_DsPriorityFindPriority, 2);
    Function_Register("ds_priority_delete_value", F_DsPriorityDeleteValue, 2);
    Function_Register("ds_priority_delete_min", F_DsPriorityDeleteMin, 1);
    Function_Register("ds_priority_find_min", F_DsPriorityFindMin, 1);
    Function_Register("ds_priority_delete_max", F_DsPriorityDeleteMax, 1);
    Function_Register("ds_priority_find_max", F_DsPriorityFindMax, 1);
    Function_Register("ds_priority_write", (DsBuiltin_Write<CDS_Priority, DsPriorities>), 1);
    Function_Register("ds_priority_read", (DsBuiltin_Read<CDS_Priority, DsPriorities>), 2);
}
