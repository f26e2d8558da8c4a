// The effect systems, their private particle types and the builders of the twelve kinds.
#include "Files/Particle/Particle_Effect.h"

#include <cmath>

#include "Files/Base/Random.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"

namespace {

enum Shape : int32_t { kLine = 3, kStar = 4, kRing = 6, kFlare = 8, kSpark = 9, kExplosion = 10, kSnow = 13 };
// Greater depths are drawn earlier, so the below system comes before ordinary depths and the above
// system after them.
constexpr float kBelowDepth = 100000.0f, kAboveDepth = -100000.0f;

// -1 names no system, so the first effect makes both; later effects share them.
int32_t g_below = -1, g_above = -1;
bool g_typesMade = false;

// The private types, each kind with one type per size (the explosion two: burst, then core).
struct SEffectTypes {
    int32_t explosion[3][2];
    int32_t ring[3], ellipse[3], firework[3], smoke[3], smokeUp[3], star[3], spark[3], flare[3], cloud[3];
    // One type each serves all three sizes, since the size of rain or snow changes only how many
    // particles are made.
    int32_t rain, snow;
} g_types;

void CreateTypes() {
    // These types are made once and set up again for each effect. The stored indices hold only
    // while the type table does, so emptying that table has to go together with Effect_Reset.
    for (auto& size : g_types.explosion)
        for (int32_t& type : size) type = ParticleType_Create();
    for (int32_t* kind : {g_types.ring, g_types.ellipse, g_types.firework, g_types.smoke, g_types.smokeUp,
                          g_types.star, g_types.spark, g_types.flare, g_types.cloud})
        for (int i = 0; i < 3; ++i) kind[i] = ParticleType_Create();
    g_types.rain = ParticleType_Create();
    g_types.snow = ParticleType_Create();
}

// The systems are looked up on each call, so one that was destroyed is made again. The types are
// tracked by the flag alone.
void EnsureSystems() {
    if (!ParticleSystem_Exists(g_below)) {
        g_below = ParticleSystem_Create();
        ParticleSystem_SetDepth(g_below, kBelowDepth);
    }
    if (!ParticleSystem_Exists(g_above)) {
        g_above = ParticleSystem_Create();
        ParticleSystem_SetDepth(g_above, kAboveDepth);
    }
    if (!g_typesMade) CreateTypes();
    g_typesMade = true;
}

// Folds any other value to medium, so the result can index the three-entry tables without a
// further check.
int SizeIndex(int32_t size) { return size == 0 ? 0 : size == 2 ? 2 : 1; }

// One effect being built: its system, place, size, colour and time factor.
struct SBuild {
    int32_t system;
    float x, y;
    int size;  // 0 small, 1 medium, 2 large
    int32_t colour;
    // Speeds are multiplied by this and lives divided by it. It is 1 at 30 frames per second and
    // 0.5 at 60, where a particle moves half as far per step for twice as many steps.
    float f;

