#pragma once
// The contacts the library reports while it steps, kept per pair of fixtures until the step's
// collision events read them.
#include <cstdint>

#include <box2d/box2d.h>

class CPhysicsWorld;

constexpr int32_t kContactManifolds = 8;

// One record per pair of fixtures: up to 8 reports (one per library step) in report order.
struct SPhysicsContact {
    int32_t count;
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;
    b2Manifold manifolds[kContactManifolds];
    b2WorldManifold worldManifolds[kContactManifolds];

    // Point i over all manifolds in order: false when there is none; else the manifold holding
    // it and its index there.
    bool FindPoint(int32_t i, int32_t* manifold, int32_t* point) const;
    int32_t PointCount() const;
};

class PhysicsContactStack {
public:
    PhysicsContactStack();
    ~PhysicsContactStack();
    PhysicsContactStack(const PhysicsContactStack&) = delete;
    PhysicsContactStack& operator=(const PhysicsContactStack&) = delete;

    // Adds the report to the pair's record (the first 8 only) or starts a record for the pair.
    void RecordContact(b2Contact* contact);
    // The most recent record, taken off the stack (valid until the next recording); null when empty.
    SPhysicsContact* Pop();
    // Every record that names the fixture, the one being dispatched included, lets go of it.
    void ForgetFixture(const b2Fixture* fixture, SPhysicsContact* current);
    int32_t Count() const { return m_count; }
    const SPhysicsContact& At(int32_t i) const { return m_records[i]; }

private:
    SPhysicsContact* m_records;
    int32_t m_count = 0;
    int32_t m_capacity;
};

// Records non-sensor pairs after each solve and sensor pairs when their overlap begins.
class CRunnerContactListener : public b2ContactListener {
public:
    explicit CRunnerContactListener(CPhysicsWorld* world) : m_world(world) {}
    void BeginContact(b2Contact* contact) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

private:
    CPhysicsWorld* m_world;
};

// The library's group rule, then the 32-bit categories and masks that the fixtures carry in their
// user data (category in the low word, mask in the high word).
class CPhysicsContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

uintptr_t Physics_FilterBits(uint32_t category, uint32_t mask);
