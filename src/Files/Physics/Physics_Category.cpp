// The collision categories: one slot per object family root that has collision events, whose
// mask holds the categories of the objects it has collision events with.
#include <vector>

#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Physics/Physics_World.h"

namespace {

// The other side of every pair the object takes part in (a pair counts once per occurrence).
std::vector<int32_t> Partners(int32_t objectIndex) {
    std::vector<int32_t> partners;
    // Scans the whole pair list on each call. A side of -1 is skipped, and a pair of the object
    // with itself counts once because of the else.
    for (int32_t i = 0; i < CollisionPairs.count; ++i) {
        const CollisionPair& pair = CollisionPairs.items[i];
        if (pair.a == objectIndex && pair.b != -1)
            partners.push_back(pair.b);
        else if (pair.b == objectIndex && pair.a != -1)
            partners.push_back(pair.a);
    }
    return partners;
}

}  // namespace

// A free slot holds object -1, so searching for -1 finds the first free one.
int32_t CPhysicsWorld::FindCategory(int32_t objectIndex) const {
    for (int32_t s = 0; s < kCollisionCategories; ++s)
        if (m_categories[s].object == objectIndex) return s;
    return -1;
}

int32_t CPhysicsWorld::AssignCategory(int32_t objectIndex) {
    int32_t slot = FindCategory(objectIndex);
    if (slot >= 0) return slot;
    slot = FindCategory(-1);
    if (slot < 0) {
        const char* name = Object_GetName(objectIndex);
        Physics_ReportError("Unable to assign a collision category for object %s.\nConsider using parenting to "
                             "reduce collision overheads where possible.",
                            name ? name : "");
        return -1;
    }
    // Each slot owns one bit: slot 3 gets category 8. The mask starts empty and is filled by
    // CategoryForObject.
    m_categories[slot] = {objectIndex, 1u << slot, 0};
    return slot;
}

// Objects of one family share a slot to save categories. The walk climbs while the parent has as
// many pairs as the object itself; only the numbers are compared, not the partners. With 2 pairs
// on the object, 2 on its parent and 3 on its grandparent, the parent becomes the root. An object
// without pairs gets -1 and takes no slot.
int32_t CPhysicsWorld::CategoryForObject(int32_t objectIndex) {
    std::vector<int32_t> partners = Partners(objectIndex);
    if (partners.empty()) return -1;
    int32_t root = objectIndex;
    // The step limit ends the walk even if the parents form a loop.
    for (int32_t steps = 0; steps < Object_NextIndex; ++steps) {
        int32_t parent = Object_GetParentIndex(root);
        if (parent < 0 || Partners(parent).size() != partners.size()) break;
        root = parent;
    }
    int32_t slot = AssignCategory(root);
    if (slot < 0) return -1;
    for (int32_t partner : partners) {
        for (SCollisionCategory& other : m_categories) {
            // A partner that holds no slot at this moment is passed over.
            if (other.object != partner) continue;
            // Both sides are updated, so the two masks agree: slots 0 and 2 have categories 1 and
            // 4, so slot 0 gains 4 in its mask and slot 2 gains 1.
            m_categories[slot].mask |= other.category;
            other.mask |= m_categories[slot].category;
        }
    }
    return slot;
}

// Masks can grow after fixtures were made with the older bits, so this writes the present ones
// into the fixtures of every body whose object has a category.
void CPhysicsWorld::ApplyCategories() {
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        CInstance* instance = Physics_BodyInstance(body);
        if (!instance || !instance->i_physicsobject) continue;
        int32_t slot = instance->i_physicsobject->category;
        if (slot < 0) continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            fixture->GetUserData().pointer = Physics_FilterBits(m_categories[slot].category, m_categories[slot].mask);
            // Box2D does not notice changed user data; Refilter makes it test the fixture's
            // contacts again.
            fixture->Refilter();
        }
    }
}
