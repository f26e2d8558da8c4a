/*
 * Keeps the objects in a hash table by index and carries them from the game file to run time.
 * Object_Load reads the entries, rejects looping parent chains and then turns parent indices into
 * pointers; Object_Prepare compiles the events and links again. Object_Add and Object_Delete
 * change the table later, and both advance Object_ChainVersion so that remembered event lookups
 * can be recognised as stale. Loops over indices must expect null from Object_FindByIndex, since a
 * slot below Object_NextIndex can be empty.
 */
#include "Files/Object/Object_Main.h"

#include <cstdio>
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/GameHeader.h"

int32_t Object_NextIndex;
uint8_t Object_SpriteMark;
uint32_t Object_ChainVersion;

namespace {

Hash<CObject>* g_table;  // made on first use, released by Object_FreeAll

}  // namespace

Hash<CObject>& Object_Table() {
    if (!g_table) g_table = new Hash<CObject>(512);
    return *g_table;
}

void Object_InitTable() {
    Object_Table().Clear(DisposeMode::DeleteObject);
    Object_NextIndex = 0;
}

namespace {

// False when following the parents from object comes back to it.
bool ChainEnds(const CObject* object) {
    int steps = 0;
    for (const CObject* walk = Object_FindByIndex(object->parent_index); walk;
         walk = Object_FindByIndex(walk->parent_index)) {
        // The step limit catches a loop that object leads into without being part of it. With
        // three objects and the parents 0 to 1, 1 to 2 and 2 to 1, the walk from 0 never meets 0
        // again but fails at its fourth step.
        if (walk == object || ++steps > Object_Table().Count()) return false;
    }
    return true;
}

}  // namespace

bool Object_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int count = 0;
    const uint8_t* entries = image.Table(GameChunk{ChunkTag("OBJT"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                                         "the object table runs past its chunk");
    if (!entries) return false;
    // Counts the empty slots too, so an object added later cannot take an index the file left
    // blank.
    Object_NextIndex = count;
    for (int i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(entries + 4 * i);
        // A zero offset marks an index without an object.
        if (entry == 0) continue;
        auto* object = new CObject(i);
        uint32_t nameOffset;
        const char* name = nullptr;
        bool ok = object->LoadFromChunk(image, entry, g_GameHeader.formatVersion) &&
                  image.Word(entry, &nameOffset, "an object entry lies outside the file");
        if (ok) {
            name = image.Text(nameOffset, "an object's name lies outside the file");
            // A missing name is accepted only when its offset is zero; any other offset must lead
            // to text.
            ok = name || nameOffset == 0;
        }
        if (!ok) {
            // The object is not in the table yet, so it must be deleted here. Those inserted
            // earlier stay in the table.
            delete object;
            return false;
        }
        object->SetName(name);
        Object_Table().Insert(uint32_t(i), object);
    }
    // The chains can be checked only now, because a parent may have a higher index than its child.
    for (auto it = Object_Table().Begin(); !it.AtEnd(); it.Next()) {
        if (!ChainEnds(it.Value())) {
            image.Damage(image.OffsetOf(payload), "an object's parent chain comes back to itself");
            return false;
        }
    }
    Object_LinkParents();
    return true;
}

// Writes the pointer only when the index names an object; otherwise parent keeps the value it had.
void Object_LinkParents() {
    for (auto it = Object_Table().Begin(); !it.AtEnd(); it.Next()) {
        CObject* object = it.Value();
        if (object->parent_index >= 0 && object->parent_index <= 99999) {
            if (CObject* parent = Object_FindByIndex(object->parent_index)) object->parent = parent;
        }
    }
}

bool Object_Prepare() {
    DebugConsole->Output("Preparing %d objects:\n", Object_NextIndex);
    for (auto it = Object_Table().Begin(); !it.AtEnd(); it.Next()) {
        CObject* object = it.Value();
        DebugConsole->Output("\tObjects %d: %s\n", object->index, object->name ? object->name : "");
        // Set before compiling, so that Event_Object names the object whose events are being
        // compiled.
        Event_Object = object->index;
        if (!object->CompileEvents()) return false;
    }
    Object_LinkParents();
    return true;
}

bool Object_Exists(int32_t index) { return Object_FindByIndex(index) != nullptr; }

// A negative index turns into a large key, -1 into 0xFFFFFFFF, which no object is stored under, so
// callers may pass -1 for none.
CObject* Object_FindByIndex(int32_t index) { return Object_Table().Find(uint32_t(index)); }

bool Object_AnyHasEvent(int type, int subtype) {
    for (int32_t index = 0; index < Object_NextIndex; ++index) {
        const CObject* object = Object_FindByIndex(index);
        if (object && object->HasEvent(type, subtype)) return true;
    }
    return false;
}

const char* Object_GetName(int32_t index) {
    CObject* object = Object_FindByIndex(index);
    return object && object->name ? object->name : "<undefined>";
}

int32_t Object_GetParentIndex(int32_t index) {
    CObject* object = Object_FindByIndex(index);
    return object ? object->parent_index : -1;
}

// With duplicate names the first in table order wins, which need not be the lowest index.
int32_t Object_Find(const char* name) {
    if (!name) return -1;
    for (auto it = Object_Table().Begin(); !it.AtEnd(); it.Next()) {
        const CObject* object = it.Value();
        if (object->name && std::strcmp(object->name, name) == 0) return object->index;
    }
    return -1;
}

int32_t Object_Add() {
    ++Object_ChainVersion;
    int32_t index = Object_NextIndex++;
    auto* object = new CObject(index);
    char name[32];
    std::snprintf(name, sizeof name, "__newobject%d", index);
    object->SetName(name);
    Object_Table().Insert(uint32_t(index), object);
    return index;
}

// An index without an object counts as success. The object itself must go last, because the steps
// before it still use its instance list, its parent pointer and its address.
bool Object_Delete(int32_t index) {
    CObject* object = Object_FindByIndex(index);
    if (!object) return true;
    ++Object_ChainVersion;
    // The instances of the object and of its descendants leave the lists of its ancestors.
    for (auto* node = object->instances_recursive.Head(); node; node = node->next) {
        // Keep takes the instance off the list without destroying it.
        for (CObject* ancestor = object->parent; ancestor; ancestor = ancestor->parent)
            ancestor->instances_recursive.Remove(node->item, DisposeMode::Keep);
    }
    // No instance, child or collision pair keeps pointing at it.
    Instance_ForgetObject(object);
    for (auto it = Object_Table().Begin(); !it.AtEnd(); it.Next())
        if (it.Value()->parent == object) it.Value()->parent = nullptr;
    ObjectLists_Forget(index);
    Object_Table().Delete(uint32_t(index), DisposeMode::DeleteObject);
    return true;
}

void Object_ClearAllInstanceLists() {
    for (auto it = Object_Table().Begin(); !it.AtEnd(); it.Next()) it.Value()->ClearInstanceLists();
}

void Object_FreeAll() {
    // Tests g_table directly, since Object_Table would create a table just to free it. A later
    // call to Object_Table makes a new one.
    if (g_table) g_table->Clear(DisposeMode::DeleteObject);
    delete g_table;
    g_table = nullptr;
    Object_NextIndex = 0;
}

void Object_Shutdown() {}
