// The particle group of built-ins: particle types, systems, particles, emitters, attractors,
// destroyers, deflectors, changers and effects. Each converts its arguments and hands them on.
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Particle.h"
#include "Files/Function/Function_Value.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"
#include "Files/Particle/Particle_Update.h"

namespace {

// Indices, shapes, lives, numbers, types, colours and kinds: to the nearest integer, ties to even.
#define I(i) Value_Rounded(a[i])
// Sizes, speeds, angles, alphas, positions and the like: narrowed to single precision.
#define F(i) float(Value_Number(a[i]))
// Flags: set from 0.5 up.
#define B(i) (Value_Number(a[i]) >= 0.5)
// Gives every body the names result and a, which I, F and B depend on. The instances and the
// argument count stay unnamed, so a body cannot use them. Many bodies use only one of the two
// names and F_EffectClear neither, hence the maybe_unused marks.
#define BUILTIN(name) \
    void name([[maybe_unused]] ScriptValue& result, CInstance*, CInstance*, int32_t, [[maybe_unused]] ScriptValue* a)

// The number answered here is what a script passes back as the first argument of the other
// part_type built-ins.
BUILTIN(F_PartTypeCreate) { ScriptValue_SetReal(result, ParticleType_Create()); }
// Built-ins without an answer do not touch result, so the script gets whatever the caller put
// there.
BUILTIN(F_PartTypeDestroy) { ParticleType_Destroy(I(0)); }
// Script results are reals, so the truth value is turned into 1.0 or 0.0.
BUILTIN(F_PartTypeExists) { ScriptValue_SetReal(result, ParticleType_Exists(I(0)) ? 1.0 : 0.0); }
BUILTIN(F_PartTypeClear) { ParticleType_Clear(I(0)); }
BUILTIN(F_PartTypeShape) { ParticleType_SetShape(I(0), I(1)); }
// The last three arguments are flags, so 0.4 counts as off and 0.5 or 7 as on.
BUILTIN(F_PartTypeSprite) { ParticleType_SetSprite(I(0), I(1), B(2), B(3), B(4)); }
BUILTIN(F_PartTypeSize) { ParticleType_SetSize(I(0), F(1), F(2), F(3), F(4)); }
BUILTIN(F_PartTypeScale) { ParticleType_SetScale(I(0), F(1), F(2)); }
// Lives are whole numbers with ties going to even: 20.5 becomes 20 and 21.5 becomes 22.
BUILTIN(F_PartTypeLife) { ParticleType_SetLife(I(0), I(1), I(2)); }
// Both arguments after the type are whole numbers here, and the same holds for F_PartTypeDeath. A
// fractional number of particles is therefore rounded before the particle code sees it.
BUILTIN(F_PartTypeStep) { ParticleType_SetStep(I(0), I(1), I(2)); }
BUILTIN(F_PartTypeDeath) { ParticleType_SetDeath(I(0), I(1), I(2)); }
// These stay fractional, because small values matter: rounded with I, a speed of 0.4 would become
// 0.
BUILTIN(F_PartTypeSpeed) { ParticleType_SetSpeed(I(0), F(1), F(2), F(3), F(4)); }
BUILTIN(F_PartTypeDirection) { ParticleType_SetDirection(I(0), F(1), F(2), F(3), F(4)); }
// Takes the same four numbers as F_PartTypeDirection plus a closing flag, which is why it is
// registered with six arguments and not five.
BUILTIN(F_PartTypeOrientation) { ParticleType_SetOrientation(I(0), F(1), F(2), F(3), F(4), B(5)); }
BUILTIN(F_PartTypeGravity) { ParticleType_SetGravity(I(0), F(1), F(2)); }
BUILTIN(F_PartTypeColorMix) { ParticleType_SetColourMix(I(0), I(1), I(2)); }
// Each of the six numbers after the type is rounded on its own and passed on without a range check
// here. The HSV form below has the same shape, so only the function called tells them apart.
BUILTIN(F_PartTypeColorRgb) { ParticleType_SetColourRGB(I(0), I(1), I(2), I(3), I(4), I(5), I(6)); }
BUILTIN(F_PartTypeColorHsv) { ParticleType_SetColourHSV(I(0), I(1), I(2), I(3), I(4), I(5), I(6)); }
// The one, two and three colour forms are separate built-ins with their own argument counts, since
// a body cannot see how many arguments it was given.
BUILTIN(F_PartTypeColor1) { ParticleType_SetColour1(I(0), I(1)); }
BUILTIN(F_PartTypeColor2) { ParticleType_SetColour2(I(0), I(1), I(2)); }
BUILTIN(F_PartTypeColor3) { ParticleType_SetColour3(I(0), I(1), I(2), I(3)); }
// Alphas must go through F and not I: rounding would turn 0.4 into 0 and 0.6 into 1. The two and
// three value forms follow the same rule.
BUILTIN(F_PartTypeAlpha1) { ParticleType_SetAlpha1(I(0), F(1)); }
BUILTIN(F_PartTypeAlpha2) { ParticleType_SetAlpha2(I(0), F(1), F(2)); }
BUILTIN(F_PartTypeAlpha3) { ParticleType_SetAlpha3(I(0), F(1), F(2), F(3)); }
BUILTIN(F_PartTypeBlend) { ParticleType_SetBlend(I(0), B(1)); }
// Systems are numbered by their own create call, separately from types. F_PartParticlesCreate
// takes both numbers, the system first and the type as its fourth argument, so the two must not be
// swapped.
BUILTIN(F_PartSystemCreate) { ScriptValue_SetReal(result, ParticleSystem_Create()); }
BUILTIN(F_PartSystemDestroy) { ParticleSystem_Destroy(I(0)); }
BUILTIN(F_PartSystemExists) { ScriptValue_SetReal(result, ParticleSystem_Exists(I(0)) ? 1.0 : 0.0); }
BUILTIN(F_PartSystemClear) { ParticleSystem_Clear(I(0)); }
// The order is a flag, not a number: anything from 0.5 up means the same, and -1 counts as off.
BUILTIN(F_PartSystemDrawOrder) { ParticleSystem_SetDrawOrder(I(0), B(1)); }
// The depth keeps its fraction, unlike object_set_depth, which rounds: 10.5 stays 10.5 here and
// becomes 10 there.
BUILTIN(F_PartSystemDepth) { ParticleSystem_SetDepth(I(0), F(1)); }
// Single precision holds whole numbers exactly only up to 16777216, so a position of 16777217
// arrives as 16777216.
BUILTIN(F_PartSystemPosition) { ParticleSystem_SetPosition(I(0), F(1), F(2)); }
BUILTIN(F_PartSystemAutomaticUpdate) { ParticleSystem_SetAutoUpdate(I(0), B(1)); }
BUILTIN(F_PartSystemAutomaticDraw) { ParticleSystem_SetAutoDraw(I(0), B(1)); }
// Updates the one named system at the script's call. The automatic update setting is not looked at
// here, and F_PartSystemDrawit treats the automatic draw setting the same way.
BUILTIN(F_PartSystemUpdate) { ParticleSystem_Update(I(0)); }
BUILTIN(F_PartSystemDrawit) { ParticleSystem_Draw(I(0)); }
BUILTIN(F_PartParticlesCreate) { ParticleSystem_CreateParticles(I(0), F(1), F(2), I(3), I(4)); }
// The first five arguments match F_PartParticlesCreate and the colour is added at the end, so a
// change to the order there belongs here too.
BUILTIN(F_PartParticlesCreateColor) { ParticleSystem_CreateParticlesColour(I(0), F(1), F(2), I(3), I(4), I(5)); }
BUILTIN(F_PartParticlesClear) { ParticleSystem_ClearParticles(I(0)); }
BUILTIN(F_PartParticlesCount) { ScriptValue_SetReal(result, ParticleSystem_ParticleCount(I(0))); }
// The answer serves as the second argument of the other emitter built-ins, with the system again
// as the first. Attractors, destroyers, deflectors and changers follow the same pattern.
BUILTIN(F_PartEmitterCreate) { ScriptValue_SetReal(result, ParticleEmitter_Create(I(0))); }
BUILTIN(F_PartEmitterDestroy) { ParticleEmitter_Destroy(I(0), I(1)); }
// Needs only the system, so it takes one argument where F_PartEmitterDestroy takes two.
BUILTIN(F_PartEmitterDestroyAll) { ParticleEmitter_DestroyAll(I(0)); }
BUILTIN(F_PartEmitterExists) { ScriptValue_SetReal(result, ParticleEmitter_Exists(I(0), I(1)) ? 1.0 : 0.0); }
BUILTIN(F_PartEmitterClear) { ParticleEmitter_Clear(I(0), I(1)); }
// The four bounds keep their fractions, while the last two arguments are whole-number codes and
// must stay on I.
BUILTIN(F_PartEmitterRegion) { ParticleEmitter_SetRegion(I(0), I(1), F(2), F(3), F(4), F(5), I(6), I(7)); }
// A negative last argument is handed on unchanged, here and in F_PartEmitterStream; what it means
// is left to the particle code.
BUILTIN(F_PartEmitterBurst) { ParticleEmitter_Burst(I(0), I(1), I(2), I(3)); }
BUILTIN(F_PartEmitterStream) { ParticleEmitter_SetStream(I(0), I(1), I(2), I(3)); }
BUILTIN(F_PartAttractorCreate) { ScriptValue_SetReal(result, ParticleAttractor_Create(I(0))); }
BUILTIN(F_PartAttractorDestroy) { ParticleAttractor_Destroy(I(0), I(1)); }
BUILTIN(F_PartAttractorDestroyAll) { ParticleAttractor_DestroyAll(I(0)); }
BUILTIN(F_PartAttractorExists) { ScriptValue_SetReal(result, ParticleAttractor_Exists(I(0), I(1)) ? 1.0 : 0.0); }
BUILTIN(F_PartAttractorClear) { ParticleAttractor_Clear(I(0), I(1)); }
BUILTIN(F_PartAttractorPosition) { ParticleAttractor_SetPosition(I(0), I(1), F(2), F(3)); }
BUILTIN(F_PartAttractorForce) { ParticleAttractor_SetForce(I(0), I(1), F(2), F(3), I(4), B(5)); }
BUILTIN(F_PartDestroyerCreate) { ScriptValue_SetReal(result, ParticleDestroyer_Create(I(0))); }
BUILTIN(F_PartDestroyerDestroy) { ParticleDestroyer_Destroy(I(0), I(1)); }
BUILTIN(F_PartDestroyerDestroyAll) { ParticleDestroyer_DestroyAll(I(0)); }
BUILTIN(F_PartDestroyerExists) { ScriptValue_SetReal(result, ParticleDestroyer_Exists(I(0), I(1)) ? 1.0 : 0.0); }
BUILTIN(F_PartDestroyerClear) { ParticleDestroyer_Clear(I(0), I(1)); }
// Has one whole-number code after the bounds, where the emitter's region has two, so the count is
// seven and not eight.
BUILTIN(F_PartDestroyerRegion) { ParticleDestroyer_SetRegion(I(0), I(1), F(2), F(3), F(4), F(5), I(6)); }
BUILTIN(F_PartDeflectorCreate) { ScriptValue_SetReal(result, ParticleDeflector_Create(I(0))); }
BUILTIN(F_PartDeflectorDestroy) { ParticleDeflector_Destroy(I(0), I(1)); }
BUILTIN(F_PartDeflectorDestroyAll) { ParticleDeflector_DestroyAll(I(0)); }
BUILTIN(F_PartDeflectorExists) { ScriptValue_SetReal(result, ParticleDeflector_Exists(I(0), I(1)) ? 1.0 : 0.0); }
BUILTIN(F_PartDeflectorClear) { ParticleDeflector_Clear(I(0), I(1)); }
// Ends with the bounds and takes no code after them, unlike the regions of emitters, destroyers
// and changers.
BUILTIN(F_PartDeflectorRegion) { ParticleDeflector_SetRegion(I(0), I(1), F(2), F(3), F(4), F(5)); }
BUILTIN(F_PartDeflectorKind) { ParticleDeflector_SetKind(I(0), I(1), I(2)); }
// Friction goes through F, since a value such as 0.1 would be rounded away to 0.
BUILTIN(F_PartDeflectorFriction) { ParticleDeflector_SetFriction(I(0), I(1), F(2)); }
BUILTIN(F_PartChangerCreate) { ScriptValue_SetReal(result, ParticleChanger_Create(I(0))); }
BUILTIN(F_PartChangerDestroy) { ParticleChanger_Destroy(I(0), I(1)); }
BUILTIN(F_PartChangerDestroyAll) { ParticleChanger_DestroyAll(I(0)); }
BUILTIN(F_PartChangerExists) { ScriptValue_SetReal(result, ParticleChanger_Exists(I(0), I(1)) ? 1.0 : 0.0); }
BUILTIN(F_PartChangerClear) { ParticleChanger_Clear(I(0), I(1)); }
// Same argument layout as F_PartDestroyerRegion.
BUILTIN(F_PartChangerRegion) { ParticleChanger_SetRegion(I(0), I(1), F(2), F(3), F(4), F(5), I(6)); }
BUILTIN(F_PartChangerKind) { ParticleChanger_SetKind(I(0), I(1), I(2)); }
// The last two arguments are type numbers, as answered by F_PartTypeCreate, while the first two
// name the system and the changer.
BUILTIN(F_PartChangerTypes) { ParticleChanger_SetTypes(I(0), I(1), I(2), I(3)); }
// The leading true is the only difference from F_EffectCreateAbove; the script's five arguments
// are read alike in both. No system is passed, so the script needs none to make an effect.
BUILTIN(F_EffectCreateBelow) { Effect_Create(true, I(0), F(1), F(2), I(3), I(4)); }
BUILTIN(F_EffectCreateAbove) { Effect_Create(false, I(0), F(1), F(2), I(3), I(4)); }
BUILTIN(F_EffectClear) { Effect_Clear(); }

#undef BUILTIN
#undef B
#undef F
#undef I

}  // namespace

