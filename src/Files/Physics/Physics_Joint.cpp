/*
 * Wraps library joints in records that scripts reach by id, and reads or changes them through
 * numeric codes. Create makes the library joint, applies its spring and enters the record in the
 * table; GetValue and SetValue then cast the joint according to the record's kind. Single
 * deletions, body removal and a world's clean-up all go through Destroy, which removes dependent
 * gears before the joint itself. PhysicsJoint_FreeAll instead clears the table without asking a
 * world to destroy its joints.
 */
#include "Files/Physics/Physics_Joint.h"

#include <cfloat>
#include <vector>

#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_World.h"
#include "Platform/Hash.h"

namespace {

Hash<CPhysicsJoint>* g_table;  // made on first use, released by PhysicsJoint_FreeAll

Hash<CPhysicsJoint>& Table() {
    if (!g_table) g_table = new Hash<CPhysicsJoint>(512);
    return *g_table;
}
int32_t g_lastId;

constexpr float kDegrees = 180.0f / kPhysicsPi;
constexpr float kRadians = kPhysicsPi / 180.0f;

// Without a world, or with a speed of 0 or less, the result is 0. This avoids a division by zero,
// and the library's reaction values then come out as 0, since it multiplies by this factor.
float InverseStep(const CPhysicsWorld* world) {
    return world && world->update_speed > 0 ? 1.0f / float(world->update_speed) : 0.0f;
}

// The inverse step of the current room's world (the joint's own when there is none).
float CurrentInverseStep(const CPhysicsWorld* own) {
    const CPhysicsWorld* current = Physics_CurrentWorld();
    return InverseStep(current ? current : own);
}

// The library doesn't solve sleeping bodies, so a changed motor would show no effect until
// something else woke them.
void WakeBodies(b2Joint* joint) {
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
}

}  // namespace

// The kind must fit the library type in the definition, because later casts rely on the kind alone
// and aren't checked. A rope, for instance, needs a distance joint definition.
CPhysicsJoint* CPhysicsJoint::Create(CPhysicsWorld* world, const b2JointDef& definition, int32_t kind, float frequency,
                                     float dampingRatio) {
    auto* record = new CPhysicsJoint();
    record->world = world;
    record->joint = world->World()->CreateJoint(&definition);
    record->id = ++g_lastId;
    record->kind = kind;
    record->frequency = frequency;
    record->damping_ratio = dampingRatio;
    // This reads the joint's bodies, the kind and both spring settings, so it has to follow those
    // assignments.
    record->ApplySpring();
    Table().Insert(uint32_t(record->id), record);
    return record;
}

CPhysicsJoint* CPhysicsJoint::Find(int32_t id) { return Table().Find(uint32_t(id)); }

// The table is keyed by id, so finding a library joint means walking all records. Null means that
// no record holds it.
CPhysicsJoint* CPhysicsJoint::FindByLibraryJoint(const b2Joint* joint) {
    for (auto it = Table().Begin(); !it.AtEnd(); it.Next())
        if (it.Value()->joint == joint) return it.Value();
    return nullptr;
}

void CPhysicsJoint::Destroy(CPhysicsJoint* record) {
    // A gear keeps pointers to the joints it couples: it goes first.
    if (record->kind == kJointRevolute || record->kind == kJointPrismatic) {
        // Ids are collected first because Delete takes entries out of the table, which must not
        // happen while the iterator is walking it.
        std::vector<int32_t> gears;
        for (auto it = Table().Begin(); !it.AtEnd(); it.Next()) {
            CPhysicsJoint* other = it.Value();
            // The kind has to be tested before the cast, since only a gear has the two joint
            // pointers read below.
            if (other->kind != kJointGear) continue;
            auto* gear = static_cast<b2GearJoint*>(other->joint);
            if (gear->GetJoint1() == record->joint || gear->GetJoint2() == record->joint) gears.push_back(other->id);
        }
        for (int32_t gear : gears) Delete(gear);
    }
    // Keep removes the entry without deleting the record, whose world and joint are still needed
    // on the next line. The record itself is freed last.
    Table().DeleteValue(uint32_t(record->id), record, DisposeMode::Keep);
    record->world->World()->DestroyJoint(record->joint);
    delete record;
}

bool CPhysicsJoint::Delete(int32_t id) {
    CPhysicsJoint* record = Find(id);
    if (!record) return false;
    Destroy(record);
    return true;
}

void PhysicsJoint_DeleteForBody(b2Body* body) {
    // Each pass starts again at the head of the list, because a deletion unlinks the joint's edge
    // and may take a gear's edge along with it. A saved next pointer could then be stale.
    while (b2JointEdge* edge = body->GetJointList()) {
        CPhysicsJoint* record = CPhysicsJoint::FindByLibraryJoint(edge->joint);
        if (!record) return;  // the library destroys what no record holds with the body
        CPhysicsJoint::Delete(record->id);
    }
}

