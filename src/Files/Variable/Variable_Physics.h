#pragma once
// The phy_* built-in variables over the instance's body and the contact being dispatched. Each
// fails when the instance has no body, and those that need the scale or the room speed also
// when the current room has no world.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CInstance;

#define PHYSICS_VARIABLE(name) bool name(CInstance* instance, int32_t index, ScriptValue* value)
PHYSICS_VARIABLE(PhyGetRotation);
PHYSICS_VARIABLE(PhySetRotation);
PHYSICS_VARIABLE(PhyGetPositionX);
PHYSICS_VARIABLE(PhySetPositionX);
PHYSICS_VARIABLE(PhyGetPositionY);
PHYSICS_VARIABLE(PhySetPositionY);
PHYSICS_VARIABLE(PhyGetAngularVelocity);
PHYSICS_VARIABLE(PhySetAngularVelocity);
PHYSICS_VARIABLE(PhyGetLinearVelocityX);
PHYSICS_VARIABLE(PhySetLinearVelocityX);
PHYSICS_VARIABLE(PhyGetLinearVelocityY);
PHYSICS_VARIABLE(PhySetLinearVelocityY);
PHYSICS_VARIABLE(PhyGetSpeedX);
PHYSICS_VARIABLE(PhySetSpeedX);
PHYSICS_VARIABLE(PhyGetSpeedY);
PHYSICS_VARIABLE(PhySetSpeedY);
PHYSICS_VARIABLE(PhyGetAngularDamping);
PHYSICS_VARIABLE(PhySetAngularDamping);
PHYSICS_VARIABLE(PhyGetLinearDamping);
PHYSICS_VARIABLE(PhySetLinearDamping);
PHYSICS_VARIABLE(PhyGetBullet);
PHYSICS_VARIABLE(PhySetBullet);
PHYSICS_VARIABLE(PhyGetFixedRotation);
PHYSICS_VARIABLE(PhySetFixedRotation);
PHYSICS_VARIABLE(PhyGetActive);
PHYSICS_VARIABLE(PhySetActive);
PHYSICS_VARIABLE(PhyGetMass);
PHYSICS_VARIABLE(PhyGetInertia);
PHYSICS_VARIABLE(PhyGetComX);
PHYSICS_VARIABLE(PhyGetComY);
PHYSICS_VARIABLE(PhyGetSpeed);
PHYSICS_VARIABLE(PhyGetDynamic);
PHYSICS_VARIABLE(PhyGetKinematic);
PHYSICS_VARIABLE(PhyGetSleeping);
PHYSICS_VARIABLE(PhyGetPositionXPrevious);
PHYSICS_VARIABLE(PhyGetPositionYPrevious);
PHYSICS_VARIABLE(PhyGetCollisionPoints);
PHYSICS_VARIABLE(PhyGetCollisionX);
PHYSICS_VARIABLE(PhyGetCollisionY);
PHYSICS_VARIABLE(PhyGetNormalX);
PHYSICS_VARIABLE(PhyGetNormalY);
#undef PHYSICS_VARIABLE
