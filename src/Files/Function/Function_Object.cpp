// The object built-ins: queries and changes of an object's instance defaults and parent, new and
// deleted objects, and the event rows kept for old games.
#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Value.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"

namespace {

using Args = ScriptValue*;

// Null when the index names no object, so each caller has to test it before use.
CObject* ObjectArg(const ScriptValue& value) { return Object_FindByIndex(Value_Rounded(value)); }
// 0.5 already counts as set, while 0.4 and negative numbers do not.
bool Flag(const ScriptValue& value) { return Value_Number(value) >= 0.5; }

// The object's value, or -1 when it does not exist.
template <typename Read>
void Get(ScriptValue& result, const ScriptValue& index, Read read) {
    // The reader runs only on an existing object. An answer of -1 can also be a stored value:
    // object_get_parent gives it for an object without a parent, and only object_exists tells the
    // two cases apart.
    const CObject* object = ObjectArg(index);
    ScriptValue_SetReal(result, object ? double(read(*object)) : -1.0);
}

// Applies the change; nothing, silently, for an object that does not exist.
template <typename Change>
void Edit(const ScriptValue& index, Change change) {
    if (CObject* object = ObjectArg(index)) change(*object);
}

// The bit is a template argument, so one body serves solid, visible and persistent. The script
// sees 1, 0, or -1 for a missing object.
template <uint32_t Bit>
void F_GetFlag(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CObject& o) { return (o.flags & Bit) ? 1 : 0; });
}

// Only the chosen bit changes. With flags at 5, clearing bit 4 leaves 1 and setting bit 2 gives 7.
template <uint32_t Bit>
void F_SetFlag(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    bool on = Flag(a[1]);
    Edit(a[0], [on](CObject& o) { o.flags = on ? (o.flags | Bit) : (o.flags & ~Bit); });
}

template <int32_t CObject::*Field>
void F_GetInt(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CObject& o) { return o.*Field; });
}

// Fits only fields that can be written on their own. The parent has its own setter, because it
// needs a cycle check and a rebuild of the lists.
template <int32_t CObject::*Field>
void F_SetInt(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t value = Value_Rounded(a[1]);
    Edit(a[0], [value](CObject& o) { o.*Field = value; });
}

void F_ObjectExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, Object_Exists(Value_Rounded(a[0])) ? 1 : 0);
}

void F_ObjectGetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The old contents of the result are released first, since setting the string replaces them.
    ScriptValue_Free(r);
    ScriptValue_SetString(r, String_Duplicate(Object_GetName(Value_Rounded(a[0]))));
}

// Physics is a separate field and not a bit of flags, so F_GetFlag cannot serve it.
void F_ObjectGetPhysics(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CObject& o) { return o.uses_physics ? 1 : 0; });
}

// The walk starts at the parent, so an object is not its own ancestor. With 5 under 3 and 3 under
// 1, asking (5, 1) gives 1 at the second step and (5, 5) gives 0.
void F_ObjectIsAncestor(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    const CObject* object = ObjectArg(a[0]);
    int32_t other = Value_Rounded(a[1]);
    if (!object) {
        ScriptValue_SetReal(r, -1);
        return;
    }
    // Ends at the first parent index that names no object. It relies on the parent relation having
    // no cycle, which F_ObjectSetParent keeps by refusing such a link.
    for (const CObject* parent = Object_FindByIndex(object->parent_index); parent;
         parent = Object_FindByIndex(parent->parent_index)) {
        if (parent->index == other) {
            ScriptValue_SetReal(r, 1);
            return;
        }
    }
    ScriptValue_SetReal(r, 0);
}

void F_ObjectSetParent(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CObject* object = ObjectArg(a[0]);
    if (!object) return;
    int32_t parent = Value_Rounded(a[1]);
    // Any negative number means no parent and is stored as -1. Removing a link cannot close a
    // cycle, so the checks below are skipped.
    if (parent < 0) {
        object->SetParent(-1);
        ObjectLists_Build();
        return;
    }
    const CObject* candidate = Object_FindByIndex(parent);
    if (!candidate) {
        Code_ReportError("Setting a non-existing parent.", false);
        return;
    }
    // The first test catches an object set as its own parent, the second longer loops. If 3 is
    // under 5, giving 5 the parent 3 is refused, because 3 already has 5 as an ancestor.
    if (candidate == object || candidate->HasAncestor(object->index)) {
        Code_ReportError("Creating a cycle in the parent relation.", false);
        return;
    }
    object->SetParent(parent);
    // The lists are built after the new link is stored, so that they are made from the changed
    // relation. The refused cases above return without a rebuild.
    ObjectLists_Build();
}

void F_ObjectAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(r, Object_Add()); }

void F_ObjectDelete(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Value_Rounded(a[0]);
    // A missing object is reported and leaves the result as the caller set it; otherwise the
    // answer is 1 or 0 from Object_Delete.
    if (!Object_Exists(index)) {
        Code_ReportError("Trying to delete non-existing object.", false);
        return;
    }
    ScriptValue_SetReal(r, Object_Delete(index) ? 1 : 0);
}

// The event itself stays: only the per-event lists are built again.
void F_ObjectEventClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const CObject* object = ObjectArg(a[0]);
    // An unknown object, or one for which GetEvent finds nothing, skips the rebuild.
    if (object && object->GetEvent(Value_Rounded(a[1]), Value_Rounded(a[2]))) ObjectLists_Build();
}

void F_ObjectEventAdd(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    DebugConsole->Output("object_event_add :: deprecated function\n");
}

}  // namespace

// The bodies read a[i] without looking at the argument count, so each count here must cover the
// highest argument its body reads.
void InitObjectFunctions() {
    Function_Register("object_name", F_ObjectGetName, 1);
    Function_Register("object_exists", F_ObjectExists, 1);
    Function_Register("object_get_name", F_ObjectGetName, 1);
    Function_Register("object_get_sprite", F_GetInt<&CObject::sprite_index>, 1);
    Function_Register("object_get_solid", F_GetFlag<kObjectSolid>, 1);
    Function_Register("object_get_visible", F_GetFlag<kObjectVisible>, 1);
    Function_Register("object_get_depth", F_GetInt<&CObject::depth>, 1);
    Function_Register("object_get_persistent", F_GetFlag<kObjectPersistent>, 1);
    Function_Register("object_get_mask", F_GetInt<&CObject::mask_index>, 1);
    Function_Register("object_get_parent", F_GetInt<&CObject::parent_index>, 1);
    Function_Register("object_get_physics", F_ObjectGetPhysics, 1);
    Function_Register("object_is_ancestor", F_ObjectIsAncestor, 2);
    Function_Register("object_set_sprite", F_SetInt<&CObject::sprite_index>, 2);
    Function_Register("object_set_solid", F_SetFlag<kObjectSolid>, 2);
    Function_Register("object_set_visible", F_SetFlag<kObjectVisible>, 2);
    Function_Register("object_set_depth", F_SetInt<&CObject::depth>, 2);
    Function_Register("object_set_persistent", F_SetFlag<kObjectPersistent>, 2);
    Function_Register("object_set_mask", F_SetInt<&CObject::mask_index>, 2);
    Function_Register("object_set_parent", F_ObjectSetParent, 2);
    Function_Register("object_add", F_ObjectAdd, 0);
    Function_Register("object_delete", F_ObjectDelete, 1);
    Function_Register("object_event_clear", F_ObjectEventClear, 3);
    Function_Register("object_event_add", F_ObjectEventAdd, 4);
}
