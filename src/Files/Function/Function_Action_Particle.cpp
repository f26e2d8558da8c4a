// The particle actions: one particle system of their own with 16 particle type slots and 16
// emitter slots, made as the actions need them, and the effects.
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Game.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"

namespace {

using Args = ScriptValue*;

constexpr int32_t kSlots = 16;

// The shared state of the particle actions, holding handles only. Just the system has a starting
// value of -1; the two arrays get theirs from ForgetSlots, so ActionParticles_Reset has to run
// before the first action.
struct SActionParticles {
    int32_t system = -1;
    int32_t types[kSlots];
    int32_t emitters[kSlots];
};
SActionParticles g_particles;

// Only drops the handles; the types and emitters they name are not destroyed here.
void ForgetSlots() {
    for (int32_t i = 0; i < kSlots; ++i) g_particles.types[i] = g_particles.emitters[i] = -1;
}

// The slot number of an argument; -1 for one outside the 16 slots.
int32_t Slot(const ScriptValue& value) {
    const int32_t slot = Value_Rounded(value);
    // Slots run from 0 to 15. An argument of 16 gives -1, which the callers must test before they
    // index an array.
    return slot >= 0 && slot < kSlots ? slot : -1;
}

int32_t EnsureSystem() {
    // Asks whether the system still exists and does not just compare with -1, so a system
    // destroyed by other means is replaced as well.
    if (!ParticleSystem_Exists(g_particles.system)) g_particles.system = ParticleSystem_Create();
    return g_particles.system;
}

// The type of the slot, made (with the system) when the slot is empty; -1 for a bad slot.
int32_t TypeOfSlot(const ScriptValue& value) {
    const int32_t slot = Slot(value);
    if (slot < 0) return -1;
    EnsureSystem();
    // A handle whose type has since been destroyed counts as an empty slot and gets a new type.
    if (!ParticleType_Exists(g_particles.types[slot])) g_particles.types[slot] = ParticleType_Create();
    return g_particles.types[slot];
}

// The type a slot names as it stands (-1 when empty or bad).
int32_t SlotType(const ScriptValue& value) {
    // Makes nothing, unlike TypeOfSlot, so it suits places where a type is only referred to.
    const int32_t slot = Slot(value);
    return slot < 0 ? -1 : g_particles.types[slot];
}

// The emitter of the slot; -1, reported, when the slot holds none.
int32_t CreatedEmitter(const ScriptValue& value) {
    const int32_t slot = Slot(value);
    const int32_t emitter = slot < 0 ? -1 : g_particles.emitters[slot];
    // The sign test covers a bad or empty slot. The second test catches a handle that no longer
    // belongs to the present system, for instance after that system was destroyed and a new one
    // made.
    if (emitter < 0 || !ParticleEmitter_Exists(g_particles.system, emitter)) {
        Code_ReportError("The particle emitter must first be created.", false);
        return -1;
    }
    return emitter;
}

}  // namespace

// Forgets the system and all slots without destroying them. It also gives the slot arrays their
// first valid contents.
void ActionParticles_Reset() {
    g_particles.system = -1;
    ForgetSlots();
}

// An existing system is cleared and used again, so there is never a second one from here. Since
// the slots are forgotten too, types and emitters set up before this action must be set up again
// after it.
void F_ActionPartSystCreate(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t system = EnsureSystem();
    ParticleSystem_Clear(system);
    ParticleSystem_SetDepth(system, GameArg_Single(a[0]));
    ForgetSlots();
}

// The slot arrays keep their handles. A type slot stays usable while its type exists, and an
// emitter slot is tested against the new system when it is next created, burst or streamed.
void F_ActionPartSystDestroy(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    ParticleSystem_Destroy(g_particles.system);
    g_particles.system = -1;
}

void F_ActionPartSystClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    ParticleSystem_ClearParticles(g_particles.system);
}

void F_ActionPartTypeCreateOld(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t type = TypeOfSlot(a[0]);
    if (type < 0) return;
    ParticleType_SetShape(type, Value_Rounded(a[1]));
    // This form has no argument for growth, so the last two size values are 0; it sets two colours
    // as well, which F_ActionPartTypeCreate leaves to the colour action.
    ParticleType_SetSize(type, GameArg_Single(a[2]), GameArg_Single(a[3]), 0, 0);
    ParticleType_SetColour2(type, Value_Rounded(a[4]), Value_Rounded(a[5]));
}

