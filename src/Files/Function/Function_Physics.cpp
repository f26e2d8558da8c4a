// The world, fixture and body built-ins of the physics group.
#include "Files/Function/Function_Physics.h"

#include <cmath>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Value.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_Fixture.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Physics/Physics_World.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"

namespace {

using Args = ScriptValue*;

// Script target numbers that Targets tests before it treats a number as an instance id or object
// index. The smallest id is 100000, so a value from 0 to 99999 is looked up as an object.
constexpr int32_t kTargetSelf = -1;
constexpr int32_t kTargetAll = -3;
constexpr int32_t kFirstInstanceId = 100000;
// Factor from the degrees scripts pass to the radians the physics code works in: 90 becomes about
// 1.571.
constexpr float kRadians = kPhysicsPi / 180.0f;

const char* const kNoWorld = "The current room does not have a physics world representation";
const char* const kNoBody = "The instance does not have an associated physics representation";
const char* const kNoFixture = "The physics fixture does not exist";
const char* const kNoRoom = "No room is available to create a physics world for";
const char* const kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";

// Narrows a script number to the float the physics code takes. A float holds whole numbers exactly
// only up to 16777216, so larger coordinates are rounded here, before any scaling.
float Real(const ScriptValue& value) { return float(Value_Number(value)); }
bool Flag(const ScriptValue& value) { return Value_Number(value) > 0.5; }

// Reporting does not replace the return value: the caller still gets null and must test it before
// using the world.
CPhysicsWorld* World() {
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) Code_ReportError(kNoWorld, false);
    return world;
}

// The room and its world for the world settings, with their two messages.
CPhysicsWorld* WorldOfRoom() {
    // The room is tested first so that a call without a room yields the room message alone, and
    // World is not asked for a second one.
    if (!Run_Room) {
        Code_ReportError(kNoRoom, false);
        return nullptr;
    }
    return World();
}

// Accepts a null caller and treats it like an instance without a body: one message, then null. A
// non-null result therefore also proves that self is not null, which F_TestOverlap relies on.
CPhysicsObject* Body(CInstance* self) {
    CPhysicsObject* object = self ? self->i_physicsobject : nullptr;
    if (!object) Code_ReportError(kNoBody, false);
    return object;
}

// Scripts hold fixture ids, not pointers, so the fixture built-ins that change a property or shape
// look the id up again on each call. The id is rounded first, and an id that is not found is
// reported and gives null.
CPhysicsFixture* Fixture(const ScriptValue& id) {
    CPhysicsFixture* fixture = CPhysicsFixture::Find(Value_Rounded(id));
    if (!fixture) Code_ReportError(kNoFixture, false);
    return fixture;
}

// Filter for targets that name a group. Targets does not apply it to the caller or to an instance
// named by id, so those can be marked or deactivated.
bool Usable(const CInstance* instance) { return instance && !instance->i_marked && !instance->i_deactivated; }

// The instances a binding, a fixture removal or an overlap test names: -1 the caller, -3 every
// usable instance of the room, an id from 100000 (the message when missing), else the usable
// instances of the object and its descendants. False after a reported missing id.
bool Targets(int32_t target, CInstance* self, const char* missing, std::vector<CInstance*>* out) {
    // A null caller adds nothing and still counts as success, so the built-in simply runs over an
    // empty list.
    if (target == kTargetSelf) {
        if (self) out->push_back(self);
        return true;
    }
    if (target == kTargetAll) {
        // The matches are copied into a list before the built-in acts on them, so binding or
        // removing fixtures does not happen while the room's own linked list is being walked.
        if (Run_Room)
            for (CInstance* instance = Run_Room->active.head; instance; instance = instance->i_next)
                if (Usable(instance)) out->push_back(instance);
        return true;
    }
    // This test has to come before the object lookup, because ids and object indices share one
    // number range and only the size tells them apart: 100005 is an instance, 5 an object.
    if (target >= kFirstInstanceId) {
        CInstance* instance = Instance_FindById(target);
        if (!instance) {
            Code_ReportError(missing, false);
            return false;
        }
        out->push_back(instance);
        return true;
    }
    // An unknown object index is not reported. It leaves the list empty and returns true, just
    // like an object that has no usable instances.
    if (CObject* object = Object_FindByIndex(target))
        for (auto* node = object->instances_recursive.Head(); node; node = node->next)
            if (Usable(node->item)) out->push_back(node->item);
    return true;
}

