#pragma once
// Effects: ready-made particle bursts (explosions, rings, fireworks, smoke, rain, snow...) in two
// private systems, one behind everything and one in front, timed to last about the same real
// time at any room speed.
#include <cstdint>

enum EffectKind : int32_t {
    kEffectExplosion = 0, kEffectRing, kEffectEllipse, kEffectFirework, kEffectSmoke, kEffectSmokeUp, kEffectStar,
    kEffectSpark, kEffectFlare, kEffectCloud, kEffectRain, kEffectSnow, kEffectKindCount,
};

// Makes an effect of the kind in the below or the above system; size 0 small, 2 large, any
// other medium. A kind outside the list makes nothing.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour);
// Drops the particles of both effect systems (room start, effect_clear).
void Effect_Clear();
// The factor that speeds, increases and lives are scaled by: 1 up to 30 frames per second.
float Effect_TimeFactor();
// Forgets the effect systems and types (the particle tables were emptied).
void Effect_Reset();
// The two systems' indices (-1 before the first effect).
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
