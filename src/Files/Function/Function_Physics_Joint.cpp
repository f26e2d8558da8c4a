// The joint built-ins of the physics group.
#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Physics/Physics_Joint.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Physics/Physics_World.h"

namespace {

using Args = ScriptValue*;

// The unnamed namespace keeps these constants and small helpers private to this source, so they
// can carry the same names as those of the world and body built-ins without clashing at link time.
constexpr float kRadians = kPhysicsPi / 180.0f;
const char* const kNoWorld = "The current room does not have a physics world representation";
const char* const kNoJoint = "A joint does not exist";
const char* const kMissingBody = "The instance does not have an associated physics representation";

float Real(const ScriptValue& value) { return float(Value_Number(value)); }
bool Flag(const ScriptValue& value) { return Value_Number(value) > 0.5; }

using Creator = int32_t (CPhysicsWorld::*)(b2Body*, b2Body*, const SPhysicsJointArgs&);

// The two named instances' bodies in the current world, after the creators' checks and messages.
CPhysicsWorld* Bodies(CInstance* self, CInstance* other, Args args, const char* missingBody, b2Body** a, b2Body** b) {
    // Turns the first two script arguments into bodies. A non-null return promises that both
    // instances exist, both have a body and both bodies belong to the current world; a and b are
    // written only in that case.
    CInstance* instances[2];
    for (int i = 0; i < 2; ++i) {
        int32_t target = Value_Rounded(args[i]);
        instances[i] = Physics_ResolveInstance(target, self, other);
        // Stops at the first instance that cannot be found, so one call reports one missing
        // target. Later lines can then read both entries without a null test.
        if (!instances[i]) {
            Function_ReportError(false, "Unable to find instance: %d", target);
            return nullptr;
        }
    }
    CPhysicsWorld* world = Physics_CurrentWorld();
    CPhysicsObject* first = instances[0]->i_physicsobject;
    CPhysicsObject* second = instances[1]->i_physicsobject;
    if (!first || !second || !world) {
        // A missing world takes precedence: if there is neither a world nor a body, the script
        // sees the world message. The body message appears only when the world exists.
        Code_ReportError(world && (!first || !second) ? missingBody : kNoWorld, false);
        return nullptr;
    }
    // A body of another room's world cannot be joined to one of this world.
    if (first->world != world || second->world != world) {
        Code_ReportError(kNoWorld, false);
        return nullptr;
    }
    *a = first->body;
    *b = second->body;
    return world;
}

void Create(ScriptValue& result, CInstance* self, CInstance* other, Args args, const char* missingBody, Creator creator,
            const SPhysicsJointArgs& joint) {
    // The creators build their arguments first and hand over here last. The result starts at -1,
    // so a failed check in Bodies leaves -1 as the joint id.
    ScriptValue_SetReal(result, -1);
    b2Body *a, *b;
    CPhysicsWorld* world = Bodies(self, other, args, missingBody, &a, &b);
    // a and b are uninitialised until Bodies succeeds, so they may be read only behind this test.
    // The creator is a pointer to a member of the world, which lets the joint kinds share these
    // checks.
    if (world) ScriptValue_SetReal(result, (world->*creator)(a, b, joint));
}

// Turns a pair of script coordinates into a point in world units: (64, 32) at scale 0.1 gives
// (6.4, 3.2).
b2Vec2 Point(const ScriptValue& x, const ScriptValue& y, float scale) { return {Real(x) * scale, Real(y) * scale}; }

float Scale() {
    CPhysicsWorld* world = Physics_CurrentWorld();
    // The creators need a scale before Bodies has checked the world. Without a world the 1 merely
    // lets them finish filling their arguments, which are then dropped because Bodies refuses the
    // call.
    return world ? world->scale : 1.0f;
}

void F_Distance(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    SPhysicsJointArgs joint;
    float s = Scale();
    // Arguments 0 and 1 name the two instances and are read by Bodies, so the joint's own values
    // start at index 2 in this and the other creators.
    joint.anchorA = Point(args[2], args[3], s);
    joint.anchorB = Point(args[4], args[5], s);
    joint.collide = Flag(args[6]);
    Create(result, self, other, args, "physics_joint_distance_create: An instance does not have an associated physics representation",
           &CPhysicsWorld::CreateDistanceJoint, joint);
}

void F_Rope(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    SPhysicsJointArgs joint;
    float s = Scale();
    joint.anchorA = Point(args[2], args[3], s);
    joint.anchorB = Point(args[4], args[5], s);
    // The rope length is a distance and takes the same scale as the anchors: 200 at scale 0.1
    // becomes 20.
    joint.length = Real(args[6]) * s;
    joint.collide = Flag(args[7]);
    Create(result, self, other, args, "physics_rope_distance_create: An instance does not have an associated physics representation",
           &CPhysicsWorld::CreateRopeJoint, joint);
}

void F_Revolute(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    SPhysicsJointArgs joint;
    joint.anchorA = Point(args[2], args[3], Scale());
    // The limits of this joint are angles, so they are converted from degrees to radians and not
    // scaled: -90 becomes about -1.571.
    joint.lower = Real(args[4]) * kRadians;
    joint.upper = Real(args[5]) * kRadians;
    joint.enableLimit = Flag(args[6]);
    joint.maxMotor = Real(args[7]);
    joint.motorSpeed = Real(args[8]);
    joint.enableMotor = Flag(args[9]);
    joint.collide = Flag(args[10]);
    Create(result, self, other, args, "physics_joint_revolute_create: An instance does not have an associated physics representation",
           &CPhysicsWorld::CreateRevoluteJoint, joint);
}

void F_Prismatic(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    SPhysicsJointArgs joint;
    float s = Scale();
    joint.anchorA = Point(args[2], args[3], s);
    // The axis gives a direction, so it is left unscaled, unlike the anchor before it.
    joint.axis = b2Vec2(Real(args[4]), Real(args[5]));
    // Here the limits are distances along the axis. They take the world scale, where F_Revolute
    // converts its limits to radians instead.
    joint.lower = Real(args[6]) * s;
    joint.upper = Real(args[7]) * s;
    joint.enableLimit = Flag(args[8]);
    joint.maxMotor = Real(args[9]);
    joint.motorSpeed = Real(args[10]);
    joint.enableMotor = Flag(args[11]);
    joint.collide = Flag(args[12]);
    Create(result, self, other, args, "physics_joint_prismatic_create: An instance does not have an associated physics representation",
           &CPhysicsWorld::CreatePrismaticJoint, joint);
}

void F_Pulley(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    SPhysicsJointArgs joint;
    float s = Scale();
    joint.groundA = Point(args[2], args[3], s);
    joint.groundB = Point(args[4], args[5], s);
    joint.anchorA = b2Vec2(Real(args[6]), Real(args[7]));
    joint.anchorB = b2Vec2(Real(args[8]), Real(args[9]));
    // The ratio is a plain factor between the two sides and has no unit, so no scale applies.
    joint.ratio = Real(args[10]);
    joint.collide = Flag(args[11]);
    Create(result, self, other, args, "physics_joint_pulley_create: An instance does not have an associated physics representation",
           &CPhysicsWorld::CreatePulleyJoint, joint);
}

void F_Wheel(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    SPhysicsJointArgs joint;
    joint.anchorA = Point(args[2], args[3], Scale());
    joint.axis = b2Vec2(Real(args[4]), Real(args[5]));
    // The motor switch comes before the two motor values here, while F_Revolute and F_Prismatic
    // read it after them. Scripts depend on this order, so the indices cannot be copied from one
    // creator to another.
    joint.enableMotor = Flag(args[6]);
    joint.maxMotor = Real(args[7]);
    joint.motorSpeed = Real(args[8]);
    joint.frequency = Real(args[9]);
    joint.damping = Real(args[10]);
    joint.collide = Flag(args[11]);
    Create(result, self, other, args, kMissingBody, &CPhysicsWorld::CreateWheelJoint, joint);
}

void F_Gear(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    // Does by hand what Create does for the others, because the two joints must be checked between
    // finding the bodies and creating the gear.
    ScriptValue_SetReal(result, -1);
    SPhysicsJointArgs joint;
    // The gear connects two existing joints, given by the ids that earlier create calls returned.
    // It has no anchors and no collide argument, so those fields keep whatever SPhysicsJointArgs
    // starts with.
    joint.joint1 = Value_Rounded(args[2]);
    joint.joint2 = Value_Rounded(args[3]);
    joint.ratio = Real(args[4]);
    b2Body *a, *b;
    CPhysicsWorld* world = Bodies(self, other, args,
                                  "physics_joint_gear_create: An instance does not have an associated physics representation", &a, &b);
    if (!world) return;
    // Both ids are looked up before the world is called. If either is unknown there is one message
    // and the result stays -1.
    if (!CPhysicsJoint::Find(joint.joint1) || !CPhysicsJoint::Find(joint.joint2)) {
        Code_ReportError(kNoJoint, false);
        return;
    }
    ScriptValue_SetReal(result, world->CreateGearJoint(a, b, joint));
}

void F_Weld(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    SPhysicsJointArgs joint;
    joint.anchorA = Point(args[2], args[3], Scale());
    // The angle is converted to radians and its sign is turned: 90 becomes about -1.571. The
    // limits in F_Revolute are converted without this change of sign.
    joint.angle = -Real(args[4]) * kRadians;
    joint.frequency = Real(args[5]);
    joint.damping = Real(args[6]);
    joint.collide = Flag(args[7]);
    Create(result, self, other, args, kMissingBody, &CPhysicsWorld::CreateWeldJoint, joint);
}

void F_Friction(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    SPhysicsJointArgs joint;
    joint.anchorA = Point(args[2], args[3], Scale());
    // Force and torque limits are passed as given; only the anchor is a position and takes the
    // scale.
    joint.maxForce = Real(args[4]);
    joint.maxTorque = Real(args[5]);
    joint.collide = Flag(args[6]);
    Create(result, self, other, args, kMissingBody, &CPhysicsWorld::CreateFrictionJoint, joint);
}

// Scripts keep joint ids, so each access looks the joint up again instead of holding a pointer. An
// unknown id is reported and gives null, which the callers test.
CPhysicsJoint* Joint(const ScriptValue& id) {
    CPhysicsJoint* joint = CPhysicsJoint::Find(Value_Rounded(id));
    if (!joint) Code_ReportError(kNoJoint, false);
    return joint;
}

void F_EnableMotor(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsJoint* joint = Joint(args[0])) CPhysicsJoint::EnableMotor(joint, Flag(args[1]));
}

