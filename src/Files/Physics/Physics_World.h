#pragma once
// A room's rigid-body world: the library world in metres, the scale to room units, the sub-steps
// of each game step, the write-back to the instances, the collision events from the recorded
// contacts, and the collision categories handed out per object family.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "Files/Physics/Physics_Contact.h"
#include "Host/Particles/ParticleSystem.h"

class CInstance;
class IBuffer;
class CPhysicsDebugRender;
class CPhysicsFixture;
class CPhysicsObject;

constexpr float kPhysicsPi = 3.1415927410125732f;
constexpr int32_t kCollisionCategories = 32;

struct SCollisionCategory {
    int32_t object;  // -1 when the slot is free
    uint32_t category;
    uint32_t mask;
};

// A joint's anchors and settings as the creators take them, already in metres and radians.
struct SPhysicsJointArgs {
    b2Vec2 anchorA{0, 0}, anchorB{0, 0}, groundA{0, 0}, groundB{0, 0}, axis{0, 0};
    float lower = 0, upper = 0, maxMotor = 0, motorSpeed = 0, frequency = 0, damping = 0, ratio = 0, length = 0,
          angle = 0, maxForce = 0, maxTorque = 0;
    bool enableLimit = false, enableMotor = false, collide = false;
    int32_t joint1 = 0, joint2 = 0;
};

// The particle group read-outs, in room units and degrees.
enum class EParticleGroupValue { Count, Mass, Inertia, CentreX, CentreY, VelX, VelY, AngVel, X, Y, Angle };

// Particle data fields written into buffers.
enum : uint32_t { kParticleFlags = 1, kParticlePosition = 2, kParticleVelocity = 4, kParticleColour = 8,
                  kParticleCategory = 16 };

class CPhysicsWorld : private HostParticles::GroupListener {
public:
    CPhysicsWorld(float scale, int32_t updateSpeed);
    // A fresh world with the source's gravity, update speed, iterations and scale; no bodies.
    explicit CPhysicsWorld(const CPhysicsWorld& source);
    ~CPhysicsWorld();
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    // Stores the gravity (m/s²); unless both are 0 every sleeping dynamic body wakes.
    void SetGravity(float x, float y);
    // One game step: path synchronisation, the library sub-steps, forces cleared, the bodies
    // written back to their instances, then the collision events of the recorded contacts.
    void Step(int32_t roomSpeed, bool anyPath);

    int32_t FindCategory(int32_t objectIndex) const;
    int32_t AssignCategory(int32_t objectIndex);
    int32_t CategoryForObject(int32_t objectIndex);
    void ApplyCategories();
    const SCollisionCategory& Category(int32_t slot) const { return m_categories[slot]; }

    // Adds a fixture made from the template to the instance's body, creating the body on the
    // first binding; the fixture's index on the body, or -1.
    int32_t BindFixture(CPhysicsFixture* fixture, CInstance* instance, float xOffset, float yOffset);
    void DestroyBody(CPhysicsObject* object);
    bool TestOverlap(CInstance* instance, CInstance* candidate, float x, float y, float angle);

    // Collision variables while a record's events run.
    int32_t GetCollisionPointCount(const CInstance* instance) const;
    bool GetCollisionPoint(const CInstance* instance, int32_t i, float* x, float* y) const;
    bool GetCollisionNormal(const CInstance* instance, int32_t i, float* x, float* y) const;

    // Draws the whole world with the script's debug flags.
    void DrawDebug(uint32_t flags);

