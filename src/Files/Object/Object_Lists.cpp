/*
 * Works out in advance which objects respond to each event, so that an event pass can walk a short
 * list of indices. ObjectLists_Build asks FindEvent, which also follows parents, for the ordinary
 * types and turns collision events into pairs of objects. A list's length stands in
 * ObjectListCounts, apart from its block and capacity, so a rebuild empties the lists without
 * releasing their memory. The object table must be filled before a build.
 */
#include "Files/Object/Object_Lists.h"

#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Platform/MemoryManager.h"

SObjectIndexList ObjectLists[12][kEventSubtypeCount];
int32_t ObjectListCounts[12][kEventSubtypeCount];
SCollisionPairList CollisionPairs;

namespace {

// Makes room for one more item. A full block goes to count + 5, so 5 items in a block of 5 give a
// capacity of 10.
template <class T>
void Grow(T*& items, int32_t& capacity, int32_t count) {
    if (count < capacity) return;
    capacity = count + 5;
    MemoryManager::ReallocInPlace(items, sizeof(T) * size_t(capacity), __FILE__, __LINE__);
}

void ClearType(int type) {
    for (int32_t& count : ObjectListCounts[type]) count = 0;
}

}  // namespace

// highestSubtype is inclusive and must stay below kEventSubtypeCount. Subtypes above it end up
// empty, and the indices in a list ascend.
void ObjectLists_BuildType(int type, int highestSubtype) {
    ClearType(type);
    for (int subtype = 0; subtype <= highestSubtype; ++subtype) {
        SObjectIndexList& list = ObjectLists[type][subtype];
        int32_t& count = ObjectListCounts[type][subtype];
        for (int32_t index = 0; index < Object_NextIndex; ++index) {
            CObject* object = Object_FindByIndex(index);
            if (!object || !object->FindEvent(type, subtype)) continue;
            Grow(list.items, list.capacity, count);
            list.items[count++] = index;
        }
    }
}

void ObjectLists_BuildCollisionPairs() {
    MemoryManager::Free(CollisionPairs.items);
    CollisionPairs = SCollisionPairList{};
    for (int32_t a = 0; a < Object_NextIndex; ++a) {
        CObject* object = Object_FindByIndex(a);
        if (!object) continue;
        for (int32_t b = 0; b < Object_NextIndex; ++b) {
            if (!object->FindEvent(EV_COLLISION, b)) continue;
            // Pairs are stored as found but compared as low and high. This works because a
            // ascends: if 1 and 3 both have the event, {1, 3} is stored first and is matched when
            // a is 3 and b is 1.
            int32_t low = a < b ? a : b, high = a < b ? b : a;
            bool known = false;
            for (int32_t i = 0; i < CollisionPairs.count && !known; ++i)
                known = CollisionPairs.items[i].a == low && CollisionPairs.items[i].b == high;
            if (known) continue;
            Grow(CollisionPairs.items, CollisionPairs.capacity, CollisionPairs.count);
            CollisionPairs.items[CollisionPairs.count++] = {a, b, object, Object_FindByIndex(b)};
        }
    }
}

void ObjectLists_Build() {
    ObjectLists_BuildType(EV_CREATE, 0);
    ObjectLists_BuildType(EV_DESTROY, 0);
    ObjectLists_BuildType(EV_ALARM, 12);
    ObjectLists_BuildType(EV_STEP, 16);
    // A collision subtype is an object index, which the 256 list slots do not bound, so only the
    // pairs carry this type.
    ClearType(EV_COLLISION);
    ObjectLists_BuildType(EV_KEYBOARD, 128);
    ObjectLists_BuildType(EV_MOUSE, 128);
    ObjectLists_BuildType(EV_OTHER, 128);
    ObjectLists_BuildType(EV_DRAW, 0);
    ObjectLists_BuildType(EV_KEYPRESS, 128);
    ObjectLists_BuildType(EV_KEYRELEASE, 128);
    ObjectLists_BuildCollisionPairs();
}

void ObjectLists_Forget(int32_t objectIndex) {
    for (int type = 0; type < 12; ++type) {
        for (int subtype = 0; subtype < kEventSubtypeCount; ++subtype) {
            SObjectIndexList& list = ObjectLists[type][subtype];
            int32_t& count = ObjectListCounts[type][subtype];
            int32_t kept = 0;
            for (int32_t i = 0; i < count; ++i)
                if (list.items[i] != objectIndex) list.items[kept++] = list.items[i];
            count = kept;
        }
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < CollisionPairs.count; ++i) {
        CollisionPair pair = CollisionPairs.items[i];
        if (pair.a == objectIndex) continue;
        // The pair stays because a still has the event; only the pointer to the dying object goes.
        if (pair.b == objectIndex) pair.objectB = nullptr;
        CollisionPairs.items[kept++] = pair;
    }
    CollisionPairs.count = kept;
}

void ObjectLists_Free() {
    for (auto& row : ObjectLists) {
        for (SObjectIndexList& list : row) {
            MemoryManager::Free(list.items);
            list = SObjectIndexList{};
        }
    }
    for (auto& row : ObjectListCounts)
        for (int32_t& count : row) count = 0;
    MemoryManager::Free(CollisionPairs.items);
    // Zero capacity makes the next build allocate afresh.
    CollisionPairs = SCollisionPairList{};
}