void CPhysicsWorld::DeleteAllJoints() {
    // The ids are gathered before the first deletion, which would change the table being walked.
    // Holding ids rather than pointers matters too: Delete looks each one up again and returns
    // false if it is no longer there.
    std::vector<int32_t> ids;
    for (auto it = Table().Begin(); !it.AtEnd(); it.Next())
        if (it.Value()->world == this) ids.push_back(it.Value()->id);
    for (int32_t id : ids) CPhysicsJoint::Delete(id);  // a gear may have gone with its joint already
}

void PhysicsJoint_FreeAll() {
    if (g_table) g_table->Clear(DisposeMode::DeleteObject);
    delete g_table;
    g_table = nullptr;
}

// Only revolute, prismatic and wheel joints have a motor here. Other kinds are ignored and their
// bodies aren't woken.
void CPhysicsJoint::EnableMotor(CPhysicsJoint* record, bool on) {
    b2Joint* joint = record->joint;
    switch (record->kind) {
        case kJointRevolute:
            WakeBodies(joint);
            static_cast<b2RevoluteJoint*>(joint)->EnableMotor(on);
            break;
        case kJointPrismatic:
            WakeBodies(joint);
            static_cast<b2PrismaticJoint*>(joint)->EnableMotor(on);
            break;
        case kJointWheel:
            WakeBodies(joint);
            static_cast<b2WheelJoint*>(joint)->EnableMotor(on);
            break;
        default:
            break;
    }
}

// The library wants stiffness and damping, which depend on the masses of the bodies as well as on
// the frequency and damping ratio. For two dynamic bodies of mass 2 the effective mass is 1, so
// frequency 1 and ratio 0.5 give a stiffness of about 39.5 and a damping of about 6.28. The
// results are fixed at the time of the call, so this must run again when a setting changes.
void CPhysicsJoint::ApplySpring() {
    float stiffness = 0, damping = 0;
    b2Body* a = joint->GetBodyA();
    b2Body* b = joint->GetBodyB();
    switch (kind) {
        case kJointDistance: {
            auto* distance = static_cast<b2DistanceJoint*>(joint);
            b2LinearStiffness(stiffness, damping, frequency, damping_ratio, a, b);
            distance->SetStiffness(stiffness);
            distance->SetDamping(damping);
            // Without a spring the joint holds its length exactly.
            if (frequency > 0) {
                // Wide limits leave the length to the spring, and undo the equal limits that an
                // earlier call with frequency 0 may have set.
                distance->SetMinLength(0);
                distance->SetMaxLength(FLT_MAX);
            } else {
                distance->SetMinLength(distance->GetLength());
                distance->SetMaxLength(distance->GetLength());
            }
            break;
        }
        case kJointWheel:
            b2LinearStiffness(stiffness, damping, frequency, damping_ratio, a, b);
            static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
            static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
            break;
        case kJointWeld:
            // A weld's spring resists rotation, so this conversion uses the bodies' rotational
            // inertias in place of their masses.
            b2AngularStiffness(stiffness, damping, frequency, damping_ratio, a, b);
            static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
            static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
            break;
        default:
            break;
    }
}

// Codes 0 to 6 mean the same for every kind and are answered first. From 7 on the kind decides:
// code 8 is the current angle of a revolute joint but the reference angle of a weld. A code that
// the kind doesn't support reads as 0.
float CPhysicsJoint::GetValue(int32_t code) const {
    switch (code) {
        case 0: return joint->GetAnchorA().x;
        case 1: return joint->GetAnchorA().y;
        case 2: return joint->GetAnchorB().x;
        case 3: return joint->GetAnchorB().y;
        case 4: return joint->GetReactionForce(CurrentInverseStep(world)).x;
        case 5: return joint->GetReactionForce(CurrentInverseStep(world)).y;
        case 6: return joint->GetReactionTorque(CurrentInverseStep(world));
        default: break;
    }
    switch (kind) {
        case kJointRevolute: {
            auto* j = static_cast<b2RevoluteJoint*>(joint);
            switch (code) {
                case 7: return j->GetMotorSpeed();
                case 8: return j->GetJointAngle();
                // Motor torque and force use the step of the joint's own world, unlike the
                // reaction codes above, which prefer the current room's world.
                case 9: return j->GetMotorTorque(InverseStep(world));
                // This reverses the conversion in SetValue, so a limit set as 90 reads back as 90,
                // apart from rounding.
                case 19: return j->GetLowerLimit() * kDegrees;
                case 20: return j->GetUpperLimit() * kDegrees;
                case 21: return j->IsLimitEnabled() ? 1.0f : 0.0f;
                default: return 0;
            }
        }
        case kJointPrismatic: {
            auto* j = static_cast<b2PrismaticJoint*>(joint);
            switch (code) {
                case 7: return j->GetMotorSpeed();
                case 11: return j->GetJointTranslation();
                case 12: return j->GetJointSpeed();
                case 13: return j->GetMotorForce(InverseStep(world));
                default: return 0;
            }
        }
        case kJointWheel: {
            auto* j = static_cast<b2WheelJoint*>(joint);
            switch (code) {
                case 7: return j->GetMotorSpeed();
                case 9: return j->GetMotorTorque(InverseStep(world));
                case 10: return j->GetMaxMotorTorque();
                case 11: return j->GetJointTranslation();
                case 12: return j->GetJointLinearSpeed();
                // Spring settings come from the record, because the library joint holds only the
                // stiffness and damping derived from them.
                case 17: return damping_ratio;
                case 18: return frequency;
                default: return 0;
            }
        }
        case kJointWeld:
            if (code == 8) return static_cast<b2WeldJoint*>(joint)->GetReferenceAngle();
            if (code == 17) return damping_ratio;
            if (code == 18) return frequency;
            return 0;
        case kJointDistance:
            if (code == 15) return static_cast<b2DistanceJoint*>(joint)->GetLength();
            if (code == 17) return damping_ratio;
            if (code == 18) return frequency;
            return 0;
        case kJointPulley:
            if (code == 15) return static_cast<b2PulleyJoint*>(joint)->GetLengthA();
            if (code == 16) return static_cast<b2PulleyJoint*>(joint)->GetLengthB();
            return 0;
        case kJointRope:
            // A rope is a distance joint to the library, so its length is that joint's maximum
            // length.
            return code == 22 ? static_cast<b2DistanceJoint*>(joint)->GetMaxLength() : 0;
        case kJointFriction:
            if (code == 23) return static_cast<b2FrictionJoint*>(joint)->GetMaxTorque();
            if (code == 24) return static_cast<b2FrictionJoint*>(joint)->GetMaxForce();
            return 0;
        default:
            return 0;
    }
}

