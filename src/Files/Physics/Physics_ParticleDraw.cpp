// Particles drawn as a sprite frame each, in one textured triangle list.
#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Physics/Physics_World.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

constexpr int kTriangleList = 4;
constexpr int kTexturedLayout = 24;
constexpr float kAngleThreshold = 0.001f;

}  // namespace

// The null colour makes each particle use its own colour and alpha.
void CPhysicsWorld::DrawParticles(uint32_t mask, int32_t category, int32_t sprite, int32_t frame) {
    DrawParticleQuads(mask, category, sprite, frame, 1, 1, 0, nullptr);
}

void CPhysicsWorld::DrawParticlesExt(uint32_t mask, int32_t category, int32_t sprite, int32_t frame, float xscale,
                                     float yscale, float angle, int32_t colour, float alpha) {
    // The alpha × 255 rounded, limited to 0..255.
    float a = alpha * 255.0f;
    // A NaN alpha fails both comparisons and gives 0. An alpha of 0.5 gives 127.5, which rounds to
    // 128.
    uint32_t alphaByte = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(std::nearbyint(a)) : 0u;
    uint32_t vertexColour = Colour_BGRToARGB(colour, alphaByte);
    DrawParticleQuads(mask, category, sprite, frame, xscale, yscale, angle, &vertexColour);
}

void CPhysicsWorld::DrawParticleQuads(uint32_t mask, int32_t category, int32_t sprite, int32_t frame, float xscale,
                                      float yscale, float angle, const uint32_t* fixedColour) {
    const CSprite* image = Sprite_Get(sprite);
    auto* tpe = image ? const_cast<TPE*>(image->GetTPE(frame)) : nullptr;
    const STextureEntry* page = tpe ? GR_Texture_Get(tpe->page) : nullptr;
    // This one test covers a missing sprite, frame or texture page.
    if (!page) return;
    auto takesPart = [&](int32_t i) {
        uint32_t flags = m_particles.Flags(i);
        // A particle without flags passes any mask, and category 0 accepts all categories. With
        // mask 4, flags 0 and 6 are drawn and flags 2 are not.
        return (flags == 0 || (flags & mask) != 0) && (category == 0 || m_particles.UserData(i) == category);
    };
    int32_t shown = 0;
    // Counted first so that exactly the needed vertices are reserved. The drawing loop relies on
    // the same test finding this many particles again, since it has no end check on i.
    for (int32_t i = 0; i < m_particles.Count(); ++i) shown += takesPart(i) ? 1 : 0;
    if (shown == 0) return;
    if (tpe->targetW == 0) tpe->targetW = 1;
    if (tpe->targetH == 0) tpe->targetH = 1;
    // Page pixels become texture coordinates: x = 64 with a uScale of 1/256 gives 0.25.
    float left = float(tpe->x) * page->uScale, top = float(tpe->y) * page->vScale;
    float right = float(tpe->x + tpe->w) * page->uScale, bottom = float(tpe->y + tpe->h) * page->vScale;
    // Corner offsets from the particle: top-left, top-right, bottom-right, bottom-left.
    float dx0 = float(tpe->targetX - image->originX) * xscale, dx1 = dx0 + float(tpe->targetW) * xscale;
    float dy0 = float(tpe->targetY - image->originY) * yscale, dy1 = dy0 + float(tpe->targetH) * yscale;
    const float dx[4] = {dx0, dx1, dx1, dx0}, dy[4] = {dy0, dy0, dy1, dy1};
    const float u[4] = {left, right, right, left}, v[4] = {top, top, bottom, bottom};
    bool turned = std::fabs(angle) >= kAngleThreshold;
    float s = turned ? std::sin(angle) : 0, c = turned ? std::cos(angle) : 1;
    // Two triangles, 0-1-2 and 2-3-0, share the diagonal from top-left to bottom-right.
    constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
    // One reservation when the batch holds them all, else as many as it holds at a time.
    int32_t perBlock = std::max(1, GraphicsAPI_GetMaxBatchVertices() / 6);
    // Kept outside the block loop so each block resumes where the last stopped. With 250 particles
    // and room for 100, the blocks hold 100, 100 and 50.
    int32_t i = 0;
    while (shown > 0) {
        int32_t block = std::min(shown, perBlock);
        auto* out = static_cast<SVertex2DTexture*>(
            GraphicsAPI_ReserveVertices(kTriangleList, page->texture, kTexturedLayout, block * 6));
        // Blocks filled before a failed reservation stay in the batch.
        if (!out) return;
        for (int32_t made = 0; made < block; ++i) {
            if (!takesPart(i)) continue;
            // Particle positions are in metres; dividing by the scale gives room units, in which
            // the corner offsets are.
            float x = m_particles.Position(i).x / scale, y = m_particles.Position(i).y / scale;
            uint32_t colour;
            if (fixedColour) {
                colour = *fixedColour;
            } else {
                const HostParticles::Colour& p = m_particles.ParticleColour(i);
                colour = uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
            }
            for (int k : kOrder) {
                SVertex2DTexture& vertex = *out++;
                // With y pointing down, a positive angle turns counter-clockwise on screen: at a
                // quarter turn the offset (10,0) becomes (0,-10).
                vertex.x = turned ? x + dx[k] * c + dy[k] * s : x + dx[k];
                vertex.y = turned ? y - dx[k] * s + dy[k] * c : y + dy[k];
                vertex.z = g_3D.depth;
                vertex.colour = colour;
                vertex.u = u[k];
                vertex.v = v[k];
            }
            ++made;
        }
        shown -= block;
    }
}
