// The particle system table, the making of particles and emitter bursts, and the subsystem's
// start, shape textures and end.
#include "Files/Particle/Particle_System.h"

#include <algorithm>
#include <cmath>

#include "Files/Base/EmbeddedImage.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Base/Random.h"
#include "Files/Base/VCL.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Particle/Particle_Type.h"
#include "Platform/MemoryManager.h"

namespace {

// A system's public number is its index here. Destroyed systems keep their slot so that the
// numbers of others don't shift, and holding each one by pointer keeps its address fixed while the
// vector grows.
std::vector<std::unique_ptr<SParticleSystem>> g_systems;

// Shapes 0..13, then a plain white texture; the last entry stays empty.
constexpr int kShapeTextureCount = 16;
constexpr int kWhiteTexture = 14;
SD3DTexture* g_shapeTextures[kShapeTextureCount];

// The most particles one list may hold: its block stays within what the memory manager gives.
constexpr int64_t kMaxParticles = int64_t(0x7FFFFFF0u / sizeof(SParticle));
constexpr int32_t kFirstCapacity = 16;

// Leaves the exists mark alone: creation sets it, destruction clears it, and clearing a system
// keeps it as it was.
void ResetSystem(SParticleSystem& s) {
    s.particles.Free();
    s.emitters.clear();
    s.attractors.clear();
    s.destroyers.clear();
    s.deflectors.clear();
    s.changers.clear();
    s.oldToNew = 1;
    s.depth = 0.0f;
    s.x = s.y = 0.0f;
    s.autoUpdate = 1;
    s.autoDraw = 1;
}

// Makes number particles of the type at (x, y); false after saying why when it makes none.
bool CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
    SParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        DebugConsole->Output("part_particles_create :: particle system does not exist!");
        return false;
    }
    if (!ParticleType_Exists(type)) {
        DebugConsole->Output("part_particles_create :: particle type does not exist!");
        return false;
    }
    // A count below 1 is turned away without a message.
    if (number < 1) return false;
    // Space for the whole number is secured before the first particle is made, so a call makes all
    // of them or none.
    if (!s->particles.Reserve(number)) {
        DebugConsole->Output("part_particles_create :: no room for %d more particles\n", number);
        return false;
    }
    for (int32_t i = 0; i < number; ++i) {
        SParticle& p = s->particles.items[s->particles.count++];
        // The slot may hold raw memory from the reallocation or the remains of a removed particle,
        // so it gets its defaults before the type is applied.
        p = SParticle{};
        Particle_SetupFromType(x, y, type, p);
    }
    return true;
}

}  // namespace

// Null and zeros leave a list that can be used again, since the next Reserve allocates from
// nothing.
void SParticleList::Free() {
    MemoryManager::Free(items);
    items = nullptr;
    count = capacity = 0;
}

// Makes room without changing count. Capacity at least doubles, starts at 16 and stops at
// kMaxParticles: a full list of 16 asked for 1 more grows to 32, and asked for 100 more to 116.
// The sum is taken in 64 bits so that it cannot wrap. When the list grows, pointers to its
// particles become invalid.
bool SParticleList::Reserve(int64_t extra) {
    int64_t needed = int64_t(count) + extra;
    if (needed <= capacity) return true;
    if (extra < 0 || needed > kMaxParticles) return false;
    int64_t grown = std::min(std::max({needed, int64_t(capacity) * 2, int64_t(kFirstCapacity)}), kMaxParticles);
    // The reallocation moves particles as plain bytes, so SParticle must stay free of members that
    // need a copy constructor.
    items = static_cast<SParticle*>(MEM_REALLOC(items, size_t(grown) * sizeof(SParticle)));
    capacity = int32_t(grown);
    return true;
}

// The survivors keep their order, on which drawing from old to new depends. The block isn't
// shrunk, so the space serves later particles.
void SParticleList::RemoveDead() {
    SParticle* kept = std::remove_if(begin(), end(), [](const SParticle& p) { return p.exists != 1; });
    count = int32_t(kept - items);
}

int32_t ParticleSystem_SlotCount() { return int32_t(g_systems.size()); }

