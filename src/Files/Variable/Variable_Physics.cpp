/*
 * Reads and writes an instance's physics state for scripts, converting between the body's metres
 * and radians and the script's room units and degrees. Getters reach the body through Body or
 * Object and store their result through Give; setters work either on the body directly or through
 * the physics object. The bool returned says whether there was something to read or write, so a
 * getter that returns false has left the value untouched. The contact variables at the end ask the
 * current world instead of the body.
 */
#include "Files/Variable/Variable_Physics.h"

#include <cmath>

#include "Files/Object/Instance_Class.h"
#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Physics/Physics_World.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

// Box2D keeps angles in radians; a quarter turn, pi / 2, comes out as 90.
constexpr float kToDegrees = 180.0f / kPhysicsPi;

// The result is a constant true, so a getter can end in a chain of && whose last link stores the
// number.
bool Give(ScriptValue* value, double number) {
    ScriptValue_SetReal(*value, number);
    return true;
}
float Single(const ScriptValue* value) { return float(Value_Number(*value)); }

b2Body* Body(const CInstance* instance) {
    return instance && instance->i_physicsobject ? instance->i_physicsobject->body : nullptr;
}
// Unlike Body, this hands back the wrapping object, and just when it holds a body, so callers may
// use object->body without a further check.
CPhysicsObject* Object(const CInstance* instance) {
    return instance && instance->i_physicsobject && instance->i_physicsobject->body ? instance->i_physicsobject : nullptr;
}
// Metres per room unit of the current room's world; 0 when there is none.
float Scale() {
    CPhysicsWorld* world = Physics_CurrentWorld();
    return world ? world->scale : 0.0f;
}
// Metres per room unit per step: the scale times the room speed; 0 when unusable.
float StepScale() {
    float scale = Scale();
    // The scale is tested first so that Run_Room is read only once a world is known to exist. A
    // scale of 0.1 and a room speed of 60 give 6.
    return scale > 0 && Run_Room->speed > 0 ? scale * float(Run_Room->speed) : 0.0f;
}

}  // namespace

bool PhyGetRotation(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->GetAngle() * kToDegrees);
}
bool PhySetRotation(CInstance* in, int32_t, ScriptValue* value) {
    CPhysicsObject* object = Object(in);
    // The number is passed on as the script gave it; any change of unit is left to SetRotation,
    // whereas the getter converts here.
    if (object) object->SetRotation(Single(value));
    return object != nullptr;
}

bool PhyGetPositionX(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    float scale = Scale();
    // The scale is tested before the division. At 0.1 metres per room unit, a body at 32 metres
    // reads as 320.
    return body && scale > 0 && Give(value, body->GetPosition().x / scale);
}
bool PhyGetPositionY(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    float scale = Scale();
    return body && scale > 0 && Give(value, body->GetPosition().y / scale);
}
bool PhySetPositionX(CInstance* in, int32_t, ScriptValue* value) {
    CPhysicsObject* object = Object(in);
    float scale = Scale();
    if (!object || scale <= 0) return false;
    // SetPosition takes both coordinates, so the body's present y goes back in as it is, already
    // in metres, and just the new x is scaled.
    object->SetPosition(Single(value) * scale, object->body->GetPosition().y);
    return true;
}
bool PhySetPositionY(CInstance* in, int32_t, ScriptValue* value) {
    CPhysicsObject* object = Object(in);
    float scale = Scale();
    if (!object || scale <= 0) return false;
    object->SetPosition(object->body->GetPosition().x, Single(value) * scale);
    return true;
}

bool PhyGetAngularVelocity(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->GetAngularVelocity() * kToDegrees);
}
bool PhySetAngularVelocity(CInstance* in, int32_t, ScriptValue* value) {
    CPhysicsObject* object = Object(in);
    if (object) object->SetAngularVelocity(Single(value));
    return object != nullptr;
}

namespace {

// A velocity component read or written in room units over a divisor (the scale, or the scale
// times the room speed).
bool GetVelocity(CInstance* in, ScriptValue* value, float divisor, bool y) {
    b2Body* body = Body(in);
    if (!body || divisor <= 0) return false;
    b2Vec2 v = body->GetLinearVelocity();
    // With a scale of 0.1, a body moving at 12 metres per second reads as 120 when the divisor is
    // the scale, and as 2 when it is the step scale at a room speed of 60.
    return Give(value, (y ? v.y : v.x) / divisor);
}
bool SetVelocity(CInstance* in, ScriptValue* value, float factor, bool y) {
    CPhysicsObject* object = Object(in);
    if (!object || factor <= 0) return false;
    // Starting from the whole current velocity and overwriting one component through the
    // conditional's reference means that setting x keeps y, and the other way round.
    b2Vec2 v = object->body->GetLinearVelocity();
    (y ? v.y : v.x) = Single(value) * factor;
    object->SetLinearVelocity(v.x, v.y);
    return true;
}

}  // namespace

// The last argument picks the component, true for y. With the scale alone as the factor, these
// four work in room units per second.
bool PhyGetLinearVelocityX(CInstance* in, int32_t, ScriptValue* value) { return GetVelocity(in, value, Scale(), false); }
bool PhyGetLinearVelocityY(CInstance* in, int32_t, ScriptValue* value) { return GetVelocity(in, value, Scale(), true); }
bool PhySetLinearVelocityX(CInstance* in, int32_t, ScriptValue* value) { return SetVelocity(in, value, Scale(), false); }
bool PhySetLinearVelocityY(CInstance* in, int32_t, ScriptValue* value) { return SetVelocity(in, value, Scale(), true); }
// With the room speed in the factor these work in room units per step; a room speed of 0 makes
// both reading and writing fail.
bool PhyGetSpeedX(CInstance* in, int32_t, ScriptValue* value) { return GetVelocity(in, value, StepScale(), false); }
bool PhyGetSpeedY(CInstance* in, int32_t, ScriptValue* value) { return GetVelocity(in, value, StepScale(), true); }
bool PhySetSpeedX(CInstance* in, int32_t, ScriptValue* value) { return SetVelocity(in, value, StepScale(), false); }
bool PhySetSpeedY(CInstance* in, int32_t, ScriptValue* value) { return SetVelocity(in, value, StepScale(), true); }

