// The particle built-ins of the physics group. Each acts on the current room's world and names
// itself in the missing-world message; those returning a value preset -1 and keep it on failure.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM_Operand.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_World.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_List.h"

namespace {

using Args = ScriptValue*;

// Shared tail of the missing-world report. With a name in front it reads "physics_particle_count()
// The current room does not have a physics world representation".
const char* const kNoWorld = "The current room does not have a physics world representation";

// Script numbers are read as doubles and narrowed here. One too large for a float, such as 1e300,
// becomes infinite with IEEE floats and is then caught by Finite where the caller uses it.
float Real(const ScriptValue& value) { return float(Value_Number(value)); }
// Flags: the value as a 64-bit integer, its low 32 bits.
uint32_t Flags(const ScriptValue& value) { return uint32_t(uint64_t(Real_TruncateToInt64(Value_Number(value)))); }

// The current room's world; without one the message, prefixed by the built-in's name when given.
CPhysicsWorld* World(const char* name) {
    // Looked up afresh on every call and never cached, so a built-in always works on the world
    // that is current at that moment.
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) {
        // A null name selects the plain message, sent without a prefix through the general code
        // error report.
        if (name)
            Physics_ReportError("%s() %s", name, kNoWorld);
        else
            Code_ReportError(kNoWorld, false);
    }
    // Null comes back after the report, so callers only have to stop. They must test the pointer
    // before using it.
    return world;
}

// The functions that return a value call this twice: first with -1, then with the real answer once
// the checks have passed. Integers and floats widen to double on the way in.
void SetResult(ScriptValue& result, double value) { ScriptValue_SetReal(result, value); }

// The values scaled into the world must stay finite.
bool Finite(const CPhysicsWorld* world, std::initializer_list<float> values) {
    // The product is tested rather than the value, because a finite number can still overflow when
    // scaled. With a scale of 10, 1e38 becomes 1e39, which is beyond the largest float of about
    // 3.4e38. NaN fails the test as well.
    for (float v : values)
        if (!std::isfinite(v * world->scale)) return Physics_Refuse(L"The particle values must be finite:");
    // An empty list would pass too; the loop returns at the first value that fails and does not
    // look at the rest.
    return true;
}

// Gives null after reporting when the handle finds no buffer. The data functions then return at
// once, with their preset -1 still in place.
IBuffer* Buffer(const ScriptValue& handle) {
    IBuffer* buffer = Buffer_Get(Value_Rounded(handle));
    if (!buffer) Code_ReportError("Illegal Buffer Index", false);
    return buffer;
}

// Particles.

void F_Create(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Set before anything can fail, so that the early return below leaves -1 for the script.
    SetResult(result, -1);
    CPhysicsWorld* world = World("physics_particle_create");
    // The arguments are converted before the world is tested; that is harmless without a world,
    // since nothing here depends on it.
    float x = Real(args[1]), y = Real(args[2]), xv = Real(args[3]), yv = Real(args[4]);
    // The order matters: Finite reads the world's scale, so the null test has to come first.
    if (!world || !Finite(world, {x, y, xv, yv})) return;
    // The script's order is flags, position, velocity, then the three remaining values. Only
    // args[6] goes on as a full double; its neighbours args[5] and args[7] are rounded to
    // integers.
    SetResult(result, world->CreateParticle(Flags(args[0]), x, y, xv, yv, Value_Rounded(args[5]),
                                            Value_Number(args[6]), Value_Rounded(args[7])));
}

// Has no answer to give, so the result is left untouched; the same holds for the other functions
// whose result parameter is unnamed.
void F_Delete(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsWorld* world = World("physics_particle_delete")) world->DeleteParticle(Value_Rounded(args[0]));
}

// Success gives 0, which only says that the request reached the world. It is not the number of
// particles deleted.
void F_DeleteRegionCircle(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetResult(result, -1);
    CPhysicsWorld* world = World("physics_particle_delete_region_circle");
    float x = Real(args[0]), y = Real(args[1]), r = Real(args[2]);
    // A refused coordinate or radius returns before the world is called, so no particle is deleted
    // and the script sees -1.
    if (!world || !Finite(world, {x, y, r})) return;
    world->DeleteParticlesInCircle(x, y, r);
    SetResult(result, 0);
}

// Follows the same steps as the circle form, with x, y, w and h all checked together before any of
// them is used.
void F_DeleteRegionBox(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetResult(result, -1);
    CPhysicsWorld* world = World("physics_particle_delete_region_box");
    float x = Real(args[0]), y = Real(args[1]), w = Real(args[2]), h = Real(args[3]);
    if (!world || !Finite(world, {x, y, w, h})) return;
    world->DeleteParticlesInBox(x, y, w, h);
    SetResult(result, 0);
}

