// The ds_map built-ins.
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Value.h"
#include "Files/Support/SecureMap.h"

namespace {

using Args = ScriptValue*;

// Rounds the handle and reports a bad one, so a null needs no further message from the callers.
CDS_Map* Map(const ScriptValue& arg) { return DsArg_Container(DsMaps, arg); }

// Separate from DsBuiltin_Create because a map can be given its number of buckets. The argument is
// optional, so argc must be tested before args[0] is read. The count is truncated: 64.9 asks for
// 64.
void F_DsMapCreate(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    int32_t buckets = argc >= 1 ? DsArg_Truncate(args[0]) : int32_t(CDS_Map::kDefaultBuckets);
    DsResult_Real(result, DsMaps.Add(new CDS_Map(buckets)));
}

void F_DsMapAdd(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The script sees whether Add took the pair, as 1 or 0; a bad handle leaves the result
    // untouched.
    if (CDS_Map* map = Map(args[0])) DsResult_Real(result, map->Add(args[1], args[2]) ? 1.0 : 0.0);
}

void F_DsMapSet(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Null means that the replaced value is not wanted; ds_map_set_post passes its result there.
    if (CDS_Map* map = Map(args[0])) map->Set(args[1], args[2], nullptr);
}

// The result is the value even when the handle names no map.
void F_DsMapSetPre(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_Copy(result, args[2]);
    if (CDS_Map* map = Map(args[0])) map->Set(args[1], args[2], nullptr);
}

void F_DsMapSetPost(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Map* map = Map(args[0])) map->Set(args[1], args[2], &result);
    // As in ds_list_set_post, the marks must go: with one set, kind is no longer VALUE_REAL, and a
    // script that used the result as a handle would have it read as INT32_MIN.
    result.kind &= ~DS_VALUE_MARKS;
}

// The value of the nested forms: a real naming an existing container of the table, marked;
// otherwise the message is reported and false returned.
template <class T>
bool Nested(const DsHandleTable<T>& table, const ScriptValue& arg, uint32_t mark, const char* message,
            ScriptValue& marked) {
    // An integer is refused even if its number is a valid handle, because only VALUE_REAL passes.
    // The handle is truncated, so 3.9 is checked as container 3.
    if (arg.kind != VALUE_REAL || !table.Get(DsArg_Truncate(arg))) {
        Code_ReportError(message, false);
        return false;
    }
    // A plain struct copy is enough, since the test above has shown that the value is a real and
    // has no text to duplicate.
    marked = arg;
    // The mark goes on the local copy, so the script's own argument keeps its plain kind.
    marked.kind |= mark;
    return true;
}

// Looks up the map first, so a bad map handle is reported without the value being checked as well.
// When either check fails nothing is added and the result stays as it was.
template <class T>
void AddNested(ScriptValue& result, Args args, const DsHandleTable<T>& table, uint32_t mark, const char* message) {
    CDS_Map* map = Map(args[0]);
    ScriptValue marked;
    if (map && Nested(table, args[2], mark, message, marked)) DsResult_Real(result, map->Add(args[1], marked) ? 1.0 : 0.0);
}

// Follows the same steps as AddNested but stores through Replace, whose answer becomes the 1 or 0.
template <class T>
void ReplaceNested(ScriptValue& result, Args args, const DsHandleTable<T>& table, uint32_t mark, const char* message) {
    CDS_Map* map = Map(args[0]);
    ScriptValue marked;
    if (map && Nested(table, args[2], mark, message, marked))
        DsResult_Real(result, map->Replace(args[1], marked) ? 1.0 : 0.0);
}

// Each message is shared by the add and the replace form of its kind.
constexpr const char* kInvalidList = "Invalid list index for value";
constexpr const char* kInvalidMap = "Invalid map index for value";

// Table, mark and message have to belong to the same kind: the table decides which handles are
// accepted, and the mark records on the stored value which kind it names.
void F_DsMapAddList(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    AddNested(result, args, DsLists, VALUE_FLAG_LIST, kInvalidList);
}

void F_DsMapAddMap(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    AddNested(result, args, DsMaps, VALUE_FLAG_MAP, kInvalidMap);
}

void F_DsMapReplace(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Stores the value as it is, without a mark or a check that it names a container; the two
    // forms below do both.
    if (CDS_Map* map = Map(args[0])) DsResult_Real(result, map->Replace(args[1], args[2]) ? 1.0 : 0.0);
}

void F_DsMapReplaceList(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ReplaceNested(result, args, DsLists, VALUE_FLAG_LIST, kInvalidList);
}

void F_DsMapReplaceMap(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ReplaceNested(result, args, DsMaps, VALUE_FLAG_MAP, kInvalidMap);
}

void F_DsMapDelete(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Map* map = Map(args[0])) map->Delete(args[1]);
}

void F_DsMapExists(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Gives a script the means to tell a missing key from a stored value, since ds_map_find_value
    // leaves its result alone when nothing is found.
    if (CDS_Map* map = Map(args[0])) DsResult_Real(result, map->Exists(args[1]) ? 1.0 : 0.0);
}

