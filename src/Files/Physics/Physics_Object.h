#pragma once
// An instance's body: the library body with the instance's offset from the body origin, the
// position at the start of the last step, the collision category and the fixtures by the
// indices scripts know them under.
#include <cstdint>

#include <box2d/box2d.h>

#include "Platform/Hash.h"

class CInstance;
class CPhysicsWorld;
class CRoom;

class CPhysicsObject {
public:
    CPhysicsObject(CPhysicsWorld* world, b2Body* body, float xOffset, float yOffset, int32_t category);
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    // Takes the next index for a fixture of this body.
    int32_t AddFixture(b2Fixture* fixture);
    b2Fixture* FindFixture(int32_t index) const { return m_fixtures.Find(uint32_t(index)); }

    // Positions in metres, angles in degrees in the library's sense; each wakes the body.
    void SetPosition(float x, float y);
    void SetRotation(float degrees);
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float degrees);
    void ApplyForce(b2Vec2 point, b2Vec2 force);
    void ApplyImpulse(b2Vec2 point, b2Vec2 impulse);
    void ApplyLocalForce(b2Vec2 point, b2Vec2 force);
    void ApplyLocalImpulse(b2Vec2 point, b2Vec2 impulse);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);
    void SetMassData(float mass, float x, float y, float inertia);

    // Per fixture by index; an unknown index reads 0 and changes nothing.
    float GetFriction(int32_t index) const;
    float GetDensity(int32_t index) const;
    float GetRestitution(int32_t index) const;
    void SetFriction(int32_t index, float value);
    void SetDensity(int32_t index, float value);
    void SetRestitution(int32_t index, float value);
    bool RemoveFixture(int32_t index);

    // Deletes the body's joints and the body in its world and empties the index table; the
    // caller deletes the wrapper.
    void Destroy();
    // Lets go of the body without touching the library (its world is being deleted).
    void Release();
    // The body's fixtures and joints in the current draw colour.
    void DebugDraw(float inverseScale);

    CPhysicsWorld* world;
    b2Body* body;
    float xoffset, yoffset;
    float xprevious, yprevious;
    int32_t category;
    int32_t next_fixture = 0;

private:
    Hash<b2Fixture> m_fixtures{16};
};

// A change of a body's fixtures that makes the library recompute its mass.
struct SPhysicsMassChange {
    b2BodyType type;
    bool fixedRotation;
    const b2Shape* added = nullptr;  // a fixture added with this shape and density
    float addedDensity = 0;
    const b2Fixture* changed = nullptr;  // a fixture given this density
    float changedDensity = 0;
    const b2Fixture* removed = nullptr;  // a fixture taken away
};
// Whether the library accepts the mass the body gets from the change (always, unless dynamic).
bool Physics_MassStaysValid(const b2Body* body, const SPhysicsMassChange& change);

// Builds the instance's body from its object's physics properties when the object uses physics,
// the instance's sprite exists and the room has a world.
void Instance_CreatePhysicsBody(CInstance* instance, CRoom* room);
// Destroys and frees the instance's body, if any.
void Instance_DestroyPhysicsBody(CInstance* instance);