    // Joint creators (Physics_JointCreate.cpp): the new joint's id, or -1 when refused.
    int32_t CreateDistanceJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    int32_t CreateRopeJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    int32_t CreateRevoluteJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    int32_t CreatePrismaticJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    int32_t CreatePulleyJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    int32_t CreateWheelJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    int32_t CreateWeldJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    int32_t CreateFrictionJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    int32_t CreateGearJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args);
    void DeleteAllJoints();

    // Particles (Physics_Particles.cpp): sizes × scale on the way in, ÷ scale on the way out;
    // colours are script colours with an alpha 0..1. Values are checked by the caller.
    int32_t CreateParticle(uint32_t flags, float x, float y, float xv, float yv, int32_t colour, double alpha,
                           int32_t category);
    void DeleteParticle(int32_t index);
    int32_t DeleteParticlesInCircle(float x, float y, float radius);
    int32_t DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
    // At most 8 points (room units) are used; a polygon the library refuses deletes nothing.
    int32_t DeleteParticlesInPolygon(const b2Vec2* points, int32_t count);
    void SetParticleFlags(int32_t index, uint32_t flags);
    void SetCategoryFlags(int32_t category, uint32_t flags);
    void SetGroupFlags(int32_t slot, uint32_t flags);
    uint32_t GetGroupFlags(int32_t slot) const;
    void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float xv, float yv,
                            float angularVelocity, int32_t colour, double alpha, float strength, int32_t category);
    void SetParticleGroupCircle(float radius);
    void SetParticleGroupBox(float halfWidth, float halfHeight);
    void SetParticleGroupPolygon();
    void AddParticleGroupPoint(float x, float y);
    // The new group's slot; -1 when no group was made (no shape, a polygon of fewer than 3
    // usable points, no particle inside the shape, or the maximum count reached).
    int32_t EndParticleGroup();
    void JoinParticleGroups(int32_t to, int32_t from);
    void DeleteParticleGroup(int32_t slot);
    // 0 for an empty or out-of-range slot.
    double GetParticleGroupValue(int32_t slot, EParticleGroupValue which) const;
    // Particles first to last - 1, the fields selected, at the buffer's position, which is kept.
    void WriteParticleData(IBuffer* buffer, uint32_t fields, int32_t first, int32_t last);
    // The particle range of a group: false for an empty or out-of-range slot.
    bool ParticleGroupRange(int32_t slot, int32_t* first, int32_t* last) const;
    // Drawing (Physics_ParticleDraw.cpp) with a sprite frame's page entry.
    void DrawParticles(uint32_t mask, int32_t category, int32_t sprite, int32_t frame);
    void DrawParticlesExt(uint32_t mask, int32_t category, int32_t sprite, int32_t frame, float xscale, float yscale,
                          float angle, int32_t colour, float alpha);
    HostParticles::ParticleSystem& Particles() { return m_particles; }
    int32_t ParticleGroupCapacity() const { return int32_t(m_groupSlots.size()); }

    b2World* World() { return m_world; }
    PhysicsContactStack& Contacts() { return m_contacts; }
    SPhysicsContact* CurrentContact() const { return m_current; }

    int32_t update_speed;
    int32_t iterations = 10;
    float scale;
    int32_t paused = 0;

private:
    void Install();
    void SynchronisePaths();
    void GroupDestroyed(HostParticles::ParticleGroup* group) override;
    HostParticles::ParticleGroup* GroupInSlot(int32_t slot) const;
    // Draws the particles taking part in one colour, or each in its own when fixedColour is null.
    void DrawParticleQuads(uint32_t mask, int32_t category, int32_t sprite, int32_t frame, float xscale, float yscale,
                           float angle, const uint32_t* fixedColour);
    void WriteBack();
    void DispatchCollisions();
    bool IsContactParty(const CInstance* instance) const;

    PhysicsContactStack m_contacts;
    SPhysicsContact* m_current = nullptr;
    b2World* m_world;
    CPhysicsDebugRender* m_debugRender = nullptr;
    CRunnerContactListener* m_listener = nullptr;
    CPhysicsContactFilter m_filter;
    SCollisionCategory m_categories[kCollisionCategories];
    HostParticles::ParticleSystem m_particles{m_world};
    // The group definition under construction and its shape, kept between groups.
    HostParticles::GroupDef m_groupDef;
    enum { kGroupNoShape, kGroupCircle, kGroupBox, kGroupPolygon } m_groupShape = kGroupNoShape;
    b2CircleShape m_groupCircle;
    b2PolygonShape m_groupBox;
    b2Vec2 m_groupPoints[b2_maxPolygonVertices];
    int32_t m_groupPointCount = 0;
    std::vector<HostParticles::ParticleGroup*> m_groupSlots;
};

// The world of the current room, null when there is none.
CPhysicsWorld* Physics_CurrentWorld();
// Deletes the fixture templates and joint records left at program exit.
void Physics_FreeAll();
// The library body's instance, null when the body carries none.
CInstance* Physics_BodyInstance(const b2Body* body);