void F_DsMapFindValue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Map* map = Map(args[0]);
    // A bad handle and a missing key both end with no entry; only the bad handle is reported.
    if (MapEntry* entry = map ? map->Find(args[1]) : nullptr) DsValue_CopyOut(result, entry->value);
}

// Shared by the four built-ins that step through a map. It gives the key, not the value, and with
// no entry the result stays as it was.
void GiveKey(ScriptValue& result, const MapEntry* entry) {
    if (entry) DsValue_CopyOut(result, entry->key);
}

// The argument is a key, not a position, so the key that one call gives can be passed to the next
// to keep stepping backwards.
void F_DsMapFindPrevious(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Map* map = Map(args[0])) GiveKey(result, map->FindPrevious(args[1]));
}

// A walk over the whole map starts with ds_map_find_first and passes each key it gets to this
// built-in; ds_map_find_value then fetches the value for each key.
void F_DsMapFindNext(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Map* map = Map(args[0])) GiveKey(result, map->FindNext(args[1]));
}

void F_DsMapFindFirst(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Map* map = Map(args[0])) GiveKey(result, map->FindFirst());
}

void F_DsMapFindLast(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Map* map = Map(args[0])) GiveKey(result, map->FindLast());
}

void F_DsMapWrite(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Map* map = Map(args[0])) DsResult_Text(result, map->WriteText());
}

// The handle goes through the number check of the *_read built-ins and is then rounded.
void F_DsMapRead(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    int32_t truncated;
    const char* text;
    // This call is here for its checks and for the text; the handle it gives is not used. A handle
    // of 1.6 comes back as 1, but the lookup below rounds it and uses map 2.
    if (!DsArg_ReadArgs(args, truncated, text)) return;
    // ReadText gets the text alone, so there is no choice of legacy records as in DsBuiltin_Read.
    if (CDS_Map* map = Map(args[0])) map->ReadText(text);
}

// The secure built-ins report nothing: a wrong handle or name writes nothing, or loads -1.
void F_DsMapSecureSave(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The kind must be tested before str is read. The handle is passed on as a number, without
    // Map, which would report a bad one; a handle that is no number arrives as INT32_MIN.
    if (args[1].kind == VALUE_STRING) SecureMap_Save(DsArg_Round(args[0]), args[1].str);
}

void F_DsMapSecureLoad(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The result is set on every path, so a name that is no text gives -1 and not whatever the
    // result held before.
    DsResult_Real(result, args[0].kind == VALUE_STRING ? SecureMap_Load(args[0].str) : -1);
}

}  // namespace

// Each count has to cover the arguments its handler reads without asking argc. F_DsMapCreate is
// registered with 0 because its one argument is optional and guarded by argc.
void RegisterMapFunctions() {
    Function_Register("ds_map_create", F_DsMapCreate, 0);
    Function_Register("ds_map_destroy", (DsBuiltin_Destroy<CDS_Map, DsMaps>), 1);
    Function_Register("ds_map_clear", (DsBuiltin_Clear<CDS_Map, DsMaps>), 1);
    Function_Register("ds_map_copy", (DsBuiltin_Copy<CDS_Map, DsMaps>), 2);
    Function_Register("ds_map_size", (DsBuiltin_Size<CDS_Map, DsMaps>), 1);
    Function_Register("ds_map_empty", (DsBuiltin_Empty<CDS_Map, DsMaps>), 1);
    Function_Register("ds_map_add", F_DsMapAdd, 3);
    Function_Register("ds_map_set", F_DsMapSet, 3);
    Function_Register("ds_map_set_pre", F_DsMapSetPre, 3);
    Function_Register("ds_map_set_post", F_DsMapSetPost, 3);
    Function_Register("ds_map_add_list", F_DsMapAddList, 3);
    Function_Register("ds_map_add_map", F_DsMapAddMap, 3);
    Function_Register("ds_map_replace", F_DsMapReplace, 3);
    Function_Register("ds_map_replace_list", F_DsMapReplaceList, 3);
    Function_Register("ds_map_replace_map", F_DsMapReplaceMap, 3);
    Function_Register("ds_map_delete", F_DsMapDelete, 2);
    Function_Register("ds_map_exists", F_DsMapExists, 2);
    Function_Register("ds_map_find_value", F_DsMapFindValue, 2);
    Function_Register("ds_map_find_previous", F_DsMapFindPrevious, 2);
    Function_Register("ds_map_find_next", F_DsMapFindNext, 2);
    Function_Register("ds_map_find_first", F_DsMapFindFirst, 1);
    Function_Register("ds_map_find_last", F_DsMapFindLast, 1);
    Function_Register("ds_map_write", F_DsMapWrite, 1);
    Function_Register("ds_map_read", F_DsMapRead, 2);
    Function_Register("ds_map_secure_save", F_DsMapSecureSave, 2);
    Function_Register("ds_map_secure_load", F_DsMapSecureLoad, 1);
}
