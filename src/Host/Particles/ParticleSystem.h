#pragma once
// Liquid and soft-body particles living beside the rigid bodies of one Box2D world. Particles are
// named by their index in the system's buffers; destroyed particles become zombies that the next
// step removes, keeping the survivors' order, so indices shift down then. Every group holds one
// contiguous index range. The step pushes particles out of the world's fixtures and gives dynamic
// bodies the opposite impulse; once its buffers have grown it allocates nothing.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

namespace HostParticles {

// Particle flags, as games pass them.
enum ParticleFlag : uint32_t {
    kWater = 0,
    kZombie = 2,
    kWall = 4,
    kSpring = 8,
    kElastic = 16,
    kViscous = 32,
    kPowder = 64,
    kTensile = 128,
    kColourMixing = 256,
    kDestructionListener = 512,  // kept, has no effect
};
// Group flags.
enum GroupFlag : uint32_t { kSolidGroup = 1, kRigidGroup = 2 };

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct ParticleDef {
    uint32_t flags = 0;
    b2Vec2 position{0, 0}, velocity{0, 0};
    Colour colour;
    int32_t userData = 0;
};

// A group: the particles of a shape placed at position and angle on a grid of 0.75 diameters.
struct GroupDef {
    uint32_t flags = 0, groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    Colour colour;
    float strength = 1;
    const b2Shape* shape = nullptr;
    bool destroyAutomatically = true;
    int32_t userData = 0;
};

class ParticleGroup {
public:
    int32_t First() const { return m_first; }
    int32_t Last() const { return m_last; }
    int32_t Count() const { return m_last - m_first; }
    uint32_t Flags() const { return m_groupFlags; }
    const b2Transform& Transform() const { return m_transform; }

private:
    friend class ParticleSystem;
    int32_t m_first = 0, m_last = 0;
    uint32_t m_groupFlags = 0;
    float m_strength = 1;
    bool m_destroyAutomatically = true;
    b2Transform m_transform;
};

// Told of every group object the system deletes: emptied groups and joined-away ones.
class GroupListener {
public:
    virtual ~GroupListener() = default;
    virtual void GroupDestroyed(ParticleGroup* group) = 0;
};

// A group's mass properties and motion, from its particles.
struct GroupMotion {
    float mass = 0, inertia = 0;
    b2Vec2 centre{0, 0}, linearVelocity{0, 0};
    float angularVelocity = 0;
};

class ParticleSystem {
public:
    explicit ParticleSystem(b2World* world);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void SetGroupListener(GroupListener* listener) { m_listener = listener; }

    // Parameters: radius in metres (above 0), density (above 0), damping (0 or more), gravity scale,
    // maximum count (0: no limit). The caller checks the values.
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float Density() const { return m_density; }
    void SetDensity(float density) { m_density = density; }
    float Damping() const { return m_damping; }
    void SetDamping(float damping) { m_damping = damping; }
    float GravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale) { m_gravityScale = scale; }
    int32_t MaxCount() const { return m_maxCount; }
    void SetMaxCount(int32_t count) { m_maxCount = count; }
    // The mass of one particle: density × (0.75 diameter)².
    float ParticleMass() const;

    int32_t Count() const { return int32_t(m_flags.size()); }
    uint32_t Flags(int32_t i) const { return m_flags[i]; }
    // Setting the zombie flag destroys the particle at the next step.
    void SetFlags(int32_t i, uint32_t flags) { m_flags[i] = flags; }
    const b2Vec2& Position(int32_t i) const { return m_position[i]; }
    const b2Vec2& Velocity(int32_t i) const { return m_velocity[i]; }
    const Colour& ParticleColour(int32_t i) const { return m_colour[i]; }
    int32_t UserData(int32_t i) const { return m_userData[i]; }
    ParticleGroup* GroupOf(int32_t i) const { return m_groupOf[i]; }

    // The new particle's index, -1 at the maximum count.
    int32_t CreateParticle(const ParticleDef& def);
    // Marks the particle a zombie (an index out of range is ignored).
    void DestroyParticle(int32_t i);
    // Marks every particle whose centre the placed shape holds; the number newly marked.
    int32_t DestroyParticlesInShape(const b2Shape& shape, const b2Transform& transform);