bool PhyGetAngularDamping(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->GetAngularDamping());
}
bool PhySetAngularDamping(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    float damping = Single(value);
    // A damping that fails the check is dropped and the body keeps its old one. The call still
    // returns true, since the result reports whether there is a body, not whether the number was
    // taken.
    if (body && Physics_CheckNotNegative(L"The damping must not be negative:", damping)) body->SetAngularDamping(damping);
    return body != nullptr;
}
bool PhyGetLinearDamping(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->GetLinearDamping());
}
bool PhySetLinearDamping(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    float damping = Single(value);
    if (body && Physics_CheckNotNegative(L"The damping must not be negative:", damping)) body->SetLinearDamping(damping);
    return body != nullptr;
}

bool PhyGetBullet(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->IsBullet() ? 1 : 0);
}
bool PhySetBullet(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    // Numbers above 0.5 count as true, so 1 switches the flag on and 0.5 itself switches it off.
    if (body) body->SetBullet(Value_Number(*value) > 0.5);
    return body != nullptr;
}
bool PhyGetFixedRotation(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->IsFixedRotation() ? 1 : 0);
}
bool PhySetFixedRotation(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    if (!body) return false;
    bool fixed = Value_Number(*value) > 0.5;
    // The check gets the body's present type together with the new flag, so it judges the state
    // the change would lead to. When it refuses, the flag stays as it was and the call still
    // returns true.
    if (Physics_MassStaysValid(body, SPhysicsMassChange{body->GetType(), fixed})) body->SetFixedRotation(fixed);
    return true;
}
bool PhyGetActive(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->IsEnabled() ? 1 : 0);
}
bool PhySetActive(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    if (body) body->SetEnabled(Value_Number(*value) > 0.5);
    return body != nullptr;
}

bool PhyGetMass(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->GetMass());
}
bool PhyGetInertia(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    // The library's read-out is the inertia about the centre plus mass × the centre's distance².
    return body && Give(value, body->GetInertia());
}
bool PhyGetComX(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    float scale = Scale();
    // This is the centre of mass in world coordinates, which differs from the body origin of
    // PhyGetPositionX when the mass is not centred on that origin.
    return body && scale > 0 && Give(value, body->GetWorldCenter().x / scale);
}
bool PhyGetComY(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    float scale = Scale();
    return body && scale > 0 && Give(value, body->GetWorldCenter().y / scale);
}
bool PhyGetSpeed(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    float divisor = StepScale();
    if (!body || divisor <= 0) return false;
    b2Vec2 v = body->GetLinearVelocity();
    // Both components are converted before the length is taken: with a divisor of 6, a velocity of
    // (18, 24) becomes (3, 4) and the result is 5.
    float x = v.x / divisor, y = v.y / divisor;
    return Give(value, std::sqrt(x * x + y * y));
}
bool PhyGetDynamic(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    // A static body gives 0 here and in PhyGetKinematic alike.
    return body && Give(value, body->GetType() == b2_dynamicBody ? 1 : 0);
}
bool PhyGetKinematic(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->GetType() == b2_kinematicBody ? 1 : 0);
}
bool PhyGetSleeping(CInstance* in, int32_t, ScriptValue* value) {
    b2Body* body = Body(in);
    return body && Give(value, body->IsAwake() ? 0 : 1);
}
bool PhyGetPositionXPrevious(CInstance* in, int32_t, ScriptValue* value) {
    CPhysicsObject* object = Object(in);
    float scale = Scale();
    // The previous position is kept on the physics object rather than the body, and takes the same
    // division by the scale as the current one.
    return object && scale > 0 && Give(value, object->xprevious / scale);
}
bool PhyGetPositionYPrevious(CInstance* in, int32_t, ScriptValue* value) {
    CPhysicsObject* object = Object(in);
    float scale = Scale();
    return object && scale > 0 && Give(value, object->yprevious / scale);
}

bool PhyGetCollisionPoints(CInstance* in, int32_t, ScriptValue* value) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    // The instance goes to the world as it is; neither it nor its body is tested here.
    return world && Give(value, world->GetCollisionPointCount(in));
}

namespace {

// Normal chooses between the contact's normal and its point, Y between the two coordinates. Both
// coordinates are fetched, but they hold nothing usable until the world reports success, so found
// is tested before either is stored. The index is handed to the world without a range check, and
// the numbers are not divided by the scale here.
template <bool Normal, bool Y>
bool GetContact(CInstance* in, int32_t index, ScriptValue* value) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    float x, y;
    if (!world) return false;
    bool found = Normal ? world->GetCollisionNormal(in, index, &x, &y) : world->GetCollisionPoint(in, index, &x, &y);
    return found && Give(value, Y ? y : x);
}

}  // namespace

bool PhyGetCollisionX(CInstance* in, int32_t index, ScriptValue* value) { return GetContact<false, false>(in, index, value); }
bool PhyGetCollisionY(CInstance* in, int32_t index, ScriptValue* value) { return GetContact<false, true>(in, index, value); }
bool PhyGetNormalX(CInstance* in, int32_t index, ScriptValue* value) { return GetContact<true, false>(in, index, value); }
bool PhyGetNormalY(CInstance* in, int32_t index, ScriptValue* value) { return GetContact<true, true>(in, index, value); }