// Takes the polygon as a list handle whose entries run x0, y0, x1, y1 and so on, and turns them
// into points for the world.
void F_DeleteRegionPoly(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetResult(result, -1);
    CPhysicsWorld* world = World("physics_particle_delete_region_poly");
    // Returning here keeps a missing world to one message, as the list handle is not looked up at
    // all.
    if (!world) return;
    CDS_List* list = DsLists.Get(Value_Rounded(args[0]));
    if (!list) {
        DS_ReportMissing();
        return;
    }
    // A fixed array on the stack, sized to the most vertices Box2D accepts in one polygon. The
    // count below must never exceed it.
    b2Vec2 points[b2_maxPolygonVertices];
    // Two entries make a point, and the division drops an odd one: 7 entries give 3 points and the
    // last entry is ignored. Points beyond the Box2D limit are left out.
    int32_t count = std::min(list->Size() / 2, int32_t(b2_maxPolygonVertices));
    for (int32_t i = 0; i < count; ++i)
        points[i] = b2Vec2(Real(*list->Get(2 * i)), Real(*list->Get(2 * i + 1)));
    // An empty list, or one with a single entry, gives no points. The world is then not called,
    // and the script still gets 0.
    if (count > 0) world->DeleteParticlesInPolygon(points, count);
    SetResult(result, 0);
}

// Passes no name, so a missing world gives the plain message. The two arguments convert
// differently: the first is rounded, while Flags truncates, so 6.9 becomes 6. A flag value of -1
// sets all 32 bits, 0xFFFFFFFF.
void F_SetFlags(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsWorld* world = World(nullptr)) world->SetParticleFlags(Value_Rounded(args[0]), Flags(args[1]));
}

// Works like F_SetFlags, but the rounded first argument goes to the world's category call.
void F_SetCategoryFlags(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsWorld* world = World(nullptr)) world->SetCategoryFlags(Value_Rounded(args[0]), Flags(args[1]));
}

// The counterpart of F_GetGroupFlags. Both round the group argument in the same way, so one script
// value reaches the same group in either call.
void F_SetGroupFlags(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsWorld* world = World(nullptr)) world->SetGroupFlags(Value_Rounded(args[0]), Flags(args[1]));
}

// Keeps -1 only when there is no world; with one, the answer is whatever the world returns for
// that group.
void F_GetGroupFlags(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetResult(result, -1);
    if (CPhysicsWorld* world = World(nullptr)) SetResult(result, world->GetGroupFlags(Value_Rounded(args[0])));
}

// Flags come first as a bit mask, and the other three arguments are rounded to whole numbers.
// Fractions are therefore lost here.
void F_Draw(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsWorld* world = World("physics_particles_draw"))
        world->DrawParticles(Flags(args[0]), Value_Rounded(args[1]), Value_Rounded(args[2]), Value_Rounded(args[3]));
}

void F_DrawExt(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World("physics_particles_draw");
    if (!world) return;
    // Scripts give the angle in args[6] in degrees and the world takes radians: 90 * pi / 180 is
    // about 1.571. The values in args[4], args[5] and args[8] keep their fractions, unlike the
    // rounded ones.
    world->DrawParticlesExt(Flags(args[0]), Value_Rounded(args[1]), Value_Rounded(args[2]), Value_Rounded(args[3]),
                            Real(args[4]), Real(args[5]), Real(args[6]) * kPhysicsPi / 180.0f,
                            Value_Rounded(args[7]), Real(args[8]));
}

// Reads the count from the world's particle system at the time of the call, so it is out of date
// as soon as particles are added or removed.
void F_Count(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetResult(result, -1);
    if (CPhysicsWorld* world = World("physics_particle_count")) SetResult(result, world->Particles().Count());
}

// Checks the world first and the buffer second, so a call that fails on both reports only the
// world.
void F_GetData(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetResult(result, -1);
    CPhysicsWorld* world = World("physics_particle_data");
    if (!world) return;
    IBuffer* buffer = Buffer(args[0]);
    if (!buffer) return;
    // The range is half open: it starts at 0 and stops before Count(), which covers the whole
    // system. With 3 particles the indices are 0, 1 and 2.
    world->WriteParticleData(buffer, Flags(args[1]), 0, world->Particles().Count());
    SetResult(result, 0);
}