// World built-ins.

void F_WorldCreate(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (!Run_Room) {
        Code_ReportError(kNoRoom, false);
        return;
    }
    float scale = Real(args[0]);
    // The scale is checked before anything is changed, so a rejected value leaves an existing
    // world as it was and creates no new one.
    if (!Physics_CheckScale(scale)) return;
    // A second call in the same room reuses the world: only scale and update speed are replaced,
    // while its gravity and iterations are not touched here. Sizes that were already multiplied by
    // the old scale are not converted again by this call.
    if (CPhysicsWorld* world = Run_Room->physics_world) {
        world->scale = scale;
        world->update_speed = Run_Room->speed;
        return;
    }
    // The room holds the only pointer stored here to the new world, which starts with the room's
    // speed as its update speed.
    Run_Room->physics_world = new CPhysicsWorld(scale, Run_Room->speed);
}

void F_WorldGravity(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = WorldOfRoom();
    float x = Real(args[0]), y = Real(args[1]);
    // The world is tested first, so without one the finite check is skipped and no second message
    // follows. Gravity is passed on as given, without the world scale.
    if (world && Physics_CheckFinite(L"The gravity must be finite:", x, y)) world->SetGravity(x, y);
}

void F_WorldUpdateSpeed(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Replaces the room speed that F_WorldCreate stored. Calling physics_world_create again in the
    // same room puts the room speed back.
    if (CPhysicsWorld* world = WorldOfRoom()) world->update_speed = Value_Rounded(args[0]);
}

void F_WorldUpdateIterations(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsWorld* world = WorldOfRoom()) world->iterations = Value_Rounded(args[0]);
}

void F_WorldDrawDebug(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The number is handed over as a set of bits. The cast to unsigned keeps the bit pattern, so
    // -1 arrives with all 32 bits set.
    if (CPhysicsWorld* world = World()) world->DrawDebug(uint32_t(Value_Rounded(args[0])));
}

void F_PauseEnable(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Asks for the world directly instead of through World, because the message here carries the
    // name of the built-in.
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) {
        Code_ReportError("physics_pause_enable() The current room does not have a physics world representation", false);
        return;
    }
    world->paused = Flag(args[0]) ? 1 : 0;
}

// Fixture built-ins.

void F_FixtureCreate(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    // The script receives the id and never the pointer. That id is what Fixture, Bind and
    // F_FixtureDelete expect back as their first argument.
    ScriptValue_SetReal(result, CPhysicsFixture::Create()->id);
}

void F_FixtureSetKinematic(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // This can only switch the flag on: the built-in takes no second argument, and no other
    // built-in here clears it.
    if (CPhysicsFixture* fixture = Fixture(args[0])) fixture->kinematic = 1;
}

void F_FixtureSetAwake(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsFixture* fixture = Fixture(args[0])) fixture->awake = Flag(args[1]);
}

bool Finite(const wchar_t* text, float value) { return Physics_CheckFinite(text, value); }

void F_FixtureSetDensity(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsFixture* fixture = Fixture(args[0]);
    float value = Real(args[1]);
    // The fixture test comes first, so a bad id gives only the fixture message. A refused value
    // leaves the previous density in place.
    if (fixture && Physics_CheckNotNegative(L"The density must not be negative:", value))
        fixture->definition.density = value;
}