    // n steps at this frame rate, to the nearest whole step.
    int32_t Steps(float n) const { return int32_t(std::nearbyint(n / f)); }
    // Both limits go through Steps: at factor 0.5 a life of 10 to 15 becomes 20 to 30 steps.
    void Life(int32_t type, float min, float max) const { ParticleType_SetLife(type, Steps(min), Steps(max)); }
    // Taking the table as a reference to an array of exactly three makes a table of another length
    // fail to compile.
    template <class T>
    T Pick(const T (&bySize)[3]) const { return bySize[size]; }
    void Make(int32_t type, int32_t number) const {
        ParticleSystem_CreateParticlesColour(system, x, y, type, colour, number);
    }
};

// A type set anew: every field to its default, then the shape.
int32_t Fresh(int32_t type, int32_t shape) {
    // Without the clearing, settings that a builder leaves out would keep whatever the type held
    // before. Particles still alive from an earlier effect of the same type look it up when drawn,
    // so they follow the new settings too.
    ParticleType_Clear(type);
    ParticleType_SetShape(type, shape);
    return type;
}

// Builds two layers: twenty particles flying out in all directions and slowing down, and one core
// at the centre that grows twice as fast. The core lives as long as the longest-lived burst
// particle can, and takes colour 0 instead of the effect's colour.
void Explosion(const SBuild& b) {
    static constexpr float kSize[3] = {0.1f, 0.3f, 0.4f}, kGrow[3] = {0.05f, 0.1f, 0.2f};
    static constexpr float kSpeed[3] = {2, 4, 7}, kSlow[3] = {-0.1f, -0.18f, -0.2f};
    static constexpr float kLife[3] = {10, 12, 15}, kCoreGrow[3] = {0.1f, 0.2f, 0.4f};
    int32_t burst = Fresh(g_types.explosion[b.size][0], kExplosion);
    // The growth per step shrinks with the factor while the life stretches, so the total stays the
    // same: medium gains 0.1 * 12 = 1.2 at factor 1 and 0.05 * 24 = 1.2 at factor 0.5.
    ParticleType_SetSize(burst, b.Pick(kSize), b.Pick(kSize), b.Pick(kGrow) * b.f, 0);
    ParticleType_SetSpeed(burst, b.Pick(kSpeed) * b.f, b.Pick(kSpeed) * b.f, b.Pick(kSlow) * b.f, 0);
    ParticleType_SetOrientation(burst, 0, 360, 0, 0, false);
    ParticleType_SetDirection(burst, 0, 360, 0, 0);
    ParticleType_SetAlpha2(burst, 0.6f, 0);
    b.Life(burst, b.Pick(kLife), b.Pick(kLife) + 5);
    b.Make(burst, 20);
    int32_t core = Fresh(g_types.explosion[b.size][1], kExplosion);
    ParticleType_SetSize(core, b.Pick(kSize), b.Pick(kSize), b.Pick(kCoreGrow) * b.f, 0);
    ParticleType_SetOrientation(core, 0, 360, 0, 0, false);
    ParticleType_SetAlpha2(core, 0.8f, 0);
    b.Life(core, b.Pick(kLife) + 5, b.Pick(kLife) + 5);
    ParticleSystem_CreateParticlesColour(b.system, b.x, b.y, core, 0, 1);
}

// The ring and the ellipse: a ring shape growing from nothing and fading out.
void GrowingRing(const SBuild& b, const int32_t (&types)[3], const float (&grow)[3], float yscale) {
    static constexpr float kLife[3] = {10, 13, 18};
    int32_t type = Fresh(types[b.size], kRing);
    // Size starts at 0, so growth and life alone decide how far it spreads: a medium ring reaches
    // 0.25 * 13 = 3.25 to 0.25 * 15 = 3.75.
    ParticleType_SetSize(type, 0, 0, b.Pick(grow) * b.f, 0);
    ParticleType_SetAlpha2(type, 1, 0);
    // The ellipse passes 0.5 to halve the height; for the ring the cleared type's scale is left
    // alone.
    if (yscale != 1.0f) ParticleType_SetScale(type, 1, yscale);
    b.Life(type, b.Pick(kLife), b.Pick(kLife) + 2);
    b.Make(type, 1);
}

// The star, the spark and the flare: one shrinking, turned particle.
void Shrinking(const SBuild& b, const int32_t (&types)[3], int32_t shape) {
    // Size, shrink and life belong together, because each size reaches zero just as the life ends:
    // 0.4 - 0.02 * 20, 0.75 - 0.03 * 25 and 1.2 - 0.04 * 30. Changing one entry means adjusting
    // the others.
    static constexpr float kSize[3] = {0.4f, 0.75f, 1.2f}, kShrink[3] = {-0.02f, -0.03f, -0.04f};
    static constexpr float kLife[3] = {20, 25, 30};
    int32_t type = Fresh(types[b.size], shape);
    ParticleType_SetSize(type, b.Pick(kSize), b.Pick(kSize), b.Pick(kShrink) * b.f, 0);
    ParticleType_SetOrientation(type, 0, 360, 0, 0, false);
    b.Life(type, b.Pick(kLife), b.Pick(kLife));
    b.Make(type, 1);
}

// A single particle half as high as it is wide, fading in to 0.3 and out again. The size choice
// changes only its scale; the life is 100 steps at factor 1 for all three.
void Cloud(const SBuild& b) {
    static constexpr float kSize[3] = {2, 4, 8};
    int32_t type = Fresh(g_types.cloud[b.size], kExplosion);
    ParticleType_SetSize(type, b.Pick(kSize), b.Pick(kSize), 0, 0);
    ParticleType_SetScale(type, 1, 0.5f);
    ParticleType_SetAlpha3(type, 0, 0.3f, 0);
    b.Life(type, 100, 100);
    b.Make(type, 1);
}

void Firework(const SBuild& b) {
    static constexpr float kSpeed[3] = {3, 6, 8}, kGravity[3] = {0.1f, 0.15f, 0.17f};
    static constexpr float kLife[3] = {15, 20, 30};
    static constexpr int32_t kCount[3] = {75, 150, 250};
    int32_t type = Fresh(g_types.firework[b.size], kFlare);
    ParticleType_SetSize(type, 0.1f, 0.2f, 0, 0);
    // The wide spread of speeds, from 0.5 up to the size's maximum, fills the whole disc with
    // sparks; equal speeds would give a thin ring.
    ParticleType_SetSpeed(type, 0.5f * b.f, b.Pick(kSpeed) * b.f, 0, 0);
    ParticleType_SetDirection(type, 0, 360, 0, 0);
    ParticleType_SetAlpha2(type, 1, 0.4f);
    b.Life(type, b.Pick(kLife), b.Pick(kLife) + 10);
    // Direction 270 points down, so the sparks sink as they burn out.
    ParticleType_SetGravity(type, b.Pick(kGravity) * b.f, 270);
    b.Make(type, b.Pick(kCount));
}

void Smoke(const SBuild& b, bool up) {
    static constexpr float kMin[3] = {0.2f, 0.4f, 0.4f}, kMax[3] = {0.4f, 0.7f, 1.0f};
    static constexpr float kLife[3] = {25, 30, 50}, kUpSpeed[3] = {3, 5, 6};
    static constexpr int32_t kCount[3] = {6, 11, 16}, kScatter[3] = {10, 30, 60};
    int32_t type = Fresh(up ? g_types.smokeUp[b.size] : g_types.smoke[b.size], kExplosion);
    ParticleType_SetSize(type, b.Pick(kMin), b.Pick(kMax), -0.01f * b.f, 0);
    ParticleType_SetAlpha2(type, 0.4f, 0);
    b.Life(type, b.Pick(kLife), b.Pick(kLife));
    if (up) {
        ParticleType_SetSpeed(type, b.Pick(kUpSpeed) * b.f, (b.Pick(kUpSpeed) + 1) * b.f, 0, 0);
        // Direction 90 is straight up; the spread comes from the scattered starting points, not
        // from the angle.
        ParticleType_SetDirection(type, 90, 90, 0, 0);
    }
    // Subtracting r / 2 centres the scatter on the effect: with r 30 a draw of 0 gives -15 and a
    // draw of 15 gives 0. The draw is made signed before the subtraction so that it can go
    // negative.
    const int32_t r = b.Pick(kScatter);
    for (int32_t i = 0; i < b.Pick(kCount); ++i) {
        // The y offset is drawn before the x offset; swapping them would give other positions from
        // the same random sequence.
        float dy = float(int32_t(Random_Int(r)) - r / 2);
        float dx = float(int32_t(Random_Int(r)) - r / 2);
        ParticleSystem_CreateParticlesColour(b.system, b.x + dx, b.y + dy, type, b.colour, 1);
    }
}

// Rain and snow fall over the whole current room from just above it.
void Weather(const SBuild& b, bool snow) {
    // The room's size sets both the spread and the life, so nothing can be made without one. The
    // effect's own x and y are not used here.
    if (!Run_Room) return;
    static constexpr int32_t kRainCount[3] = {2, 5, 9}, kSnowCount[3] = {1, 3, 7};
    int32_t type = Fresh(snow ? g_types.snow : g_types.rain, snow ? kSnow : kLine);
    if (snow) {
        ParticleType_SetSize(type, 0.1f, 0.25f, 0, 0);
        ParticleType_SetAlpha1(type, 0.6f);
        ParticleType_SetOrientation(type, 0, 360, 0, 0, false);
        ParticleType_SetSpeed(type, 2.5f * b.f, 3.0f * b.f, 0, 0);
        // The directions spread 30 degrees to either side of straight down, and the wiggle of 20
        // makes the flakes sway.
        ParticleType_SetDirection(type, 240, 300, 0, 20);
    } else {
        ParticleType_SetSize(type, 0.2f, 0.3f, 0, 0);
        // Relative orientation adds the direction when drawing, which lays each line along its
        // fall.
        ParticleType_SetOrientation(type, 0, 0, 0, 0, true);
        ParticleType_SetSpeed(type, 7.0f * b.f, 7.0f * b.f, 0, 0);
        ParticleType_SetDirection(type, 260, 260, 0, 0);
        ParticleType_SetAlpha1(type, 0.4f);
    }
    // Life follows the room's height so that particles can cross it. At height 480 and factor 1,
    // rain lives 96 steps and covers 96 * 7 = 672 pixels, while snow lives 240 steps and covers
    // 600 to 720.
    int32_t life = int32_t(std::nearbyint(float(Run_Room->height) * (snow ? 0.5f : 0.2f) / b.f));
    ParticleType_SetLife(type, life, life);
    // One call adds only a handful of particles, so lasting weather needs the effect to be created
    // again and again.
    for (int32_t i = 0, n = snow ? b.Pick(kSnowCount) : b.Pick(kRainCount); i < n; ++i) {
        // Starts 10 to 30 pixels above the room. The x range is 1.2 room widths: at width 640,
        // rain starts between 0 and 768, which makes up for its drift to the left, and snow
        // between -60 and 708, overhanging both sides.
        float y = float(Random_Real(20.0) - 30.0);
        float x = float(Random_Real(1.0) * 1.2 * Run_Room->width - (snow ? 60.0 : 0.0));
        ParticleSystem_CreateParticlesColour(b.system, x, y, type, b.colour, 1);
    }
}

}  // namespace