// The single-particle form of F_GetData. The particle comes first in the arguments, so the buffer
// is args[1] and the flags are args[2].
void F_GetDataParticle(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetResult(result, -1);
    CPhysicsWorld* world = World("physics_particle_get_data_particle");
    if (!world) return;
    IBuffer* buffer = Buffer(args[1]);
    if (!buffer) return;
    int32_t index = Value_Rounded(args[0]);
    // Negative indices are refused without a message. INT32_MAX is refused as well, because index
    // + 1 below would overflow a signed integer.
    if (index < 0 || index == INT32_MAX) return;
    // One particle is written as a half-open range of length one: index 5 gives 5 up to, but not
    // including, 6.
    world->WriteParticleData(buffer, Flags(args[2]), index, index + 1);
    SetResult(result, 0);
}

// Groups.

void F_GroupBegin(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Opens a group definition held by the world. The shape and point functions below take no
    // group argument and act on that same pending definition, which F_GroupEnd closes.
    CPhysicsWorld* world = World("physics_particle_group_begin");
    if (!world) return;
    // The seven float arguments are gathered here so that one check covers them. The angle goes on
    // as the script gave it, with no conversion at this point.
    float x = Real(args[2]), y = Real(args[3]), angle = Real(args[4]), xv = Real(args[5]), yv = Real(args[6]),
          spin = Real(args[7]), strength = Real(args[10]);
    // A refusal returns before the world is called, so no definition is begun by this call.
    if (!Finite(world, {x, y, angle, xv, yv, spin, strength})) return;
    // The two flag words, args[0] and args[1], stay separate. The remaining values keep the form
    // the world takes: args[8] and args[11] rounded, args[9] a double.
    world->BeginParticleGroup(Flags(args[0]), Flags(args[1]), x, y, angle, xv, yv, spin, Value_Rounded(args[8]),
                              Value_Number(args[9]), strength, Value_Rounded(args[11]));
}

// Sets the shape of the group being defined. A radius that fails the check leaves the definition
// as it was.
void F_GroupCircle(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World("physics_particle_group_circle");
    float radius = Real(args[0]);
    if (world && Finite(world, {radius})) world->SetParticleGroupCircle(radius);
}

// Both sides are checked before the call, so the shape is never set from a half-valid pair.
void F_GroupBox(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World("physics_particle_group_box");
    float w = Real(args[0]), h = Real(args[1]);
    if (world && Finite(world, {w, h})) world->SetParticleGroupBox(w, h);
}

// Only selects the polygon shape. The corners arrive one at a time through F_GroupAddPoint.
void F_GroupPolygon(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    if (CPhysicsWorld* world = World("physics_particle_group_polygon")) world->SetParticleGroupPolygon();
}

// Hands over one corner per call, so the order of the script's calls is the order in which the
// world receives the points.
void F_GroupAddPoint(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World("physics_particle_group_add_point");
    float x = Real(args[0]), y = Real(args[1]);
    if (world && Finite(world, {x, y})) world->AddParticleGroupPoint(x, y);
}

// Finishes the pending definition and returns the world's answer, the value that scripts have for
// naming the group in later calls. Without a world it stays -1.
void F_GroupEnd(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetResult(result, -1);
    if (CPhysicsWorld* world = World("physics_particle_group_end")) SetResult(result, world->EndParticleGroup());
}

// The two groups are passed in the script's order, which must be kept, since the world's call
// tells first from second.
void F_GroupJoin(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsWorld* world = World("physics_particle_group_join"))
        world->JoinParticleGroups(Value_Rounded(args[0]), Value_Rounded(args[1]));
}

// The group argument is rounded, so a number that picked up a tiny fraction in script arithmetic
// still names the same group.
void F_GroupDelete(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CPhysicsWorld* world = World("physics_particle_group_delete")) world->DeleteParticleGroup(Value_Rounded(args[0]));
}

// Writes the particles of one group by finding their index range and giving it to the same writer
// that F_GetData uses for the whole system.
void F_GroupGetData(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetResult(result, -1);
    CPhysicsWorld* world = World("physics_particle_group_get_data");
    if (!world) return;
    IBuffer* buffer = Buffer(args[1]);
    if (!buffer) return;
    // Left without values on purpose of the call below: they may be read only after
    // ParticleGroupRange has returned true.
    int32_t first, last;
    // When no range is found nothing is written to the buffer, and the script still gets 0. Here
    // -1 means a missing world or buffer.
    if (world->ParticleGroupRange(Value_Rounded(args[0]), &first, &last))
        world->WriteParticleData(buffer, Flags(args[2]), first, last);
    SetResult(result, 0);
}