void F_FixtureSetRestitution(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsFixture* fixture = Fixture(args[0]);
    float value = Real(args[1]);
    if (fixture && Finite(L"The restitution must be finite:", value)) fixture->definition.restitution = value;
}

void F_FixtureSetFriction(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsFixture* fixture = Fixture(args[0]);
    float value = Real(args[1]);
    if (fixture && Finite(L"The friction must be finite:", value)) fixture->definition.friction = value;
}

void F_FixtureSetCollisionGroup(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The group index has 16 bits, so only the low 16 bits of the number are kept: 70000 becomes
    // 4464 and 65535 becomes -1. The sign matters to Box2D, where two fixtures sharing a positive
    // group always collide and two sharing a negative group never do.
    if (CPhysicsFixture* fixture = Fixture(args[0]))
        fixture->definition.filter.groupIndex = int16_t(uint16_t(uint32_t(Value_Rounded(args[1]))));
}

void F_FixtureSetSensor(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsFixture* fixture = Fixture(args[0])) fixture->definition.isSensor = Flag(args[1]);
}

void F_FixtureSetLinearDamping(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsFixture* fixture = Fixture(args[0]);
    float value = Real(args[1]);
    if (fixture && Physics_CheckNotNegative(L"The damping must not be negative:", value))
        fixture->linear_damping = value;
}

void F_FixtureSetAngularDamping(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsFixture* fixture = Fixture(args[0]);
    float value = Real(args[1]);
    if (fixture && Physics_CheckNotNegative(L"The damping must not be negative:", value))
        fixture->angular_damping = value;
}

// The fixture and the world of a built-in that scales its sizes.
CPhysicsFixture* ScaledFixture(const ScriptValue& id, CPhysicsWorld** world) {
    // Either both results are valid or null is returned. When the fixture is missing, world is not
    // written at all, so callers that leave their pointer uninitialised may read it only after a
    // non-null return. Stopping at the missing fixture also keeps it to one message.
    CPhysicsFixture* fixture = Fixture(id);
    if (!fixture) return nullptr;
    *world = World();
    return *world ? fixture : nullptr;
}

void F_FixtureSetCircleShape(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world;
    // Sizes come in room units and are stored in world units: a radius of 32 at scale 0.1 becomes
    // 3.2. The scale is applied once, now, so the world must exist before the shape is set.
    if (CPhysicsFixture* fixture = ScaledFixture(args[0], &world)) fixture->SetCircleShape(Real(args[1]) * world->scale);
}

void F_FixtureSetBoxShape(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world;
    if (CPhysicsFixture* fixture = ScaledFixture(args[0], &world))
        fixture->SetBoxShape(Real(args[1]) * world->scale, Real(args[2]) * world->scale);
}

void F_FixtureSetEdgeShape(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world;
    if (CPhysicsFixture* fixture = ScaledFixture(args[0], &world)) {
        // All four numbers are coordinates, two per end point, so each one takes the same scale.
        float s = world->scale;
        fixture->SetEdgeShape(Real(args[1]) * s, Real(args[2]) * s, Real(args[3]) * s, Real(args[4]) * s);
    }
}

void F_FixtureSetPolygonShape(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // No world is needed here because no size is given. The points follow through
    // F_FixtureAddPoint, which does the scaling and asks for the world.
    if (CPhysicsFixture* fixture = Fixture(args[0])) fixture->SetPolygonShape();
}

void F_FixtureSetChainShape(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The flag goes straight to the chain shape, and its points come later through
    // F_FixtureAddPoint, as for a polygon.
    if (CPhysicsFixture* fixture = Fixture(args[0])) fixture->SetChainShape(Flag(args[1]));
}

