// The nine joint creators: each checks what the library would assert on, wakes both bodies,
// fills the library's definition and creates the joint.
#include <cmath>

#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_Joint.h"
#include "Files/Physics/Physics_World.h"

namespace {

// Tests all 21 numbers whatever the joint kind, so a NaN in a field the kind does not use, such as
// the ratio of a distance joint, still refuses the call.
bool Finite(const SPhysicsJointArgs& args) {
    const float values[] = {args.anchorA.x, args.anchorA.y, args.anchorB.x, args.anchorB.y, args.groundA.x,
                            args.groundA.y, args.groundB.x, args.groundB.y, args.axis.x,    args.axis.y,
                            args.lower,     args.upper,     args.maxMotor,  args.motorSpeed, args.frequency,
                            args.damping,   args.ratio,     args.length,    args.angle,     args.maxForce,
                            args.maxTorque};
    for (float value : values)
        if (!std::isfinite(value)) return Physics_Refuse(L"The joint values must be finite:");
    return true;
}

// The checks every creator makes, then both bodies woken.
bool Prepare(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    // The library asserts that a joint's two bodies differ.
    if (a == b) return Physics_Refuse(L"A joint needs two different bodies:");
    if (!Finite(args)) return false;
    a->SetAwake(true);
    b->SetAwake(true);
    return true;
}

// The library copies what it needs from the definition, so the callers can build it on the stack.
// Ids start at 1, which leaves -1 free as the creators' failure result.
int32_t Made(CPhysicsWorld* world, const b2JointDef& definition, int32_t kind, float frequency = 0,
             float damping = 0) {
    return CPhysicsJoint::Create(world, definition, kind, frequency, damping)->id;
}

}  // namespace

int32_t CPhysicsWorld::CreateDistanceJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    if (!Prepare(a, b, args)) return -1;
    b2DistanceJointDef def;
    // Initialize takes world anchors and sets the length, minimum and maximum to their present
    // distance, which makes the joint a rigid rod. Anchors at (0,0) and (3,4) give a length of 5.
    def.Initialize(a, b, args.anchorA, args.anchorB);
    def.collideConnected = args.collide;
    return Made(this, def, kJointDistance);
}

// Filled by hand because Initialize would fix the minimum and maximum at the present distance.
// With a minimum of 0 and the default stiffness of 0, the bodies move freely until they are
// args.length apart.
int32_t CPhysicsWorld::CreateRopeJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    if (!Physics_CheckPositive(L"The rope length must be above 0:", args.length) || !Prepare(a, b, args)) return -1;
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(args.anchorA);
    def.localAnchorB = b->GetLocalPoint(args.anchorB);
    def.length = args.length;
    def.minLength = 0;
    def.maxLength = args.length;
    def.collideConnected = args.collide;
    return Made(this, def, kJointRope);
}

int32_t CPhysicsWorld::CreateRevoluteJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    // Written as a negated comparison so that NaN, which compares false, is refused too. Equal
    // limits pass, and the order is checked even when enableLimit is off. The comma drops the
    // refusal's own result and returns -1.
    if (!(args.lower <= args.upper)) return Physics_Refuse(L"The lower limit must not exceed the upper limit:"), -1;
    if (!Prepare(a, b, args)) return -1;
    b2RevoluteJointDef def;
    def.Initialize(a, b, args.anchorA);
    def.lowerAngle = args.lower;
    def.upperAngle = args.upper;
    def.enableLimit = args.enableLimit;
    def.maxMotorTorque = args.maxMotor;
    def.motorSpeed = args.motorSpeed;
    def.enableMotor = args.enableMotor;
    def.collideConnected = args.collide;
    return Made(this, def, kJointRevolute);
}

int32_t CPhysicsWorld::CreatePrismaticJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    if (!(args.lower <= args.upper)) return Physics_Refuse(L"The lower limit must not exceed the upper limit:"), -1;
    if (!Prepare(a, b, args)) return -1;
    b2PrismaticJointDef def;
    // The anchor and axis are in world coordinates; Initialize stores them relative to the bodies,
    // so the slide direction turns with body a.
    def.Initialize(a, b, args.anchorA, args.axis);
    def.lowerTranslation = args.lower;
    def.upperTranslation = args.upper;
    def.enableLimit = args.enableLimit;
    def.maxMotorForce = args.maxMotor;
    def.motorSpeed = args.motorSpeed;
    def.enableMotor = args.enableMotor;
    def.collideConnected = args.collide;
    return Made(this, def, kJointPrismatic);
}

