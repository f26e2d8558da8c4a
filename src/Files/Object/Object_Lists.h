#pragma once
// For each event type and subtype, the objects that have the event themselves or through a
// parent, and the pairs of objects with collision events. The event passes read them.
#include <cstdint>

class CObject;

constexpr int kEventSubtypeCount = 256;

struct SObjectIndexList {
    int32_t capacity;
    int32_t* items;
};
extern SObjectIndexList ObjectLists[12][kEventSubtypeCount];
extern int32_t ObjectListCounts[12][kEventSubtypeCount];

struct CollisionPair {
    int32_t a, b;
    CObject* objectA;
    CObject* objectB;  // null when b names no object
};
struct SCollisionPairList {
    int32_t capacity;
    CollisionPair* items;
    int32_t count;
};
extern SCollisionPairList CollisionPairs;

void ObjectLists_Build();
void ObjectLists_BuildType(int type, int highestSubtype);
void ObjectLists_BuildCollisionPairs();
// Drops an object about to be deleted from every list and pair.
void ObjectLists_Forget(int32_t objectIndex);
void ObjectLists_Free();
