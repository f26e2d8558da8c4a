// The particle type table, the type setters, the random ranges and the colour rules.
#include "Files/Particle/Particle_Type.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Files/Base/Colour.h"
#include "Files/Base/Random.h"
#include "Files/Particle/Particle_System.h"

namespace {

// Type numbers are indexes into this table. Destroying a type only clears its exists flag, so the
// other records keep their numbers and live particles can go on reading the freed one. Pointers
// into the table go stale when ParticleType_Create has to grow it and when ParticleType_FreeAll
// empties it.
std::vector<SParticleType> g_types;

// Also marks the record as in use, so a caller that wants it freed has to clear exists afterwards.
void SetDefaults(SParticleType& t) {
    t.exists = 1;
    t.sprite = -1;
    t.animate = 1, t.stretch = 0, t.randomImage = 0;
    t.shape = 0;
    t.sizeMin = t.sizeMax = 1.0f, t.sizeIncrease = t.sizeWiggle = 0.0f;
    t.xscale = t.yscale = 1.0f;
    t.lifeMin = t.lifeMax = 100;
    // Type 0 is a real index; it is the number 0 that keeps Spawn from making anything.
    t.deathType = t.deathNumber = 0;
    t.stepType = t.stepNumber = 0;
    t.speedMin = t.speedMax = t.speedIncrease = t.speedWiggle = 0.0f;
    t.directionMin = t.directionMax = t.directionIncrease = t.directionWiggle = 0.0f;
    // Direction 270 pulls towards larger y, because MoveParticles subtracts the sine. With amount
    // 0 the direction has no effect.
    t.gravity = 0.0f, t.gravityDirection = 270.0f;
    t.orientationMin = t.orientationMax = t.orientationIncrease = t.orientationWiggle = 0.0f;
    t.orientationRelative = 0;
    t.colourMode = kColourOne;
    t.colour[0] = t.colour[1] = t.colour[2] = 0xFFFFFF;  // the last three keep what they held
    t.alpha1 = t.alpha2 = t.alpha3 = 1.0f;
    t.additive = 0;
}

// One value of the distribution in min..max, before it is narrowed to single precision.
double RandomInRange(float min, float max, int32_t distribution) {
    float d = max - min;
    if (d <= 0.0f) return min;
    if (distribution != kDistrGaussian && distribution != kDistrInvGaussian) return min + Random_Real(1.0) * d;
    double x, e, r;
    // Rejection sampling of a bell curve: x is uniform over -3..3 and is kept with probability
    // exp(-x*x/2), so values near 0 nearly always pass while x = 2 passes about 13.5% of the time.
    do {
        x = (Random_Real(1.0) - 0.5) * 6.0;
        e = std::exp(-0.5 * x * x);
        r = Random_Real(1.0);
    } while (e <= r);
    // The Gaussian case puts the peak in the middle of 0..6. The inverse case lifts the negative
    // half by 6, which puts the peak at both ends. In a range of 10..22, x = -1 gives t = 2 and
    // the value 14, or t = 5 and the value 20 when inverted.
    double t = distribution == kDistrGaussian ? x + 3.0 : (x < 0.0 ? x + 6.0 : x);
    return min + (t / 6.0) * d;
}

// A channel picked once between two stored bounds read as unsigned numbers; its low 8 bits.
int32_t RandomChannel(int32_t min, int32_t max) {
    double value = RandomInRange(float(uint32_t(min)), float(uint32_t(max)), kDistrLinear);
    // Goes through 64 bits because an unsigned bound can exceed the int32_t range. A drawn 300.7
    // is cut to 300 and then masked to 44.
    return int32_t(int64_t(float(value)) & 0xFF);
}

}  // namespace

SParticleType* ParticleType_Get(int32_t type) {
    if (type < 0 || size_t(type) >= g_types.size() || !g_types[size_t(type)].exists) return nullptr;
    return &g_types[size_t(type)];
}

const SParticleType* ParticleType_Record(int32_t type) {
    return type >= 0 && size_t(type) < g_types.size() ? &g_types[size_t(type)] : nullptr;
}

