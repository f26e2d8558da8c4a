#pragma once
// The ds_* built-ins: shared argument readers, and the registration of each container kind's
// group, which InitDSFunctions calls in the fixed order.
#include <cstdint>

#include "Files/Support/DS_Handles.h"
#include "Files/Variable/ScriptValue.h"

// A handle, position, coordinate or count argument: a real rounded to the nearest integer (ties
// to even) or truncated toward zero; an integer as it is. Any other kind names nothing
// (INT32_MIN).
int32_t DsArg_Round(const ScriptValue& arg);
int32_t DsArg_Truncate(const ScriptValue& arg);
// A real or integer argument as a real; any other kind reads as 0.
double DsArg_Real(const ScriptValue& arg);

// The container a handle names; an invalid handle is reported and gives null.
template <class T>
T* DsArg_Find(const DsHandleTable<T>& table, int32_t handle) {
    T* container = table.Get(handle);
    if (!container) DS_ReportMissing();
    return container;
}
template <class T>
T* DsArg_Container(const DsHandleTable<T>& table, const ScriptValue& arg) {
    return DsArg_Find(table, DsArg_Round(arg));
}

// A real result.
inline void DsResult_Real(ScriptValue& result, double number) {
    ScriptValue_Free(result);
    ScriptValue_SetReal(result, number);
}

// Registers the ds_* group.
void InitDSFunctions();

// A text result that takes over the block.
inline void DsResult_Text(ScriptValue& result, char* text) {
    ScriptValue_Free(result);
    ScriptValue_SetString(result, text);
}

// The handle and text of a *_read built-in: the handle truncated, the text as it is. A handle
// that is not a number or a text that is not a text is reported by the script engine's readers
// and gives false.
bool DsArg_ReadArgs(const ScriptValue* args, int32_t& handle, const char*& text);

// The built-ins every kind has alike, for the kind's table: create (a new empty container in a
// free slot; result the handle), destroy, clear, copy (destination, source), size and empty.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Create(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    DsResult_Real(result, Table.Add(new T()));
}
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Destroy(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    DS_Destroy(Table, DsArg_Round(args[0]));
}
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Clear(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    if (T* container = DsArg_Container(Table, args[0])) container->Clear();
}
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Copy(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    T* target = DsArg_Container(Table, args[0]);
    T* source = target ? DsArg_Container(Table, args[1]) : nullptr;
    if (source) target->CopyFrom(*source);
}
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Size(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    if (T* container = DsArg_Container(Table, args[0])) DsResult_Real(result, container->Size());
}
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Empty(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    if (T* container = DsArg_Container(Table, args[0])) DsResult_Real(result, container->Empty() ? 1.0 : 0.0);
}

// *_write: the text form. *_read (handle, text[, legacy]): replaces the contents when the text is
// a whole form of the kind; a third argument above 0 selects the legacy value records.
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Write(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    if (T* container = DsArg_Container(Table, args[0])) DsResult_Text(result, container->WriteText());
}
template <class T, DsHandleTable<T>& Table>
void DsBuiltin_Read(ScriptValue&, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    int32_t handle;
    const char* text;
    if (!DsArg_ReadArgs(args, handle, text)) return;
    if (T* container = DsArg_Find(Table, handle)) container->ReadText(text, argc > 2 && DsArg_Real(args[2]) > 0);
}

void RegisterStackFunctions();
void RegisterQueueFunctions();
void RegisterListFunctions();
void RegisterMapFunctions();
void RegisterPriorityFunctions();
void RegisterGridFunctions();

// Rebinds ds_grid_set and ds_grid_get: with checks off to forms that report nothing (and still
// never touch a cell outside the grid), with checks on back to the guarded forms.
void DsGrid_SetReleaseMode(bool checksOn);