int32_t CPhysicsWorld::CreatePulleyJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    // The library asserts a ratio above b2_epsilon, so tiny positive values are refused along with
    // 0, negatives and NaN.
    if (!(std::fabs(args.ratio) > b2_epsilon) || args.ratio < 0)
        return Physics_Refuse(L"The pulley ratio must be above 0:"), -1;
    if (!Prepare(a, b, args)) return -1;
    b2PulleyJointDef def;
    // The body anchors arrive in each body's own coordinates and are converted here, while the
    // ground anchors are already world points. The rope lengths are measured from these four
    // points.
    def.Initialize(a, b, args.groundA, args.groundB, a->GetWorldPoint(args.anchorA), b->GetWorldPoint(args.anchorB),
                   args.ratio);
    def.collideConnected = args.collide;
    return Made(this, def, kJointPulley);
}

int32_t CPhysicsWorld::CreateWheelJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    if (!Physics_CheckNotNegative(L"The spring settings must not be negative:", args.frequency) ||
        !Physics_CheckNotNegative(L"The spring settings must not be negative:", args.damping) || !Prepare(a, b, args))
        return -1;
    b2WheelJointDef def;
    def.Initialize(a, b, args.anchorA, args.axis);
    def.enableMotor = args.enableMotor;
    def.maxMotorTorque = args.maxMotor;
    def.motorSpeed = args.motorSpeed;
    def.collideConnected = args.collide;
    // The spring settings are not put in the definition; they go to the record, from which the
    // library's stiffness and damping are made.
    return Made(this, def, kJointWheel, args.frequency, args.damping);
}

int32_t CPhysicsWorld::CreateWeldJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    if (!Physics_CheckNotNegative(L"The spring settings must not be negative:", args.frequency) ||
        !Physics_CheckNotNegative(L"The spring settings must not be negative:", args.damping) || !Prepare(a, b, args))
        return -1;
    b2WeldJointDef def;
    def.Initialize(a, b, args.anchorA);
    // Must follow Initialize, which sets the reference angle to the bodies' present difference and
    // would overwrite the script's value.
    def.referenceAngle = args.angle;
    def.collideConnected = args.collide;
    return Made(this, def, kJointWeld, args.frequency, args.damping);
}

int32_t CPhysicsWorld::CreateFrictionJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    if (!Physics_CheckNotNegative(L"The friction force must not be negative:", args.maxForce) ||
        !Physics_CheckNotNegative(L"The friction torque must not be negative:", args.maxTorque) ||
        !Prepare(a, b, args))
        return -1;
    b2FrictionJointDef def;
    def.Initialize(a, b, args.anchorA);
    def.maxForce = args.maxForce;
    def.maxTorque = args.maxTorque;
    def.collideConnected = args.collide;
    return Made(this, def, kJointFriction);
}

int32_t CPhysicsWorld::CreateGearJoint(b2Body* a, b2Body* b, const SPhysicsJointArgs& args) {
    CPhysicsJoint* joint1 = CPhysicsJoint::Find(args.joint1);
    CPhysicsJoint* joint2 = CPhysicsJoint::Find(args.joint2);
    // The library can gear only revolute and prismatic joints and asserts on other kinds.
    auto coupled = [](const CPhysicsJoint* j) { return j->kind == kJointRevolute || j->kind == kJointPrismatic; };
    if (!coupled(joint1) || !coupled(joint2)) return -1;
    // A gear keeps pointers to both joints and is solved with them, so they have to belong to the
    // world that steps it.
    if (joint1->world != this || joint2->world != this)
        return Physics_Refuse(L"A gear couples joints of its own world:"), -1;
    if (!Prepare(a, b, args)) return -1;
    b2GearJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.joint1 = joint1->joint;
    def.joint2 = joint2->joint;
    // The ratio may be negative, which reverses the coupling. args.collide is not used for gears,
    // so collideConnected keeps its default of false.
    def.ratio = args.ratio;
    return Made(this, def, kJointGear);
}