void F_FixtureAddPoint(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world;
    CPhysicsFixture* fixture = ScaledFixture(args[0], &world);
    if (!fixture) return;
    float x = Real(args[1]) * world->scale, y = Real(args[2]) * world->scale;
    // The check runs on the scaled values, so it also catches a product that overflowed the float
    // range, not just a bad argument.
    if (!Physics_CheckFinite(L"The point must be finite:", x, y)) return;
    if (!fixture->AddPoint(x, y))
        Code_ReportError("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points",
                         false);
}

void Bind(ScriptValue& result, CInstance* self, Args args, float xOffset, float yOffset) {
    // Set before the first check, so each early return, and also a target that matches no
    // instance, leaves -1 for the script.
    ScriptValue_SetReal(result, -1);
    CPhysicsFixture* fixture = Fixture(args[0]);
    if (!fixture) return;
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) {
        Code_ReportError(kNoBindWorld, false);
        return;
    }
    // The offset is checked once before any target is resolved, so a bad offset binds nothing
    // instead of failing halfway through a group. It is passed on without applying the world scale
    // here.
    if (!Physics_CheckFinite(L"The offset must be finite:", xOffset, yOffset)) return;
    std::vector<CInstance*> targets;
    if (!Targets(Value_Rounded(args[1]), self, "  is not valid.", &targets)) return;
    // The same fixture is bound to each target in turn, and each call overwrites the result. With
    // three targets the script gets only the value of the third binding.
    for (CInstance* instance : targets) ScriptValue_SetReal(result, world->BindFixture(fixture, instance, xOffset, yOffset));
}

void F_FixtureBind(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) { Bind(result, self, args, 0, 0); }

void F_FixtureBindExt(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    Bind(result, self, args, Real(args[2]), Real(args[3]));
}

void F_FixtureDelete(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Goes by id without calling Fixture, so the message about a missing fixture is not raised
    // from here.
    CPhysicsFixture::Delete(Value_Rounded(args[0]));
}

// Body built-ins.

// The caller's body, and with world set also the current room's world.
CPhysicsObject* BodyInWorld(CInstance* self, CPhysicsWorld** world) {
    // Works like ScaledFixture: the body is checked first, world is written only when there is a
    // body, and a non-null return means both can be used.
    CPhysicsObject* object = Body(self);
    if (!object) return nullptr;
    *world = World();
    return *world ? object : nullptr;
}

// The method is a template argument, so four built-ins share this code, and each instantiation has
// the plain handler signature that Function_Register takes.
template <void (CPhysicsObject::*Apply)(b2Vec2, b2Vec2)>
void F_ApplyVector(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world;
    CPhysicsObject* object = BodyInWorld(self, &world);
    if (!object) return;
    // Only the point is a position and takes the scale; the force or impulse goes through as
    // given. At scale 0.1 the point (100, 50) becomes (10, 5), while a force of 20 stays 20.
    b2Vec2 point(Real(args[0]) * world->scale, Real(args[1]) * world->scale);
    (object->*Apply)(point, b2Vec2(Real(args[2]), Real(args[3])));
}

void F_ApplyTorque(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    if (CPhysicsObject* object = Body(self)) object->ApplyTorque(Real(args[0]));
}

void F_ApplyAngularImpulse(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world;
    // The impulse is not scaled. The world only serves as a condition here: without one the call
    // reports it and does nothing, whereas F_ApplyTorque needs the body alone.
    if (CPhysicsObject* object = BodyInWorld(self, &world)) object->ApplyAngularImpulse(Real(args[0]));
}

void F_MassProperties(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world;
    // Only the second and third arguments are lengths and take the scale; the first and last are
    // passed unchanged.
    if (CPhysicsObject* object = BodyInWorld(self, &world))
        object->SetMassData(Real(args[0]), Real(args[1]) * world->scale, Real(args[2]) * world->scale, Real(args[3]));
}

void F_DrawDebug(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    CPhysicsWorld* world = World();
    // The inverse scale leads from world units back to room units: a scale of 0.1 gives a factor
    // of 10. A missing world is reported, but a caller without a body is skipped silently.
    if (world && self && self->i_physicsobject) self->i_physicsobject->DebugDraw(1.0f / world->scale);
}

