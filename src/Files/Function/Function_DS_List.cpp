// The ds_list built-ins.
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Value.h"

namespace {

using Args = ScriptValue*;

// Rounds the handle and reports a bad one, so callers only test for null.
CDS_List* List(const ScriptValue& arg) { return DsArg_Container(DsLists, arg); }

// Takes any number of values and is registered with -1, so it has to check argc itself before
// touching args[0]. A call with no value to add is reported like a missing list.
void F_DsListAdd(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc < 2) {
        DS_ReportMissing();
        return;
    }
    CDS_List* list = List(args[0]);
    if (!list) return;
    // Values are added in argument order: a handle followed by 5, 6 and 7 has argc 4, and i runs
    // from 1 to 3.
    for (int32_t i = 1; i < argc; ++i) list->Add(args[i]);
}

// The position is rounded, so 1.5 means 2; one that is no number reaches Insert as INT32_MIN.
void F_DsListInsert(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_List* list = List(args[0])) list->Insert(DsArg_Round(args[1]), args[2]);
}

void F_DsListReplace(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_List* list = List(args[0])) list->Replace(DsArg_Round(args[1]), args[2]);
}

void F_DsListDelete(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_List* list = List(args[0])) list->Delete(DsArg_Round(args[1]));
}

// The handle is truncated here.
void F_DsListFindIndex(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // A handle of 2.7 names list 2 here, but list 3 in the built-ins that go through List.
    if (CDS_List* list = DsArg_Find(DsLists, DsArg_Truncate(args[0]))) DsResult_Real(result, list->FindIndex(args[1]));
}

void F_DsListFindValue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_List* list = List(args[0]);
    // Without a list or a slot the result is left as it was.
    if (ScriptValue* slot = list ? list->Get(DsArg_Round(args[1])) : nullptr) DsValue_CopyOut(result, *slot);
}

// Sets the mark on the slot inside the list, so it lasts after the call, and then copies the value
// out. The mark is OR-ed in, which leaves the number and the other bits of kind alone.
void Mark(ScriptValue& result, Args args, uint32_t mark) {
    CDS_List* list = List(args[0]);
    ScriptValue* slot = list ? list->Get(DsArg_Round(args[1])) : nullptr;
    if (!slot) return;
    slot->kind |= mark;
    DsValue_CopyOut(result, *slot);
}

void F_DsListMarkAsList(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    Mark(result, args, VALUE_FLAG_LIST);
}

void F_DsListMarkAsMap(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    Mark(result, args, VALUE_FLAG_MAP);
}

void F_DsListSort(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Here 0.5 already counts as true. An argument that is no number reads as 0 and so as false.
    if (CDS_List* list = List(args[0])) list->Sort(DsArg_Real(args[1]) >= 0.5);
}

void F_DsListShuffle(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_List* list = List(args[0])) list->Shuffle();
}

void F_DsListSet(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The null says that the old value is not wanted; ds_list_set_post passes its result there.
    if (CDS_List* list = List(args[0])) list->SetAt(DsArg_Round(args[1]), args[2], nullptr);
}

void F_DsListSetPost(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_List* list = List(args[0])) list->SetAt(DsArg_Round(args[1]), args[2], &result);
    // A mark left on the result would make its kind differ from VALUE_REAL, and DsArg_Round would
    // then read a nested handle as INT32_MIN. The line also runs after a bad handle, where it
    // leaves an unmarked result unchanged.
    result.kind &= ~DS_VALUE_MARKS;
}

// Gives back the value just passed in. A bad handle returns before the copy, unlike
// ds_map_set_pre, which copies first.
void F_DsListSetPre(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_List* list = List(args[0]);
    if (!list) return;
    list->SetAt(DsArg_Round(args[1]), args[2], nullptr);
    ScriptValue_Copy(result, args[2]);
}

}  // namespace

// The count of -1 belongs to ds_list_add, the one handler here that checks argc itself.
void RegisterListFunctions() {
    Function_Register("ds_list_create", (DsBuiltin_Create<CDS_List, DsLists>), 0);
    Function_Register("ds_list_destroy", (DsBuiltin_Destroy<CDS_List, DsLists>), 1);
    Function_Register("ds_list_clear", (DsBuiltin_Clear<CDS_List, DsLists>), 1);
    Function_Register("ds_list_copy", (DsBuiltin_Copy<CDS_List, DsLists>), 2);
    Function_Register("ds_list_size", (DsBuiltin_Size<CDS_List, DsLists>), 1);
    Function_Register("ds_list_empty", (DsBuiltin_Empty<CDS_List, DsLists>), 1);
    Function_Register("ds_list_add", F_DsListAdd, -1);
    Function_Register("ds_list_insert", F_DsListInsert, 3);
    Function_Register("ds_list_replace", F_DsListReplace, 3);
    Function_Register("ds_list_delete", F_DsListDelete, 2);
    Function_Register("ds_list_find_index", F_DsListFindIndex, 2);
    Function_Register("ds_list_find_value", F_DsListFindValue, 2);
    Function_Register("ds_list_mark_as_list", F_DsListMarkAsList, 2);
    Function_Register("ds_list_mark_as_map", F_DsListMarkAsMap, 2);
    Function_Register("ds_list_sort", F_DsListSort, 2);
    Function_Register("ds_list_shuffle", F_DsListShuffle, 1);
    Function_Register("ds_list_write", (DsBuiltin_Write<CDS_List, DsLists>), 1);
    Function_Register("ds_list_read", (DsBuiltin_Read<CDS_List, DsLists>), 2);
    Function_Register("ds_list_set", F_DsListSet, 3);
    Function_Register("ds_list_set_post", F_DsListSetPost, 3);
    Function_Register("ds_list_set_pre", F_DsListSetPre, 3);
}