void F_ActionPartTypeCreate(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t type = TypeOfSlot(a[0]);
    if (type < 0) return;
    ParticleType_SetShape(type, Value_Rounded(a[1]));
    ParticleType_SetSprite(type, Value_Rounded(a[2]), true, false, false);
    // Argument 5 is the change in size over time; the last value, the random variation, is fixed
    // at 0.
    ParticleType_SetSize(type, GameArg_Single(a[3]), GameArg_Single(a[4]), GameArg_Single(a[5]), 0);
}

void F_ActionPartTypeColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t type = TypeOfSlot(a[0]);
    if (type < 0) return;
    // A value other than 0 gives a change from the first colour to the second, and 0 gives a mix
    // of the two. The alpha pair is set in either case.
    if (Value_Rounded(a[1]) != 0) ParticleType_SetColour2(type, Value_Rounded(a[2]), Value_Rounded(a[3]));
    else ParticleType_SetColourMix(type, Value_Rounded(a[2]), Value_Rounded(a[3]));
    ParticleType_SetAlpha2(type, GameArg_Single(a[4]), GameArg_Single(a[5]));
}

void F_ActionPartTypeLife(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t type = TypeOfSlot(a[0]);
    if (type >= 0) ParticleType_SetLife(type, Value_Rounded(a[1]), Value_Rounded(a[2]));
}

void F_ActionPartTypeSpeed(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t type = TypeOfSlot(a[0]);
    if (type < 0) return;
    // Argument 5 is a friction, while the type takes a speed increase, so the sign is turned: 0.1
    // goes in as -0.1 and slows the particles down.
    ParticleType_SetSpeed(type, GameArg_Single(a[1]), GameArg_Single(a[2]), -GameArg_Single(a[5]), 0);
    ParticleType_SetDirection(type, GameArg_Single(a[3]), GameArg_Single(a[4]), 0, 0);
}

void F_ActionPartTypeGravity(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t type = TypeOfSlot(a[0]);
    if (type >= 0) ParticleType_SetGravity(type, GameArg_Single(a[1]), GameArg_Single(a[2]));
}

void F_ActionPartTypeSecondary(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t type = TypeOfSlot(a[0]);
    if (type < 0) return;
    // The secondary types are looked up and not made, so their slots must be filled beforehand or
    // -1 is passed. A type may name its own slot, because TypeOfSlot has already filled it by now.
    // The counts come after the slots in the arguments but before them in the calls.
    ParticleType_SetStep(type, Value_Rounded(a[2]), SlotType(a[1]));
    ParticleType_SetDeath(type, Value_Rounded(a[4]), SlotType(a[3]));
}

void F_ActionPartEmitCreate(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t slot = Slot(a[0]);
    if (slot < 0) return;
    const int32_t system = EnsureSystem();
    // An emitter that already exists in this slot is kept and only gets a new region, so repeating
    // the action moves it.
    if (!ParticleEmitter_Exists(system, g_particles.emitters[slot]))
        g_particles.emitters[slot] = ParticleEmitter_Create(system);
    // The shape is argument 1 but follows the four region bounds in the call. The spread over the
    // region is fixed as linear.
    ParticleEmitter_SetRegion(system, g_particles.emitters[slot], GameArg_Single(a[2]), GameArg_Single(a[3]),
                              GameArg_Single(a[4]), GameArg_Single(a[5]), Value_Rounded(a[1]), kDistrLinear);
}

void F_ActionPartEmitDestroy(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t slot = Slot(a[0]);
    if (slot < 0 || g_particles.emitters[slot] < 0) return;
    ParticleEmitter_Destroy(g_particles.system, g_particles.emitters[slot]);
    // Marking the slot empty makes a later burst or stream report a missing emitter, and lets the
    // create action make a new one.
    g_particles.emitters[slot] = -1;
}

// A burst is a single call for a number of particles, while F_ActionPartEmitStream stores the
// number with the emitter. Both need an emitter made earlier, but an empty type slot is passed on
// as -1.
void F_ActionPartEmitBurst(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t emitter = CreatedEmitter(a[0]);
    if (emitter >= 0) ParticleEmitter_Burst(g_particles.system, emitter, SlotType(a[1]), Value_Rounded(a[2]));
}

void F_ActionPartEmitStream(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t emitter = CreatedEmitter(a[0]);
    if (emitter >= 0) ParticleEmitter_SetStream(g_particles.system, emitter, SlotType(a[1]), Value_Rounded(a[2]));
}

void F_ActionEffect(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    // The flag in argument 5 is inverted and moved to the front of the call.
    Effect_Create(!GameArg_Flag(a[5]), Value_Rounded(a[0]), Action_X(self, a[1]), Action_Y(self, a[2]),
                  Value_Rounded(a[3]), Value_Rounded(a[4]));
}