// The other functions reach a system through this check, which answers null for an index out of
// range and for a destroyed slot alike.
SParticleSystem* ParticleSystem_Get(int32_t system) {
    if (system < 0 || size_t(system) >= g_systems.size()) return nullptr;
    SParticleSystem* s = g_systems[size_t(system)].get();
    return s->exists ? s : nullptr;
}

// The lowest free slot is reused, so the number of a destroyed system can return as that of a new
// one.
int32_t ParticleSystem_Create() {
    auto free = std::find_if(g_systems.begin(), g_systems.end(), [](const auto& s) { return !s->exists; });
    if (free == g_systems.end()) free = g_systems.insert(g_systems.end(), std::make_unique<SParticleSystem>());
    // Gives new and reused slots the same start: depth 0, position (0, 0), old to new, updated and
    // drawn automatically.
    ResetSystem(**free);
    (*free)->exists = 1;
    return int32_t(free - g_systems.begin());
}

void ParticleSystem_Destroy(int32_t system) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) {
        ResetSystem(*s);
        s->exists = 0;
    }
}

bool ParticleSystem_Exists(int32_t system) { return ParticleSystem_Get(system) != nullptr; }

// Goes further than ParticleSystem_ClearParticles: the parts go too, and depth, position and the
// automatic switches return to their defaults.
void ParticleSystem_Clear(int32_t system) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) ResetSystem(*s);
}

void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) s->oldToNew = oldToNew;
}

void ParticleSystem_SetDepth(int32_t system, float depth) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) s->depth = depth;
}

void ParticleSystem_SetPosition(int32_t system, float x, float y) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) s->x = x, s->y = y;
}

void ParticleSystem_SetAutoUpdate(int32_t system, bool on) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) s->autoUpdate = on;
}

void ParticleSystem_SetAutoDraw(int32_t system, bool on) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) s->autoDraw = on;
}

void ParticleSystem_ClearParticles(int32_t system) {
    if (SParticleSystem* s = ParticleSystem_Get(system)) s->particles.Free();
}

int32_t ParticleSystem_ParticleCount(int32_t system) {
    SParticleSystem* s = ParticleSystem_Get(system);
    return s ? s->particles.count : 0;
}

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
    CreateParticles(system, x, y, type, number);
}

void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number) {
    // The recolouring below counts back from the end of the list, so it must not run when nothing
    // was added; it would then repaint older particles.
    if (!CreateParticles(system, x, y, type, number)) return;
    SParticleList& list = ParticleSystem_Get(system)->particles;
    // The new particles are the last ones: with 10 present and 3 made, indices 10 to 12 are
    // painted over the colour computed from the type.
    for (int32_t i = list.count - number; i < list.count; ++i) list.items[i].colour = colour;
}

// Ends the validity of every system number. The effect code remembers two of them, so Effect_Reset
// belongs with this call.
void ParticleSystem_DestroyAll() {
    g_systems.clear();
    g_systems.shrink_to_fit();
}