void F_GetValue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsJoint* joint = Joint(args[0]);
    // A missing joint gives 0 after the message, and the script cannot tell that 0 from a real
    // value of 0. The second argument selects which value is read.
    ScriptValue_SetReal(result, joint ? joint->GetValue(Value_Rounded(args[1])) : 0);
}

void F_SetValue(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The new value goes through without scale or conversion to radians here, unlike the values
    // given to the creators.
    if (CPhysicsJoint* joint = Joint(args[0])) joint->SetValue(Value_Rounded(args[1]), Real(args[2]));
}

void F_Delete(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Deleting needs a current world and is refused with a message without one. The id itself is
    // not checked here, so the message for an unknown joint does not come from this function.
    if (!Physics_CurrentWorld()) {
        Code_ReportError(kNoWorld, false);
        return;
    }
    CPhysicsJoint::Delete(Value_Rounded(args[0]));
}

}  // namespace

// InitPhysicsFunctions calls this after its own registrations. Each count must cover the highest
// argument index the handler and Bodies read: F_Prismatic reads up to args[12] and is registered
// with 13, so adding an argument means changing both places.
void InitPhysicsJointFunctions() {
    Function_Register("physics_joint_distance_create", F_Distance, 7);
    Function_Register("physics_joint_rope_create", F_Rope, 8);
    Function_Register("physics_joint_revolute_create", F_Revolute, 11);
    Function_Register("physics_joint_prismatic_create", F_Prismatic, 13);
    Function_Register("physics_joint_pulley_create", F_Pulley, 12);
    Function_Register("physics_joint_wheel_create", F_Wheel, 12);
    Function_Register("physics_joint_gear_create", F_Gear, 5);
    Function_Register("physics_joint_weld_create", F_Weld, 8);
    Function_Register("physics_joint_friction_create", F_Friction, 7);
    Function_Register("physics_joint_enable_motor", F_EnableMotor, 2);
    Function_Register("physics_joint_get_value", F_GetValue, 2);
    Function_Register("physics_joint_set_value", F_SetValue, 3);
    Function_Register("physics_joint_delete", F_Delete, 1);
}
