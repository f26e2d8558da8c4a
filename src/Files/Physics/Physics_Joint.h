#pragma once
// Joints between two bodies, known to scripts by id; the numbered property read-out and write.
#include <cstdint>

#include <box2d/box2d.h>

class CPhysicsWorld;

// Joint kinds by the library's numbers; a rope is a distance joint with a maximum length.
enum EPhysicsJointKind : int32_t {
    kJointRevolute = 1,
    kJointPrismatic = 2,
    kJointDistance = 3,
    kJointPulley = 4,
    kJointGear = 6,
    kJointWheel = 7,
    kJointWeld = 8,
    kJointFriction = 9,
    kJointRope = 10,
};

class CPhysicsJoint {
public:
    CPhysicsJoint(const CPhysicsJoint&) = delete;
    CPhysicsJoint& operator=(const CPhysicsJoint&) = delete;

    // Creates the library joint in the world and enters a record with the next id (the first is 1).
    static CPhysicsJoint* Create(CPhysicsWorld* world, const b2JointDef& definition, int32_t kind, float frequency,
                                 float dampingRatio);
    static CPhysicsJoint* Find(int32_t id);
    static CPhysicsJoint* FindByLibraryJoint(const b2Joint* joint);
    // False when absent; else the joint (and first every gear that uses it) is destroyed in its
    // own world and the record deleted.
    static bool Delete(int32_t id);
    static void EnableMotor(CPhysicsJoint* record, bool on);

    float GetValue(int32_t code) const;
    void SetValue(int32_t code, float value);

    CPhysicsWorld* world;
    b2Joint* joint;
    int32_t id;
    int32_t kind;
    // The script's spring settings, from which the library's stiffness and damping are made.
    float frequency;
    float damping_ratio;

private:
    CPhysicsJoint() = default;
    static void Destroy(CPhysicsJoint* record);
    void ApplySpring();
};

// Every joint on the body, with its records (before the body is destroyed).
void PhysicsJoint_DeleteForBody(b2Body* body);
// The records left at program exit (their worlds are gone).
void PhysicsJoint_FreeAll();
