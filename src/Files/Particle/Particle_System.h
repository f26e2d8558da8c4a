#pragma once
// Particle systems: live particles and the parts that act on them (emitters, attractors,
// destroyers, deflectors, changers), kept in a table whose freed slots are reused; the making
// of particles from their types, emitter bursts, and the particle subsystem's start and end.
#include <cstdint>
#include <memory>
#include <vector>

struct SD3DTexture;

struct SParticle {
    uint8_t exists;  // 0 marks it for removal
    int32_t type;
    int32_t age, life;
    float x, y;
    float xprevious, yprevious;
    float speed, direction, orientation;
    int32_t colour;
    float alpha;
    float size;
    int32_t image;
    int32_t phase;  // 0..99999, offsets the wiggles
};

enum ParticleRegionShape : int32_t { kRegionRectangle = 0, kRegionEllipse = 1, kRegionDiamond = 2, kRegionLine = 3 };
enum ParticleForceKind : int32_t { kForceConstant = 0, kForceLinear = 1, kForceQuadratic = 2 };
enum ParticleDeflectKind : int32_t { kDeflectVertical = 0, kDeflectHorizontal = 1 };
enum ParticleChangeKind : int32_t { kChangeAll = 0, kChangeShape = 1, kChangeMotion = 2 };

struct SParticleEmitter {
    uint8_t exists;
    int32_t number;  // made every step: 0 none, negative one with chance 1 in -number
    float xmin, xmax, ymin, ymax;
    int32_t distribution;
    int32_t shape;
    int32_t type;
    void Clear() { *this = {1, 0, 0, 0, 0, 0, 0, 0, 0}; }
};

struct SParticleAttractor {
    uint8_t exists;
    float x, y;
    float force, distance;
    int32_t kind;
    uint8_t additive;
    void Clear() { *this = {1, 0, 0, 0, 0, 0, 1}; }
};

struct SParticleDestroyer {
    uint8_t exists;
    float xmin, xmax, ymin, ymax;
    int32_t shape;
    void Clear() { *this = {1, 0, 0, 0, 0, 0}; }
};

struct SParticleDeflector {
    uint8_t exists;
    float xmin, xmax, ymin, ymax;
    int32_t kind;
    float friction;
    void Clear() { *this = {1, 0, 0, 0, 0, 0, 0}; }
};

struct SParticleChanger {
    uint8_t exists;
    float xmin, xmax, ymin, ymax;
    int32_t shape;
    int32_t fromType, toType;
    int32_t kind;
    void Clear() { *this = {1, 0, 0, 0, 0, 0, -1, -1, 0}; }
};

// The live particles of a system, oldest first, in a block that grows geometrically and is
// kept until the particles are cleared.
struct SParticleList {
    SParticle* items = nullptr;
    int32_t count = 0, capacity = 0;

    SParticleList() = default;
    SParticleList(const SParticleList&) = delete;
    SParticleList& operator=(const SParticleList&) = delete;
    ~SParticleList() { Free(); }
    void Free();
    // Room for count + extra particles; false (nothing changed) when it cannot be had.
    bool Reserve(int64_t extra);
    // Drops the particles whose exists flag is not 1, keeping the order of the others.
    void RemoveDead();
    SParticle* begin() { return items; }
    SParticle* end() { return items + count; }
    const SParticle* begin() const { return items; }
    const SParticle* end() const { return items + count; }
};

struct SParticleSystem {
    uint8_t exists = 1;
    SParticleList particles;
    std::vector<SParticleEmitter> emitters;
    std::vector<SParticleAttractor> attractors;
    std::vector<SParticleDestroyer> destroyers;
    std::vector<SParticleDeflector> deflectors;
    std::vector<SParticleChanger> changers;
    uint8_t oldToNew = 1;
    float depth = 0.0f;
    float x = 0.0f, y = 0.0f;
    uint8_t autoUpdate = 1;
    uint8_t autoDraw = 1;
};

// The number of system slots, in use or not.
int32_t ParticleSystem_SlotCount();
// The system in use at the index; null otherwise.
SParticleSystem* ParticleSystem_Get(int32_t system);

int32_t ParticleSystem_Create();
void ParticleSystem_Destroy(int32_t system);
bool ParticleSystem_Exists(int32_t system);
void ParticleSystem_Clear(int32_t system);
void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew);
void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_SetPosition(int32_t system, float x, float y);
void ParticleSystem_SetAutoUpdate(int32_t system, bool on);
void ParticleSystem_SetAutoDraw(int32_t system, bool on);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_ParticleCount(int32_t system);
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number);
void ParticleSystem_DestroyAll();

// Fills the record for a new particle of the type at (x, y); a type not in use leaves it as it is.
void Particle_SetupFromType(float x, float y, int32_t type, SParticle& particle);

// Makes number particles of the type inside the emitter's region now (negative: one with chance
// 1 in -number).
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);

// The parts: each family answers -1 from create for a system not in use, and ignores a part
// that is not valid.
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number);

int32_t ParticleAttractor_Create(int32_t system);
void ParticleAttractor_Destroy(int32_t system, int32_t attractor);
void ParticleAttractor_DestroyAll(int32_t system);
bool ParticleAttractor_Exists(int32_t system, int32_t attractor);
void ParticleAttractor_Clear(int32_t system, int32_t attractor);
void ParticleAttractor_SetPosition(int32_t system, int32_t attractor, float x, float y);
void ParticleAttractor_SetForce(int32_t system, int32_t attractor, float force, float distance, int32_t kind,
                                bool additive);

int32_t ParticleDestroyer_Create(int32_t system);
void ParticleDestroyer_Destroy(int32_t system, int32_t destroyer);
void ParticleDestroyer_DestroyAll(int32_t system);
bool ParticleDestroyer_Exists(int32_t system, int32_t destroyer);
void ParticleDestroyer_Clear(int32_t system, int32_t destroyer);
void ParticleDestroyer_SetRegion(int32_t system, int32_t destroyer, float xmin, float xmax, float ymin, float ymax,
                                 int32_t shape);

int32_t ParticleDeflector_Create(int32_t system);
void ParticleDeflector_Destroy(int32_t system, int32_t deflector);
void ParticleDeflector_DestroyAll(int32_t system);
bool ParticleDeflector_Exists(int32_t system, int32_t deflector);
void ParticleDeflector_Clear(int32_t system, int32_t deflector);
void ParticleDeflector_SetRegion(int32_t system, int32_t deflector, float xmin, float xmax, float ymin, float ymax);
void ParticleDeflector_SetKind(int32_t system, int32_t deflector, int32_t kind);
void ParticleDeflector_SetFriction(int32_t system, int32_t deflector, float friction);

int32_t ParticleChanger_Create(int32_t system);
void ParticleChanger_Destroy(int32_t system, int32_t changer);
void ParticleChanger_DestroyAll(int32_t system);
bool ParticleChanger_Exists(int32_t system, int32_t changer);
void ParticleChanger_Clear(int32_t system, int32_t changer);
void ParticleChanger_SetRegion(int32_t system, int32_t changer, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape);
void ParticleChanger_SetTypes(int32_t system, int32_t changer, int32_t fromType, int32_t toType);
void ParticleChanger_SetKind(int32_t system, int32_t changer, int32_t kind);

// The subsystem: both tables emptied (pre-initialisation); the shape textures made once the
// device exists; everything freed at the end.
void Particle_Init();
void Particle_CreateTextures();
void Particle_Shutdown();
// The texture of shape 0..13 (14: a plain white one); null when there is none.
SD3DTexture* Particle_ShapeTexture(int32_t shape);