void F_TestOverlap(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    // Zero is stored first, so a missing body, a refused position and an empty candidate list all
    // read as no overlap.
    ScriptValue_SetReal(result, 0);
    CPhysicsWorld* world;
    if (!BodyInWorld(self, &world)) return;
    // The position is scaled like any other length, while the angle is converted from degrees to
    // radians and takes no scale.
    float x = Real(args[0]) * world->scale, y = Real(args[1]) * world->scale, angle = Real(args[2]) * kRadians;
    if (!Physics_CheckFinite(L"The overlap test position must be finite:", x, y) ||
        !Physics_CheckFinite(L"The overlap test angle must be finite:", angle))
        return;
    std::vector<CInstance*> candidates;
    if (!Targets(Value_Rounded(args[3]), self, "physics_test_overlap:   is not valid.", &candidates)) return;
    // The caller is tested at the given position and angle against one candidate at a time. The
    // first hit settles the answer, so the remaining candidates are not tested.
    for (CInstance* candidate : candidates) {
        if (world->TestOverlap(self, candidate, x, y, angle)) {
            ScriptValue_SetReal(result, 1);
            return;
        }
    }
}

void F_RemoveFixture(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    // Stays -1 when nothing could be tried: no world, a bad id, or no target with a body.
    ScriptValue_SetReal(result, -1);
    if (!Physics_CurrentWorld()) {
        Code_ReportError(kNoBindWorld, false);
        return;
    }
    std::vector<CInstance*> targets;
    if (!Targets(Value_Rounded(args[0]), self, "  is not valid.", &targets)) return;
    int32_t index = Value_Rounded(args[1]);
    // Targets without a body are skipped and do not change the result. The last one with a body
    // decides it: if the first removal succeeds, the second target has no body and the third
    // fails, the script gets 0.
    for (CInstance* instance : targets)
        if (instance->i_physicsobject) ScriptValue_SetReal(result, instance->i_physicsobject->RemoveFixture(index) ? 1 : 0);
}

// One handler for the three material getters, chosen by the method given as template argument. The
// script's argument is the fixture index on the caller's body, and -1 stands for a caller without
// a body.
template <float (CPhysicsObject::*Get)(int32_t) const>
void F_GetMaterial(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    CPhysicsObject* object = Body(self);
    ScriptValue_SetReal(result, object ? (object->*Get)(Value_Rounded(args[0])) : -1);
}

// Counterpart of F_GetMaterial for the setters: the first argument is again the index, the second
// the new value, handed on without a range check here.
template <void (CPhysicsObject::*Set)(int32_t, float)>
void F_SetMaterial(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    if (CPhysicsObject* object = Body(self)) (object->*Set)(Value_Rounded(args[0]), Real(args[1]));
}

}  // namespace

// Unlike Targets it yields a single instance, knows the other instance as -2, reports nothing and
// does not filter by Usable. The result may be null, also when self or other is null, so callers
// must test it.
CInstance* Physics_ResolveInstance(int32_t target, CInstance* self, CInstance* other) {
    if (target == -1) return self;
    if (target == -2) return other;
    if (target >= kFirstInstanceId) return Instance_FindById(target);
    CObject* object = Object_FindByIndex(target);
    auto* node = object ? object->instances_recursive.Head() : nullptr;
    return node ? node->item : nullptr;
}

