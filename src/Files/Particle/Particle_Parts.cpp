// The parts of a particle system: emitters, attractors, destroyers, deflectors and changers.
// Every family keeps its records in slots named by index; a destroyed part keeps its slot,
// marked free, and the next creation of its family reuses the first free slot.
#include <algorithm>

#include "Files/Particle/Particle_System.h"

namespace {

// Names one of the part vectors inside SParticleSystem, so that a single set of helpers can serve
// all five families.
template <class Part>
using Family = std::vector<Part> SParticleSystem::*;

// The gate for access by part index: it answers null for a system not in use, an index out of
// range or a freed slot, and the setters below then do nothing. The pointer leads into the vector,
// so it must not be kept across a creation in the same family.
template <class Part>
Part* Find(int32_t system, int32_t index, Family<Part> family) {
    SParticleSystem* s = ParticleSystem_Get(system);
    if (!s || index < 0) return nullptr;
    std::vector<Part>& parts = s->*family;
    if (size_t(index) >= parts.size() || !parts[size_t(index)].exists) return nullptr;
    return &parts[size_t(index)];
}

// Takes the lowest free slot before growing. With parts 0, 1 and 2 and part 1 destroyed, the next
// creation returns 1 and the one after it 3. An index can therefore come to name a different part
// after a destruction.
template <class Part>
int32_t Create(int32_t system, Family<Part> family) {
    SParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return -1;
    std::vector<Part>& parts = s->*family;
    auto free = std::find_if(parts.begin(), parts.end(), [](const Part& p) { return !p.exists; });
    // Growing may move the whole vector, so the iterator is taken anew from insert.
    if (free == parts.end()) free = parts.insert(parts.end(), Part{});
    // Destroy leaves the old settings in the slot, so a reused one must be cleared before it is
    // handed out.
    free->Clear();
    return int32_t(free - parts.begin());
}

// Marks the slot instead of erasing it, because erasing would shift the index of each later part.
// Destroying a part twice is harmless, since Find no longer returns it.
template <class Part>
void Destroy(int32_t system, int32_t index, Family<Part> family) {
    if (Part* part = Find(system, index, family)) part->exists = 0;
}

// Drops the slots themselves, unlike Destroy, so numbering starts again at 0 and indices handed
// out earlier may later name new parts.
template <class Part>
void DestroyAll(int32_t system, Family<Part> family) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) (s->*family).clear();
}

// Resets a part in place under the same index. A freed slot is not revived, because Find refuses
// it.
template <class Part>
void Clear(int32_t system, int32_t index, Family<Part> family) {
    if (Part* part = Find(system, index, family)) part->Clear();
}

// Each constant ties a part type to its vector. The helpers deduce the type from it, so the
// wrappers below need no template arguments.
constexpr Family<SParticleEmitter> kEmitters = &SParticleSystem::emitters;
constexpr Family<SParticleAttractor> kAttractors = &SParticleSystem::attractors;
constexpr Family<SParticleDestroyer> kDestroyers = &SParticleSystem::destroyers;
constexpr Family<SParticleDeflector> kDeflectors = &SParticleSystem::deflectors;
constexpr Family<SParticleChanger> kChangers = &SParticleSystem::changers;

}  // namespace

// Answers -1 when the system is not in use. Each family counts on its own, so an emitter 0 and an
// attractor 0 can exist side by side.
int32_t ParticleEmitter_Create(int32_t system) { return Create(system, kEmitters); }
void ParticleEmitter_Destroy(int32_t system, int32_t emitter) { Destroy(system, emitter, kEmitters); }
void ParticleEmitter_DestroyAll(int32_t system) { DestroyAll(system, kEmitters); }
// The found pointer converts to bool: true for a part that exists in a system in use.
bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return Find(system, emitter, kEmitters); }
void ParticleEmitter_Clear(int32_t system, int32_t emitter) { Clear(system, emitter, kEmitters); }
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
    if (SParticleEmitter* e = Find(system, emitter, kEmitters)) {
        // The bounds are stored as given, without sorting. ParticleEmitter_Burst interpolates from
        // min to max, so a swapped pair still covers the same span.
        e->xmin = xmin, e->xmax = xmax, e->ymin = ymin, e->ymax = ymax;
        e->shape = shape, e->distribution = distribution;
    }
}
// Only stores the pair; no particle is made here and the type is not checked.
// ParticleEmitter_Burst takes a type and number of its own and ignores these.
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number) {
    if (SParticleEmitter* e = Find(system, emitter, kEmitters)) e->type = type, e->number = number;
}