// Values that aren't finite are refused before the code is looked at, so they reach neither the
// record nor the library. Codes that can only be read, such as 8, fall through to the default and
// change nothing.
void CPhysicsJoint::SetValue(int32_t code, float value) {
    if (!Physics_CheckFinite(L"The joint value must be finite:", value)) return;
    switch (code) {
        case 7:
            if (kind == kJointRevolute)
                static_cast<b2RevoluteJoint*>(joint)->SetMotorSpeed(value);
            else if (kind == kJointPrismatic)
                static_cast<b2PrismaticJoint*>(joint)->SetMotorSpeed(value);
            else if (kind == kJointWheel)
                static_cast<b2WheelJoint*>(joint)->SetMotorSpeed(value);
            else
                return;
            // Reached only when a motor speed was set, since other kinds have already returned.
            WakeBodies(joint);
            return;
        case 10:
            if (kind == kJointRevolute) static_cast<b2RevoluteJoint*>(joint)->SetMaxMotorTorque(value);
            if (kind == kJointWheel) static_cast<b2WheelJoint*>(joint)->SetMaxMotorTorque(value);
            return;
        case 14:
            if (kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(joint)->SetMaxMotorForce(value);
            return;
        case 15:
            if (kind != kJointDistance) return;
            static_cast<b2DistanceJoint*>(joint)->SetLength(value);
            // Without a spring, the length limits are derived from the joint's length, so they are
            // worked out again after SetLength.
            ApplySpring();
            return;
        case 17:
        case 18:
            // These are the three kinds that ApplySpring handles. The record keeps the new
            // setting, and the library values are then derived from it.
            if (kind != kJointDistance && kind != kJointWheel && kind != kJointWeld) return;
            (code == 17 ? damping_ratio : frequency) = value;
            ApplySpring();
            return;
        case 19:
        case 20: {
            if (kind != kJointRevolute) return;
            auto* j = static_cast<b2RevoluteJoint*>(joint);
            // Only one limit changes per call, and the other is read back from the joint, already
            // in radians.
            float lower = code == 19 ? value * kRadians : j->GetLowerLimit();
            float upper = code == 20 ? value * kRadians : j->GetUpperLimit();
            // With limits of 0 and 90 degrees, setting the lower one to 120 compares 2.094 with
            // 1.571 and is refused, leaving the joint as it was. To move both limits up past the
            // old range, set the upper one first.
            if (!(lower <= upper)) {
                Physics_Refuse(L"The lower limit must not exceed the upper limit:");
                return;
            }
            j->SetLimits(lower, upper);
            return;
        }
        case 21:
            // Scripts pass a number, so anything above 0.5 switches the limit on; GetValue returns
            // 1 or 0 for the same code.
            if (kind == kJointRevolute) static_cast<b2RevoluteJoint*>(joint)->EnableLimit(value > 0.5f);
            return;
        case 22:
            // The kind is tested first, so a joint of another kind is ignored without running the
            // value check.
            if (kind == kJointRope && Physics_CheckPositive(L"The rope length must be above 0:", value))
                static_cast<b2DistanceJoint*>(joint)->SetMaxLength(value);
            return;
        case 23:
            // Zero is accepted for the friction limits, unlike the rope length, which must be
            // above 0.
            if (kind == kJointFriction && Physics_CheckNotNegative(L"The friction torque must not be negative:", value))
                static_cast<b2FrictionJoint*>(joint)->SetMaxTorque(value);
            return;
        case 24:
            if (kind == kJointFriction && Physics_CheckNotNegative(L"The friction force must not be negative:", value))
                static_cast<b2FrictionJoint*>(joint)->SetMaxForce(value);
            return;
        default:
            return;
    }
}