// Takes the lowest freed slot before growing the table. Particles still alive from the slot's
// former type follow the new type from then on, since they hold only the number.
int32_t ParticleType_Create() {
    auto free = std::find_if(g_types.begin(), g_types.end(), [](const SParticleType& t) { return !t.exists; });
    // The iterator returned by insert is the one to keep: growing the vector invalidates the
    // earlier ones.
    if (free == g_types.end()) free = g_types.insert(g_types.end(), SParticleType{});
    *free = SParticleType{};
    SetDefaults(*free);
    return int32_t(free - g_types.begin());
}

void ParticleType_Destroy(int32_t type) {
    if (SParticleType* t = ParticleType_Get(type)) {
        // Live particles of this type keep reading the record, so with the defaults they lose
        // gravity, wiggle and spawning, but still age and die. SetDefaults turns exists on, so the
        // flag has to be cleared after it.
        SetDefaults(*t);
        t->exists = 0;
    }
}

bool ParticleType_Exists(int32_t type) { return ParticleType_Get(type) != nullptr; }

// The number stays in use, so particles, emitters and changers that refer to it now get the
// defaults.
void ParticleType_Clear(int32_t type) {
    if (SParticleType* t = ParticleType_Get(type)) SetDefaults(*t);
}

// Afterwards ParticleType_Record answers null for every number, and numbering starts again from 0.
void ParticleType_FreeAll() {
    g_types.clear();
    g_types.shrink_to_fit();
}

// Declares t and returns from the enclosing function when the type is not in use, so it fits only
// void functions with a parameter named type.
#define WITH_TYPE                            \
    SParticleType* t = ParticleType_Get(type); \
    if (!t) return;

void ParticleType_SetShape(int32_t type, int32_t shape) {
    WITH_TYPE
    t->shape = shape;
    // Back to the default of -1, so a sprite set earlier does not stay beside the new shape.
    t->sprite = -1;
}

void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random) {
    WITH_TYPE
    t->sprite = sprite;
    t->animate = animate, t->stretch = stretch, t->randomImage = random;
}

void ParticleType_SetSize(int32_t type, float min, float max, float increase, float wiggle) {
    WITH_TYPE
    t->sizeMin = min, t->sizeMax = max, t->sizeIncrease = increase, t->sizeWiggle = wiggle;
}

void ParticleType_SetScale(int32_t type, float xscale, float yscale) {
    WITH_TYPE
    t->xscale = xscale, t->yscale = yscale;
}

void ParticleType_SetLife(int32_t type, int32_t min, int32_t max) {
    WITH_TYPE
    t->lifeMin = min, t->lifeMax = max;
}

// A negative number is stored as given: Spawn reads -4 as one particle with chance 1 in 4 at each
// step.
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType) {
    WITH_TYPE
    t->stepNumber = number, t->stepType = stepType;
}

void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType) {
    WITH_TYPE
    t->deathNumber = number, t->deathType = deathType;
}

// The increase builds up in the particle's speed step by step, while the wiggle is added only to
// the speed used for that step's move.
void ParticleType_SetSpeed(int32_t type, float min, float max, float increase, float wiggle) {
    WITH_TYPE
    t->speedMin = min, t->speedMax = max, t->speedIncrease = increase, t->speedWiggle = wiggle;
}

void ParticleType_SetDirection(int32_t type, float min, float max, float increase, float wiggle) {
    WITH_TYPE
    t->directionMin = min, t->directionMax = max, t->directionIncrease = increase, t->directionWiggle = wiggle;
}

void ParticleType_SetOrientation(int32_t type, float min, float max, float increase, float wiggle, bool relative) {
    WITH_TYPE
    t->orientationMin = min, t->orientationMax = max, t->orientationIncrease = increase;
    t->orientationWiggle = wiggle, t->orientationRelative = relative;
}

void ParticleType_SetGravity(int32_t type, float amount, float direction) {
    WITH_TYPE
    t->gravity = amount, t->gravityDirection = direction;
}

void ParticleType_SetColour1(int32_t type, int32_t colour) {
    WITH_TYPE
    t->colourMode = kColourOne;
    t->colour[0] = colour;
}

void ParticleType_SetColour2(int32_t type, int32_t colour1, int32_t colour2) {
    WITH_TYPE
    t->colourMode = kColourTwo;
    t->colour[0] = colour1, t->colour[1] = colour2;
}

void ParticleType_SetColour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3) {
    WITH_TYPE
    t->colourMode = kColourThree;
    t->colour[0] = colour1, t->colour[1] = colour2, t->colour[2] = colour3;
}