// The group read-outs, each with its name for the message.
struct SGroupValue {
    // Used only for the missing-world message; the name scripts call is given separately at
    // registration.
    const char* name;
    EParticleGroupValue which;
};
// Rows must stand in the order of the enumerators, as F_GroupValue uses the enumerator's number as
// the index. A row out of place would put another built-in's name in the message, though the value
// read would still be right. A new enumerator needs a row here and a registration below.
constexpr SGroupValue kGroupValues[] = {
    {"physics_particle_group_count", EParticleGroupValue::Count},
    {"physics_particle_group_get_mass", EParticleGroupValue::Mass},
    {"physics_particle_group_get_inertia", EParticleGroupValue::Inertia},
    {"physics_particle_group_get_centre_x", EParticleGroupValue::CentreX},
    {"physics_particle_group_get_centre_y", EParticleGroupValue::CentreY},
    {"physics_particle_group_get_vel_x", EParticleGroupValue::VelX},
    {"physics_particle_group_get_vel_y", EParticleGroupValue::VelY},
    {"physics_particle_group_get_ang_vel", EParticleGroupValue::AngVel},
    {"physics_particle_group_get_x", EParticleGroupValue::X},
    {"physics_particle_group_get_y", EParticleGroupValue::Y},
    {"physics_particle_group_get_angle", EParticleGroupValue::Angle},
};

// One body serves every read-out. As a template argument the enumerator is fixed at compile time,
// so each instance has the plain signature that registration takes and needs no extra parameter.
template <EParticleGroupValue Which>
void F_GroupValue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetResult(result, -1);
    const SGroupValue& entry = kGroupValues[int(Which)];
    // The angular velocity reports the plain message.
    CPhysicsWorld* world = World(Which == EParticleGroupValue::AngVel ? nullptr : entry.name);
    // The choice is made by Which itself and not by the table row, so the table has no influence
    // on the value returned.
    if (world) SetResult(result, world->GetParticleGroupValue(Value_Rounded(args[0]), Which));
}

// The world's particle parameters.

void F_GetMaxCount(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    // Stays in place only when there is no world to ask.
    SetResult(result, -1);
    if (CPhysicsWorld* world = World("physics_particle_max_count")) SetResult(result, world->Particles().MaxCount());
}

// Undoes the scaling done by F_SetRadius, so scripts see their own units. With a scale of 0.5, a
// radius set as 8 is held as 4 and read back as 8.
void F_GetRadius(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetResult(result, -1);
    if (CPhysicsWorld* world = World("physics_particle_radius"))
        SetResult(result, world->Particles().Radius() / world->scale);
}

// Density is not scaled in either direction; F_SetDensity stores the script's number as a float,
// and this returns the held value.
void F_GetDensity(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetResult(result, -1);
    if (CPhysicsWorld* world = World("physics_particle_density")) SetResult(result, world->Particles().Density());
}

// Returned as held, without the world scale.
void F_GetDamping(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetResult(result, -1);
    if (CPhysicsWorld* world = World("physics_particle_damping")) SetResult(result, world->Particles().Damping());
}

// A plain factor, so no unit conversion is needed, in contrast with the radius.
void F_GetGravityScale(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetResult(result, -1);
    if (CPhysicsWorld* world = World("physics_particle_gravity_scale"))
        SetResult(result, world->Particles().GravityScale());
}

void F_SetMaxCount(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World("physics_particle_set_max_count");
    int32_t count = Value_Rounded(args[0]);
    // The conversion to float serves the check alone and the exact integer is stored. A float can
    // round a large count but cannot change its sign. Zero passes.
    if (world && Physics_CheckNotNegative(L"The particle count must not be negative:", float(count)))
        world->Particles().SetMaxCount(count);
}

void F_SetRadius(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World("physics_particle_set_radius");
    // The world has to be known before the argument is used, because its scale enters the next
    // line.
    if (!world) return;
    float radius = Real(args[0]) * world->scale;
    // The check sees the scaled radius, the number that is really stored. A radius so small that
    // scaling turns it into 0 is refused too.
    if (Physics_CheckPositive(L"The particle radius must be above 0:", radius)) world->Particles().SetRadius(radius);
}

// Zero is refused here, unlike for damping. The missing-world message is the plain one.
void F_SetDensity(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World(nullptr);
    float density = Real(args[0]);
    if (world && Physics_CheckPositive(L"The particle density must be above 0:", density))
        world->Particles().SetDensity(density);
}

void F_SetDamping(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World("physics_particle_set_damping");
    float damping = Real(args[0]);
    // Zero is a valid damping, so the test is for not negative rather than positive.
    if (world && Physics_CheckNotNegative(L"The particle damping must not be negative:", damping))
        world->Particles().SetDamping(damping);
}