// Each count is one more than the highest argument the body reads: F_PartEmitterRegion reads up to
// a[7] and is registered with 8. The bodies do not check the count themselves, so a new argument
// has to be added in both places.
void InitParticleFunctions() {
    Function_Register("part_type_create", F_PartTypeCreate, 0);
    Function_Register("part_type_destroy", F_PartTypeDestroy, 1);
    Function_Register("part_type_exists", F_PartTypeExists, 1);
    Function_Register("part_type_clear", F_PartTypeClear, 1);
    Function_Register("part_type_shape", F_PartTypeShape, 2);
    Function_Register("part_type_sprite", F_PartTypeSprite, 5);
    Function_Register("part_type_size", F_PartTypeSize, 5);
    Function_Register("part_type_scale", F_PartTypeScale, 3);
    Function_Register("part_type_life", F_PartTypeLife, 3);
    Function_Register("part_type_step", F_PartTypeStep, 3);
    Function_Register("part_type_death", F_PartTypeDeath, 3);
    Function_Register("part_type_speed", F_PartTypeSpeed, 5);
    Function_Register("part_type_direction", F_PartTypeDirection, 5);
    Function_Register("part_type_orientation", F_PartTypeOrientation, 6);
    Function_Register("part_type_gravity", F_PartTypeGravity, 3);
    Function_Register("part_type_color_mix", F_PartTypeColorMix, 3);
    Function_Register("part_type_color_rgb", F_PartTypeColorRgb, 7);
    Function_Register("part_type_color_hsv", F_PartTypeColorHsv, 7);
    Function_Register("part_type_color1", F_PartTypeColor1, 2);
    Function_Register("part_type_color2", F_PartTypeColor2, 3);
    Function_Register("part_type_color3", F_PartTypeColor3, 4);
    // The name without a digit is the three colour form, so it needs all four arguments. The
    // colour spelling below is paired in the same way.
    Function_Register("part_type_color", F_PartTypeColor3, 4);
    // Both spellings share one body, so a change to a color built-in reaches its colour twin. Only
    // the names and counts are repeated, and the counts have to stay equal.
    Function_Register("part_type_colour_mix", F_PartTypeColorMix, 3);
    Function_Register("part_type_colour_rgb", F_PartTypeColorRgb, 7);
    Function_Register("part_type_colour_hsv", F_PartTypeColorHsv, 7);
    Function_Register("part_type_colour1", F_PartTypeColor1, 2);
    Function_Register("part_type_colour2", F_PartTypeColor2, 3);
    Function_Register("part_type_colour3", F_PartTypeColor3, 4);
    Function_Register("part_type_colour", F_PartTypeColor3, 4);
    Function_Register("part_type_alpha1", F_PartTypeAlpha1, 2);
    Function_Register("part_type_alpha2", F_PartTypeAlpha2, 3);
    Function_Register("part_type_alpha3", F_PartTypeAlpha3, 4);
    // As with the colours, the name without a digit stands for the three value form.
    Function_Register("part_type_alpha", F_PartTypeAlpha3, 4);
    Function_Register("part_type_blend", F_PartTypeBlend, 2);
    Function_Register("part_system_create", F_PartSystemCreate, 0);
    Function_Register("part_system_destroy", F_PartSystemDestroy, 1);
    Function_Register("part_system_exists", F_PartSystemExists, 1);
    Function_Register("part_system_clear", F_PartSystemClear, 1);
    Function_Register("part_system_draw_order", F_PartSystemDrawOrder, 2);
    Function_Register("part_system_depth", F_PartSystemDepth, 2);
    Function_Register("part_system_position", F_PartSystemPosition, 3);
    Function_Register("part_system_automatic_update", F_PartSystemAutomaticUpdate, 2);
    Function_Register("part_system_automatic_draw", F_PartSystemAutomaticDraw, 2);
    Function_Register("part_system_update", F_PartSystemUpdate, 1);
    Function_Register("part_system_drawit", F_PartSystemDrawit, 1);
    Function_Register("part_particles_create", F_PartParticlesCreate, 5);
    Function_Register("part_particles_create_color", F_PartParticlesCreateColor, 6);
    Function_Register("part_particles_create_colour", F_PartParticlesCreateColor, 6);
    Function_Register("part_particles_clear", F_PartParticlesClear, 1);
    Function_Register("part_particles_count", F_PartParticlesCount, 1);
    Function_Register("part_emitter_create", F_PartEmitterCreate, 1);
    Function_Register("part_emitter_destroy", F_PartEmitterDestroy, 2);
    Function_Register("part_emitter_destroy_all", F_PartEmitterDestroyAll, 1);
    Function_Register("part_emitter_exists", F_PartEmitterExists, 2);
    Function_Register("part_emitter_clear", F_PartEmitterClear, 2);
    Function_Register("part_emitter_region", F_PartEmitterRegion, 8);
    Function_Register("part_emitter_burst", F_PartEmitterBurst, 4);
    Function_Register("part_emitter_stream", F_PartEmitterStream, 4);
    Function_Register("part_attractor_create", F_PartAttractorCreate, 1);
    Function_Register("part_attractor_destroy", F_PartAttractorDestroy, 2);
    Function_Register("part_attractor_destroy_all", F_PartAttractorDestroyAll, 1);
    Function_Register("part_attractor_exists", F_PartAttractorExists, 2);
    Function_Register("part_attractor_clear", F_PartAttractorClear, 2);
    Function_Register("part_attractor_position", F_PartAttractorPosition, 4);
    Function_Register("part_attractor_force", F_PartAttractorForce, 6);
    Function_Register("part_destroyer_create", F_PartDestroyerCreate, 1);
    Function_Register("part_destroyer_destroy", F_PartDestroyerDestroy, 2);
    Function_Register("part_destroyer_destroy_all", F_PartDestroyerDestroyAll, 1);
    Function_Register("part_destroyer_exists", F_PartDestroyerExists, 2);
    Function_Register("part_destroyer_clear", F_PartDestroyerClear, 2);
    Function_Register("part_destroyer_region", F_PartDestroyerRegion, 7);
    Function_Register("part_deflector_create", F_PartDeflectorCreate, 1);
    Function_Register("part_deflector_destroy", F_PartDeflectorDestroy, 2);
    Function_Register("part_deflector_destroy_all", F_PartDeflectorDestroyAll, 1);
    Function_Register("part_deflector_exists", F_PartDeflectorExists, 2);
    Function_Register("part_deflector_clear", F_PartDeflectorClear, 2);
    Function_Register("part_deflector_region", F_PartDeflectorRegion, 6);
    Function_Register("part_deflector_kind", F_PartDeflectorKind, 3);
    Function_Register("part_deflector_friction", F_PartDeflectorFriction, 3);
    Function_Register("part_changer_create", F_PartChangerCreate, 1);
    Function_Register("part_changer_destroy", F_PartChangerDestroy, 2);
    Function_Register("part_changer_destroy_all", F_PartChangerDestroyAll, 1);
    Function_Register("part_changer_exists", F_PartChangerExists, 2);
    Function_Register("part_changer_clear", F_PartChangerClear, 2);
    Function_Register("part_changer_region", F_PartChangerRegion, 7);
    Function_Register("part_changer_kind", F_PartChangerKind, 3);
    Function_Register("part_changer_types", F_PartChangerTypes, 4);
    Function_Register("effect_create_below", F_EffectCreateBelow, 5);
    Function_Register("effect_create_above", F_EffectCreateAbove, 5);
    Function_Register("effect_clear", F_EffectClear, 0);
}