void ParticleType_SetColourMix(int32_t type, int32_t colour1, int32_t colour2) {
    WITH_TYPE
    t->colourMode = kColourMix;
    t->colour[0] = colour1, t->colour[1] = colour2;
}

void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax) {
    WITH_TYPE
    t->colourMode = kColourRGB;
    // These six slots also hold colours 1 to 3 of the other modes, so the bounds overwrite them.
    t->colour[0] = rmin, t->colour[1] = rmax, t->colour[2] = gmin;
    t->colour[3] = gmax, t->colour[4] = bmin, t->colour[5] = bmax;
}

void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax) {
    WITH_TYPE
    t->colourMode = kColourHSV;
    t->colour[0] = hmin, t->colour[1] = hmax, t->colour[2] = smin;
    t->colour[3] = smax, t->colour[4] = vmin, t->colour[5] = vmax;
}

void ParticleType_SetAlpha1(int32_t type, float alpha) {
    WITH_TYPE
    t->alpha1 = t->alpha2 = t->alpha3 = alpha;
}

void ParticleType_SetAlpha2(int32_t type, float start, float end) {
    // The midpoint makes the two halves blended in UpdateAppearance one straight fade: 1 to 0
    // passes through 0.5 at half the life.
    WITH_TYPE
    t->alpha1 = start, t->alpha2 = (start + end) / 2.0f, t->alpha3 = end;
}

void ParticleType_SetAlpha3(int32_t type, float start, float middle, float end) {
    WITH_TYPE
    t->alpha1 = start, t->alpha2 = middle, t->alpha3 = end;
}

void ParticleType_SetBlend(int32_t type, bool additive) {
    WITH_TYPE
    t->additive = additive;
}

#undef WITH_TYPE

float Particle_RandomInRange(float min, float max, int32_t distribution) {
    return float(RandomInRange(min, max, distribution));
}

// Bounds of 10 and 12 give 10 or 11; equal bounds give that life itself.
int32_t Particle_RandomLife(int32_t min, int32_t max) {
    // Truncated before narrowing, so the maximum of the range is never reached.
    return int32_t(RandomInRange(float(min), float(max), kDistrLinear));
}

void Particle_ComputeColour(SParticle& p) {
    // Reads freed records too, so particles that outlive their type still find one.
    const SParticleType* t = ParticleType_Record(p.type);
    if (!t) return;
    if (p.age > 0 && p.life > 0) {
        float life = float(p.life), age = float(p.age);
        if (t->colourMode == kColourTwo) {
            p.colour = Colour_Merge(t->colour[0], t->colour[1], std::min(age / life, 1.0f));
        } else if (t->colourMode == kColourThree) {
            // Runs 0..2 over the life. At age 75 of 100 it is 1.5, which is halfway from colour 2
            // to colour 3.
            float u = std::min(2.0f * age / life, 2.0f);
            p.colour = u < 1.0f ? Colour_Merge(t->colour[0], t->colour[1], u)
                                : Colour_Merge(t->colour[1], t->colour[2], u - 1.0f);
        }
        // The other modes keep the colour chosen at the start. UpdateAppearance calls this at
        // every step, so falling through would pick the random colours anew each time.
        return;
    }
    switch (t->colourMode) {
    case kColourRGB: {
        int32_t r = RandomChannel(t->colour[0], t->colour[1]);
        int32_t g = RandomChannel(t->colour[2], t->colour[3]);
        int32_t b = RandomChannel(t->colour[4], t->colour[5]);
        // Red is in the lowest byte: 255, 128, 0 gives 255 + 32768 = 33023.
        p.colour = r + g * 256 + b * 65536;
        break;
    }
    case kColourHSV: {
        // Hue is a byte like the other two, not degrees: bounds of 360 and 360 would be masked to
        // 104.
        int32_t h = RandomChannel(t->colour[0], t->colour[1]);
        int32_t s = RandomChannel(t->colour[2], t->colour[3]);
        int32_t v = RandomChannel(t->colour[4], t->colour[5]);
        p.colour = Colour_FromHSV(Colour_PackRGB(uint8_t(h), uint8_t(s), uint8_t(v)));
        break;
    }
    case kColourMix: p.colour = Colour_Merge(t->colour[0], t->colour[1], float(Random_Real(1.0))); break;
    // The two- and three-colour modes also start at colour 1.
    default: p.colour = t->colour[0]; break;
    }
}
