/*
 * Gathers the contacts reported while the library steps into one record per pair of fixtures, and
 * decides which pairs may collide. Both listener callbacks feed RecordContact, which extends the
 * pair's record or starts a new one, and Pop then hands records out from the end. ForgetFixture
 * clears a fixture out of the records so that they don't keep a pointer to it. The filter doesn't
 * use the stack: it unpacks the layout that Physics_FilterBits produces.
 */
#include "Files/Physics/Physics_Contact.h"

#include <cstring>

#include "Files/Base/VCL.h"
#include "Files/Physics/Physics_World.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kGrowth = 10;

SPhysicsContact* NewBlock(int32_t capacity) {
    return static_cast<SPhysicsContact*>(MEM_ALLOC(sizeof(SPhysicsContact) * size_t(capacity), true));
}

}  // namespace

int32_t SPhysicsContact::PointCount() const {
    int32_t total = 0;
    for (int32_t m = 0; m < count; ++m) total += manifolds[m].pointCount;
    return total;
}

bool SPhysicsContact::FindPoint(int32_t i, int32_t* manifold, int32_t* point) const {
    if (i < 0) return false;
    int32_t before = 0;
    for (int32_t m = 0; m < count; ++m) {
        // With point counts 2, 1 and 2, i = 3 passes totals 2 and 3 and stops at 5, giving
        // manifold 2, point 0. A manifold without points can't match, since it leaves the total
        // unchanged.
        int32_t total = before + manifolds[m].pointCount;
        if (total > i) {
            *manifold = m;
            *point = i - before;
            return true;
        }
        before = total;
    }
    return false;
}

PhysicsContactStack::PhysicsContactStack() : m_records(NewBlock(kGrowth)), m_capacity(kGrowth) {}

PhysicsContactStack::~PhysicsContactStack() { MemoryManager::Free(m_records); }

void PhysicsContactStack::RecordContact(b2Contact* contact) {
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    for (int32_t i = 0; i < m_count; ++i) {
        SPhysicsContact& record = m_records[i];
        if ((record.fixtureA == a && record.fixtureB == b) || (record.fixtureA == b && record.fixtureB == a)) {
            if (record.count >= kContactManifolds) {
                DebugConsole->Output("WARNING: Too many manifolds in collision\n");
                return;
            }
            record.manifolds[record.count] = *contact->GetManifold();
            record.worldManifolds[record.count] = world;
            ++record.count;
            return;
        }
    }
    // The live records are copied before the old block is freed. Growing moves them, so references
    // into the old block dangle afterwards.
    if (m_count == m_capacity) {
        SPhysicsContact* grown = NewBlock(m_capacity + kGrowth);
        std::memcpy(static_cast<void*>(grown), m_records, sizeof(SPhysicsContact) * size_t(m_count));
        MemoryManager::Free(m_records);
        m_records = grown;
        m_capacity += kGrowth;
    }
    // The slot may still hold a popped record; setting count to 1 puts its old manifolds out of
    // reach.
    SPhysicsContact& record = m_records[m_count++];
    record.count = 1;
    record.fixtureA = a;
    record.fixtureB = b;
    record.manifolds[0] = *contact->GetManifold();
    record.worldManifolds[0] = world;
}

SPhysicsContact* PhysicsContactStack::Pop() { return m_count > 0 ? &m_records[--m_count] : nullptr; }

void PhysicsContactStack::ForgetFixture(const b2Fixture* fixture, SPhysicsContact* current) {
    auto forget = [fixture](SPhysicsContact& record) {
        if (record.fixtureA == fixture) record.fixtureA = nullptr;
        if (record.fixtureB == fixture) record.fixtureB = nullptr;
    };
    for (int32_t i = 0; i < m_count; ++i) forget(m_records[i]);
    // A popped record lies past m_count, where the loop doesn't reach it, so it is handled
    // separately.
    if (current) forget(*current);
}

void CRunnerContactListener::BeginContact(b2Contact* contact) {
    // The library doesn't solve sensor contacts, so PostSolve isn't called for them. Other pairs
    // are left to PostSolve, which reports them after solving.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
        m_world->Contacts().RecordContact(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
    m_world->Contacts().RecordContact(contact);
}

uintptr_t Physics_FilterBits(uint32_t category, uint32_t mask) { return uintptr_t(category) | (uintptr_t(mask) << 32); }

bool CPhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
    uintptr_t ua = a->GetUserData().pointer, ub = b->GetUserData().pointer;
    uint32_t categoryA = uint32_t(ua), maskA = uint32_t(ua >> 32);
    uint32_t categoryB = uint32_t(ub), maskB = uint32_t(ub >> 32);
    // Both sides must agree. Category 2 with mask 4 against category 4 with mask 1 fails: 4 & 4 is
    // set, but 2 & 1 is 0.
    return (maskA & categoryB) != 0 && (categoryA & maskB) != 0;
}