    // The group of the definition's shape, null when no particle could be made (no shape, a
    // shape holding no grid point, or the maximum count reached first).
    ParticleGroup* CreateGroup(const GroupDef& def);
    // Moves b's particles next to a's into one range kept by a; b is deleted.
    void JoinGroups(ParticleGroup* a, ParticleGroup* b);
    // Marks the group's particles zombies; the group goes with them at the next step.
    void DestroyGroupParticles(ParticleGroup* group);
    void SetGroupFlags(ParticleGroup* group, uint32_t flags) { group->m_groupFlags = flags; }
    GroupMotion Motion(const ParticleGroup* group) const;

    // Advances the particles by dt seconds (after the world's own step of that time).
    void Step(float dt);

private:
    struct Pair {
        int32_t a, b;
        float distance, strength;
    };
    struct Triad {
        int32_t a, b, c;
        b2Vec2 pa, pb, pc;  // rest offsets from the triangle's middle
        float strength;
    };
    struct Contact {
        int32_t a, b;
        float weight;
        b2Vec2 normal;  // from a to b
    };
    struct BodyContact {
        int32_t index;
        b2Body* body;
        float weight, depth;  // depth below 0 inside the shape
        b2Vec2 normal;        // out of the shape
    };
    struct Proxy {
        uint64_t cell;
        int32_t index;
        bool operator<(const Proxy& other) const { return cell < other.cell || (cell == other.cell && index < other.index); }
    };

    // Creation and the index bookkeeping (ParticleSystem.cpp).
    void RemoveZombies();
    void DeleteGroup(ParticleGroup* group);
    void Rotate(int32_t start, int32_t mid, int32_t end);
    // Springs and triangles among the range's particles; with split > first only those that join
    // particles of [first, split) with particles of [split, last).
    void AddPairsAndTriads(int32_t first, int32_t split, int32_t last, float strength);

    // The neighbours (ParticleContacts.cpp).
    uint64_t CellOf(const b2Vec2& p) const;
    void UpdateContacts();
    void UpdateBodyContacts();
    void QueryFixtures(const b2AABB& box);
    // Calls visit(i) for every particle whose cell lies in the box.
    template <class Visit>
    void ForEachInBox(const b2AABB& box, Visit visit) const;

    // The step's parts (ParticleSolver.cpp).
    void ComputeWeights();
    void LimitVelocities(float dt);
    void SolvePushOut(float invDt);
    void SolvePressure(float dt);
    void SolveDamping();
    void SolveViscous();
    void SolvePowder(float invDt);
    void SolveTensile(float invDt);
    void SolveSolid(float invDt);
    void SolveSpring(float dt);
    void SolveElastic(float dt);
    void SolveColourMixing();
    void SolveRigid(float dt, bool moveTransform);
    void SolveWall();
    void SolveWallBarrier(float dt);
    void SolveCollision(float dt);
    void ApplyToBody(b2Body* body, const b2Vec2& impulse, const b2Vec2& point);

    b2World* m_world;
    GroupListener* m_listener = nullptr;
    float m_radius = 1, m_density = 1, m_damping = 1, m_gravityScale = 1;
    int32_t m_maxCount = 0;

    std::vector<uint32_t> m_flags;
    std::vector<b2Vec2> m_position, m_velocity;
    std::vector<Colour> m_colour;
    std::vector<int32_t> m_userData;
    std::vector<ParticleGroup*> m_groupOf;
    std::vector<ParticleGroup*> m_groups;
    std::vector<Pair> m_pairs;
    std::vector<Triad> m_triads;

    // Work buffers, reused by every step.
    std::vector<float> m_weight, m_pressure;
    std::vector<b2Vec2> m_normalSum;
    std::vector<int32_t> m_shift;
    std::vector<Proxy> m_proxies;
    std::vector<Contact> m_contacts;
    std::vector<BodyContact> m_bodyContacts;
    std::vector<b2Fixture*> m_fixtures;
};

}  // namespace HostParticles