float Effect_TimeFactor() {
    if (!Run_Room) return 1.0f;
    const int32_t speed = Run_Room->speed, fps = Run_FPS;
    if (speed <= 30 || fps <= 30) return 1.0f;
    // While the frame rate is near the room speed, the nominal speed is used, so small
    // fluctuations don't alter effects: speed 60 at 58 frames gives 30 / 60 = 0.5. When the game
    // lags, the real rate counts: speed 60 at 40 frames gives 30 / 40 = 0.75.
    const float ratio = float(speed) / float(fps);
    return ratio < 1.2f ? 30.0f / float(speed) : 30.0f / float(fps);
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour) {
    // Must come first, since the system indices are copied into the build record on the next line.
    EnsureSystems();
    const SBuild b{below ? g_below : g_above, x, y, SizeIndex(size), colour, Effect_TimeFactor()};
    static constexpr float kRingGrow[3] = {0.15f, 0.25f, 0.4f}, kEllipseGrow[3] = {0.2f, 0.35f, 0.6f};
    switch (kind) {
    case kEffectExplosion: Explosion(b); break;
    case kEffectRing: GrowingRing(b, g_types.ring, kRingGrow, 1.0f); break;
    case kEffectEllipse: GrowingRing(b, g_types.ellipse, kEllipseGrow, 0.5f); break;
    case kEffectFirework: Firework(b); break;
    case kEffectSmoke: Smoke(b, false); break;
    case kEffectSmokeUp: Smoke(b, true); break;
    case kEffectStar: Shrinking(b, g_types.star, kStar); break;
    case kEffectSpark: Shrinking(b, g_types.spark, kSpark); break;
    case kEffectFlare: Shrinking(b, g_types.flare, kFlare); break;
    case kEffectCloud: Cloud(b); break;
    case kEffectRain: Weather(b, false); break;
    case kEffectSnow: Weather(b, true); break;
    default: break;
    }
}

// Only the particles go; the systems, their depths and the private types stay for the next effect.
// Before the first effect both indices are -1, which the call ignores.
void Effect_Clear() {
    ParticleSystem_ClearParticles(g_below);
    ParticleSystem_ClearParticles(g_above);
}

// Frees nothing itself. Once the tables are emptied, an old index could come to name a system or
// type made by someone else, so it has to be forgotten.
void Effect_Reset() {
    g_below = g_above = -1;
    g_typesMade = false;
}

int32_t Effect_BelowSystem() { return g_below; }
int32_t Effect_AboveSystem() { return g_above; }