// The last number is the argument count. The handlers index args without looking at the count they
// are passed, so this number must cover the highest index they read: F_FixtureSetEdgeShape reads
// up to args[4] and is registered with 5.
void InitPhysicsFunctions() {
    Function_Register("physics_world_create", F_WorldCreate, 1);
    Function_Register("physics_world_gravity", F_WorldGravity, 2);
    Function_Register("physics_world_update_speed", F_WorldUpdateSpeed, 1);
    Function_Register("physics_world_update_iterations", F_WorldUpdateIterations, 1);
    Function_Register("physics_world_draw_debug", F_WorldDrawDebug, 1);
    Function_Register("physics_pause_enable", F_PauseEnable, 1);
    Function_Register("physics_fixture_create", F_FixtureCreate, 0);
    Function_Register("physics_fixture_set_kinematic", F_FixtureSetKinematic, 1);
    Function_Register("physics_fixture_set_awake", F_FixtureSetAwake, 2);
    Function_Register("physics_fixture_set_density", F_FixtureSetDensity, 2);
    Function_Register("physics_fixture_set_restitution", F_FixtureSetRestitution, 2);
    Function_Register("physics_fixture_set_friction", F_FixtureSetFriction, 2);
    Function_Register("physics_fixture_set_collision_group", F_FixtureSetCollisionGroup, 2);
    Function_Register("physics_fixture_set_sensor", F_FixtureSetSensor, 2);
    Function_Register("physics_fixture_set_linear_damping", F_FixtureSetLinearDamping, 2);
    Function_Register("physics_fixture_set_angular_damping", F_FixtureSetAngularDamping, 2);
    Function_Register("physics_fixture_set_circle_shape", F_FixtureSetCircleShape, 2);
    Function_Register("physics_fixture_set_box_shape", F_FixtureSetBoxShape, 3);
    Function_Register("physics_fixture_set_edge_shape", F_FixtureSetEdgeShape, 5);
    Function_Register("physics_fixture_set_polygon_shape", F_FixtureSetPolygonShape, 1);
    Function_Register("physics_fixture_set_chain_shape", F_FixtureSetChainShape, 2);
    Function_Register("physics_fixture_add_point", F_FixtureAddPoint, 3);
    Function_Register("physics_fixture_bind", F_FixtureBind, 2);
    Function_Register("physics_fixture_bind_ext", F_FixtureBindExt, 4);
    Function_Register("physics_fixture_delete", F_FixtureDelete, 1);
    Function_Register("physics_apply_force", F_ApplyVector<&CPhysicsObject::ApplyForce>, 4);
    Function_Register("physics_apply_impulse", F_ApplyVector<&CPhysicsObject::ApplyImpulse>, 4);
    Function_Register("physics_apply_angular_impulse", F_ApplyAngularImpulse, 1);
    Function_Register("physics_apply_local_force", F_ApplyVector<&CPhysicsObject::ApplyLocalForce>, 4);
    Function_Register("physics_apply_local_impulse", F_ApplyVector<&CPhysicsObject::ApplyLocalImpulse>, 4);
    Function_Register("physics_apply_torque", F_ApplyTorque, 1);
    Function_Register("physics_mass_properties", F_MassProperties, 4);
    Function_Register("physics_draw_debug", F_DrawDebug, 0);
    Function_Register("physics_test_overlap", F_TestOverlap, 4);
    Function_Register("physics_remove_fixture", F_RemoveFixture, 2);
    Function_Register("physics_get_friction", F_GetMaterial<&CPhysicsObject::GetFriction>, 1);
    Function_Register("physics_get_density", F_GetMaterial<&CPhysicsObject::GetDensity>, 1);
    Function_Register("physics_get_restitution", F_GetMaterial<&CPhysicsObject::GetRestitution>, 1);
    Function_Register("physics_set_friction", F_SetMaterial<&CPhysicsObject::SetFriction>, 2);
    Function_Register("physics_set_density", F_SetMaterial<&CPhysicsObject::SetDensity>, 2);
    Function_Register("physics_set_restitution", F_SetMaterial<&CPhysicsObject::SetRestitution>, 2);
    // Joints and particles are registered after the built-ins above. Moving these calls would
    // change the registration order, which is meant to stay fixed.
    InitPhysicsJointFunctions();
    InitPhysicsParticleFunctions();
}