void Particle_SetupFromType(float x, float y, int32_t type, SParticle& p) {
    const SParticleType* t = ParticleType_Get(type);
    // An unknown type leaves the particle untouched.
    if (!t) return;
    p.exists = 1;
    p.type = type;
    p.x = p.xprevious = x;
    p.y = p.yprevious = y;
    p.speed = Particle_RandomInRange(t->speedMin, t->speedMax, kDistrLinear);
    p.direction = Particle_RandomInRange(t->directionMin, t->directionMax, kDistrLinear);
    p.orientation = Particle_RandomInRange(t->orientationMin, t->orientationMax, kDistrLinear);
    p.life = Particle_RandomLife(t->lifeMin, t->lifeMax);
    p.age = 0;
    // Called once type, life and age are in place, so the computation can use them.
    Particle_ComputeColour(p);
    p.alpha = t->alpha1;
    p.size = Particle_RandomInRange(t->sizeMin, t->sizeMax, kDistrLinear);
    // The image is a large random offset into the animation, and the phase shifts the wiggle
    // waves, so particles made together don't look alike.
    p.image = t->randomImage ? int32_t(Random_Int(10000)) : 0;
    p.phase = int32_t(Random_Int(100000));
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number) {
    if (!ParticleEmitter_Exists(system, emitter)) return;
    SParticleSystem* s = ParticleSystem_Get(system);
    // Works on a copy of the emitter, so the loop holds no reference into the parts vector.
    const SParticleEmitter e = s->emitters[size_t(emitter)];
    // A negative number is a chance: -5 makes one particle in about one call out of five. Negating
    // INT32_MIN would overflow, so INT32_MAX stands in for it.
    if (number < 0) {
        if (Random_Int(number == INT32_MIN ? INT32_MAX : -number) != 0) return;
        number = 1;
    }
    if (number == 0) return;
    // Reserving the whole burst first means a lack of room is reported once and nothing is made,
    // instead of failing partway.
    if (!s->particles.Reserve(number)) {
        DebugConsole->Output("part_emitter_burst :: no room for %d more particles\n", number);
        return;
    }
    // With this distribution one coordinate, picked by an even toss, is drawn again uniformly, so
    // only the other follows it. A line uses a single coordinate and is left out.
    const bool oneUniform = e.distribution == kDistrInvGaussian && e.shape != kRegionLine;
    for (int32_t made = 0; made < number;) {
        float a = Particle_RandomInRange(0.0f, 1.0f, e.distribution);
        float b = Particle_RandomInRange(0.0f, 1.0f, e.distribution);
        if (oneUniform) {
            if (Random_Real(1.0) < 0.5)
                a = float(Random_Real(1.0));
            else
                b = float(Random_Real(1.0));
        }
        // Offsets from the centre of a unit square. The ellipse keeps a circle of radius 0.5: a
        // and b both 0.9 give 0.16 + 0.16 = 0.32, above 0.25, so the point is dropped. A dropped
        // point does not count as made, and the loop draws another.
        float da = a - 0.5f, db = b - 0.5f;
        if (e.shape == kRegionEllipse && da * da + db * db > 0.25f) continue;
        if (e.shape == kRegionDiamond && std::fabs(da) + std::fabs(db) > 0.5f) continue;
        float x = e.xmin + (e.xmax - e.xmin) * a;
        // A line uses the same fraction on both axes, which puts the point on the diagonal from
        // (xmin, ymin) to (xmax, ymax).
        float y = e.ymin + (e.ymax - e.ymin) * (e.shape == kRegionLine ? a : b);
        CreateParticles(system, x, y, type, 1);
        ++made;
    }
}

void Particle_Init() {
    ParticleType_FreeAll();
    ParticleSystem_DestroyAll();
    // Goes with the two calls above, since the effects' stored indices point into the tables just
    // emptied.
    Effect_Reset();
}

void Particle_CreateTextures() {
    // Overwrites the entries without freeing them, so textures from an earlier call must already
    // have gone through Particle_Shutdown.
    std::fill(std::begin(g_shapeTextures), std::end(g_shapeTextures), nullptr);
    for (int32_t shape = 0; shape < kParticleShapeCount; ++shape)
        g_shapeTextures[shape] = EmbeddedImage_CreateTexture(shape + 1);
    constexpr uint32_t kSide = 64;
    // A 16-byte header and 64 * 64 * 4 = 16384 bytes of pixels. Filling with 0xFF makes each
    // channel full, which is opaque white; only the header is then overwritten.
    std::vector<uint8_t> raw(16 + kSide * kSide * 4, 0xFF);
    const uint32_t header[4] = {kRawImageMagic, kSide, kSide, 0};
    for (int i = 0; i < 4; ++i) WriteU32(raw.data() + 4 * i, header[i]);
    SImageInfo info{};
    g_shapeTextures[kWhiteTexture] = GraphicsAPI_CreateTextureFromMemory(raw.data(), raw.size(), &info, 0);
}

void Particle_Shutdown() {
    // Each system releases its particle block while the table still holds it; the table itself
    // goes afterwards.
    for (auto& s : g_systems) ResetSystem(*s);
    ParticleType_FreeAll();
    ParticleSystem_DestroyAll();
    Effect_Reset();
    for (SD3DTexture*& texture : g_shapeTextures) {
        if (texture) GraphicsAPI_FreeTexture(texture);
        // A cleared entry makes Particle_ShapeTexture answer null, at which drawing stops instead
        // of using a freed texture.
        texture = nullptr;
    }
}

SD3DTexture* Particle_ShapeTexture(int32_t shape) {
    return shape >= 0 && shape < kShapeTextureCount ? g_shapeTextures[shape] : nullptr;
}
