#pragma once
// Drawing particle systems: each particle as a quad of its shape's texture or through its type's
// sprite, and the depth queries with which the room drawer merges the systems into its order.
#include <cstdint>

// The depth answered when no system is left.
constexpr float kNoParticleDepth = -1e9f;

// Draws a system in use in its draw order.
void ParticleSystem_Draw(int32_t system);
// Draws the particles first, first + step, ... up to end (not drawn).
void ParticleSystem_DrawRange(int32_t system, int32_t first, int32_t end, int32_t step);

// Among the systems in use that draw automatically: the greatest depth, the greatest depth
// strictly below the one given, and the drawing of those within 0.01 of a depth (index order).
float ParticleSystem_MaxDepth();
float ParticleSystem_NextDepthBelow(float depth);
void ParticleSystem_DrawAtDepth(float depth);