void F_SetGravityScale(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CPhysicsWorld* world = World("physics_particle_set_gravity_scale");
    float value = Real(args[0]);
    // Only infinity and NaN are refused. A negative scale is allowed and turns the pull of gravity
    // around for the particles, and 0 removes it.
    if (world && Physics_CheckFinite(L"The particle gravity scale must be finite:", value))
        world->Particles().SetGravityScale(value);
}

}  // namespace

// Ties each script name to its function and argument count. The count must cover the highest index
// the function reads: F_Create reads up to args[7], so it is registered with 8. Raising an index
// in a function means raising its number here.
void InitPhysicsParticleFunctions() {
    using V = EParticleGroupValue;
    Function_Register("physics_particle_create", F_Create, 8);
    Function_Register("physics_particle_delete", F_Delete, 1);
    Function_Register("physics_particle_delete_region_circle", F_DeleteRegionCircle, 3);
    Function_Register("physics_particle_delete_region_box", F_DeleteRegionBox, 4);
    Function_Register("physics_particle_delete_region_poly", F_DeleteRegionPoly, 1);
    Function_Register("physics_particle_set_flags", F_SetFlags, 2);
    Function_Register("physics_particle_set_category_flags", F_SetCategoryFlags, 2);
    Function_Register("physics_particle_draw", F_Draw, 4);
    // Nine arguments, because F_DrawExt reads args[0] to args[8].
    Function_Register("physics_particle_draw_ext", F_DrawExt, 9);
    Function_Register("physics_particle_count", F_Count, 0);
    Function_Register("physics_particle_get_data", F_GetData, 2);
    Function_Register("physics_particle_get_data_particle", F_GetDataParticle, 3);
    // The longest argument list of the group: F_GroupBegin reads up to args[11].
    Function_Register("physics_particle_group_begin", F_GroupBegin, 12);
    Function_Register("physics_particle_group_circle", F_GroupCircle, 2);
    Function_Register("physics_particle_group_box", F_GroupBox, 3);
    Function_Register("physics_particle_group_polygon", F_GroupPolygon, 1);
    Function_Register("physics_particle_group_add_point", F_GroupAddPoint, 3);
    Function_Register("physics_particle_group_end", F_GroupEnd, 1);
    Function_Register("physics_particle_group_join", F_GroupJoin, 2);
    Function_Register("physics_particle_group_delete", F_GroupDelete, 1);
    // The enumerator chosen here decides what the script reads, so the name and the template
    // argument must be kept in step with the matching row of kGroupValues.
    Function_Register("physics_particle_group_count", F_GroupValue<V::Count>, 1);
    Function_Register("physics_particle_group_get_data", F_GroupGetData, 3);
    Function_Register("physics_particle_group_get_mass", F_GroupValue<V::Mass>, 1);
    Function_Register("physics_particle_group_get_inertia", F_GroupValue<V::Inertia>, 1);
    Function_Register("physics_particle_group_get_centre_x", F_GroupValue<V::CentreX>, 1);
    Function_Register("physics_particle_group_get_centre_y", F_GroupValue<V::CentreY>, 1);
    Function_Register("physics_particle_group_get_vel_x", F_GroupValue<V::VelX>, 1);
    Function_Register("physics_particle_group_get_vel_y", F_GroupValue<V::VelY>, 1);
    Function_Register("physics_particle_group_get_ang_vel", F_GroupValue<V::AngVel>, 1);
    Function_Register("physics_particle_group_get_x", F_GroupValue<V::X>, 1);
    Function_Register("physics_particle_group_get_y", F_GroupValue<V::Y>, 1);
    Function_Register("physics_particle_group_get_angle", F_GroupValue<V::Angle>, 1);
    Function_Register("physics_particle_set_group_flags", F_SetGroupFlags, 2);
    Function_Register("physics_particle_get_group_flags", F_GetGroupFlags, 1);
    Function_Register("physics_particle_get_max_count", F_GetMaxCount, 0);
    Function_Register("physics_particle_get_radius", F_GetRadius, 0);
    Function_Register("physics_particle_get_density", F_GetDensity, 0);
    Function_Register("physics_particle_get_damping", F_GetDamping, 0);
    Function_Register("physics_particle_get_gravity_scale", F_GetGravityScale, 0);
    Function_Register("physics_particle_set_max_count", F_SetMaxCount, 1);
    Function_Register("physics_particle_set_radius", F_SetRadius, 1);
    Function_Register("physics_particle_set_density", F_SetDensity, 1);
    Function_Register("physics_particle_set_damping", F_SetDamping, 1);
    Function_Register("physics_particle_set_gravity_scale", F_SetGravityScale, 1);
}
