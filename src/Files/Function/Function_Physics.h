#pragma once
// The physics_* built-ins: worlds, fixtures, bodies, joints, debug drawing and particles.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CInstance;

// Registers them in their fixed order.
void InitPhysicsFunctions();
void InitPhysicsJointFunctions();
void InitPhysicsParticleFunctions();

// The instance a joint creator names: -1 self, -2 other, an id from 100000, else the first
// instance of the object and its descendants; null when none.
CInstance* Physics_ResolveInstance(int32_t target, CInstance* self, CInstance* other);