int32_t ParticleAttractor_Create(int32_t system) { return Create(system, kAttractors); }
void ParticleAttractor_Destroy(int32_t system, int32_t attractor) { Destroy(system, attractor, kAttractors); }
void ParticleAttractor_DestroyAll(int32_t system) { DestroyAll(system, kAttractors); }
bool ParticleAttractor_Exists(int32_t system, int32_t attractor) { return Find(system, attractor, kAttractors); }
void ParticleAttractor_Clear(int32_t system, int32_t attractor) { Clear(system, attractor, kAttractors); }
// Touches only the place, so position and force can be set in either order.
void ParticleAttractor_SetPosition(int32_t system, int32_t attractor, float x, float y) {
    if (SParticleAttractor* a = Find(system, attractor, kAttractors)) a->x = x, a->y = y;
}
// Replaces all four values together, so a caller changing one must pass the other three again.
void ParticleAttractor_SetForce(int32_t system, int32_t attractor, float force, float distance, int32_t kind,
                                bool additive) {
    if (SParticleAttractor* a = Find(system, attractor, kAttractors))
        a->force = force, a->distance = distance, a->kind = kind, a->additive = additive;
}

int32_t ParticleDestroyer_Create(int32_t system) { return Create(system, kDestroyers); }
void ParticleDestroyer_Destroy(int32_t system, int32_t destroyer) { Destroy(system, destroyer, kDestroyers); }
void ParticleDestroyer_DestroyAll(int32_t system) { DestroyAll(system, kDestroyers); }
bool ParticleDestroyer_Exists(int32_t system, int32_t destroyer) { return Find(system, destroyer, kDestroyers); }
void ParticleDestroyer_Clear(int32_t system, int32_t destroyer) { Clear(system, destroyer, kDestroyers); }
// Sets bounds and shape in one go. There is no distribution as for an emitter, because no points
// are drawn from this region.
void ParticleDestroyer_SetRegion(int32_t system, int32_t destroyer, float xmin, float xmax, float ymin, float ymax,
                                 int32_t shape) {
    if (SParticleDestroyer* d = Find(system, destroyer, kDestroyers))
        d->xmin = xmin, d->xmax = xmax, d->ymin = ymin, d->ymax = ymax, d->shape = shape;
}

int32_t ParticleDeflector_Create(int32_t system) { return Create(system, kDeflectors); }
void ParticleDeflector_Destroy(int32_t system, int32_t deflector) { Destroy(system, deflector, kDeflectors); }
void ParticleDeflector_DestroyAll(int32_t system) { DestroyAll(system, kDeflectors); }
bool ParticleDeflector_Exists(int32_t system, int32_t deflector) { return Find(system, deflector, kDeflectors); }
void ParticleDeflector_Clear(int32_t system, int32_t deflector) { Clear(system, deflector, kDeflectors); }
// Takes bounds alone: unlike the other regions here, a deflector's has no shape to choose.
void ParticleDeflector_SetRegion(int32_t system, int32_t deflector, float xmin, float xmax, float ymin, float ymax) {
    if (SParticleDeflector* d = Find(system, deflector, kDeflectors))
        d->xmin = xmin, d->xmax = xmax, d->ymin = ymin, d->ymax = ymax;
}
// Kind and friction have separate setters, so changing one leaves the other and the region as they
// were.
void ParticleDeflector_SetKind(int32_t system, int32_t deflector, int32_t kind) {
    if (SParticleDeflector* d = Find(system, deflector, kDeflectors)) d->kind = kind;
}
void ParticleDeflector_SetFriction(int32_t system, int32_t deflector, float friction) {
    if (SParticleDeflector* d = Find(system, deflector, kDeflectors)) d->friction = friction;
}

int32_t ParticleChanger_Create(int32_t system) { return Create(system, kChangers); }
void ParticleChanger_Destroy(int32_t system, int32_t changer) { Destroy(system, changer, kChangers); }
void ParticleChanger_DestroyAll(int32_t system) { DestroyAll(system, kChangers); }
bool ParticleChanger_Exists(int32_t system, int32_t changer) { return Find(system, changer, kChangers); }
void ParticleChanger_Clear(int32_t system, int32_t changer) { Clear(system, changer, kChangers); }
// As with the other regions, the values are stored unchecked, and an unknown system or changer is
// ignored silently.
void ParticleChanger_SetRegion(int32_t system, int32_t changer, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape) {
    if (SParticleChanger* c = Find(system, changer, kChangers))
        c->xmin = xmin, c->xmax = xmax, c->ymin = ymin, c->ymax = ymax, c->shape = shape;
}
// Neither type is checked for existence here, so the pair can be set before the types are made.
void ParticleChanger_SetTypes(int32_t system, int32_t changer, int32_t fromType, int32_t toType) {
    if (SParticleChanger* c = Find(system, changer, kChangers)) c->fromType = fromType, c->toType = toType;
}
// Independent of the two types, which keep their values when the kind changes.
void ParticleChanger_SetKind(int32_t system, int32_t changer, int32_t kind) {
    if (SParticleChanger* c = Find(system, changer, kChangers)) c->kind = kind;
}
