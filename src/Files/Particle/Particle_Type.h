#pragma once
// Particle types: the recipes particles are made from (shape or sprite, size, colour, alpha,
// blending, life, motion and spawning), kept in a table whose freed slots are reused, and the
// random ranges and colour rules that particles and emitters share.
#include <cstdint>

struct SParticle;

// How a particle's colour is chosen and how it changes over its life.
enum ParticleColourMode : int32_t {
    kColourOne = 0,    // colour 1 for the whole life
    kColourTwo = 1,    // colour 1 to colour 2 over the life
    kColourThree = 2,  // colour 1 to 2 over the first half, 2 to 3 over the second
    kColourRGB = 3,    // each channel picked once between its bounds
    kColourHSV = 4,    // hue, saturation and value picked once between their bounds
    kColourMix = 5,    // a random mix of colour 1 and colour 2, picked once
};

enum ParticleDistribution : int32_t { kDistrLinear = 0, kDistrGaussian = 1, kDistrInvGaussian = 2 };

constexpr int32_t kParticleShapeCount = 14;

struct SParticleType {
    uint8_t exists;
    int32_t sprite;
    uint8_t animate, stretch, randomImage;
    int32_t shape;
    float sizeMin, sizeMax, sizeIncrease, sizeWiggle;
    float xscale, yscale;
    int32_t lifeMin, lifeMax;
    int32_t deathType, deathNumber;
    int32_t stepType, stepNumber;
    float speedMin, speedMax, speedIncrease, speedWiggle;
    float directionMin, directionMax, directionIncrease, directionWiggle;
    float gravity, gravityDirection;
    float orientationMin, orientationMax, orientationIncrease, orientationWiggle;
    uint8_t orientationRelative;
    int32_t colourMode;
    // Modes 0 to 2 and 5: colours 1, 2, 3 in the first three; modes 3 and 4: min and max of each
    // of the three channels.
    int32_t colour[6];
    float alpha1, alpha2, alpha3;
    uint8_t additive;
};

int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
void ParticleType_Clear(int32_t type);
void ParticleType_FreeAll();
// The type in use at the index; null otherwise.
SParticleType* ParticleType_Get(int32_t type);
// The record at the index, in use or freed (a freed one holds the defaults): what live particles
// of a destroyed type read. Null outside the table.
const SParticleType* ParticleType_Record(int32_t type);

void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetScale(int32_t type, float xscale, float yscale);
void ParticleType_SetLife(int32_t type, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetDirection(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetOrientation(int32_t type, float min, float max, float increase, float wiggle, bool relative);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetColour1(int32_t type, int32_t colour);
void ParticleType_SetColour2(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_SetColour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3);
void ParticleType_SetColourMix(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax);
void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax);
void ParticleType_SetAlpha1(int32_t type, float alpha);
void ParticleType_SetAlpha2(int32_t type, float start, float end);
void ParticleType_SetAlpha3(int32_t type, float start, float middle, float end);
void ParticleType_SetBlend(int32_t type, bool additive);

// A random value in min..max by the distribution; min when max is not above min.
float Particle_RandomInRange(float min, float max, int32_t distribution);
// A life drawn linearly in min..max and truncated: the maximum itself is never drawn.
int32_t Particle_RandomLife(int32_t min, int32_t max);
// At age 0 (or without a life): the starting colour of the particle's type; later the colour
// over the life of the two- and three-colour modes.
void Particle_ComputeColour(SParticle& particle);
