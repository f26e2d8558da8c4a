// The drawing of particle systems and their depth order.
#include "Files/Particle/Particle_Draw.h"

#include <cmath>

#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

constexpr int kTriangleList = 4;
constexpr int kTexturedVertex = 24;
constexpr double kPi = 3.1415927410125732;
// Systems whose depths differ by less than this are drawn together.
constexpr float kSameDepth = 0.01f;

// Turns a ramp over 0..4 into a triangle over 0..2: 1.5 stays 1.5, 3.0 comes back as 1.0. The
// callers subtract 1 to get a wave between -1 and 1.
double Fold(double u) { return u > 2.0 ? 4.0 - u : u; }

// Six vertices of the quad about the whole-pixel centre, rotated unless the angle is tiny.
bool DrawShape(SD3DTexture* texture, float cx, float cy, float sx, float sy, float angle, uint32_t colour) {
    auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(kTriangleList, texture, kTexturedVertex, 6));
    if (!v) return false;
    // At scale 1 the quad reaches 32 pixels to each side of the centre, so it is 64 pixels across.
    const float left = -32.0f * sx, right = 32.0f * sx, top = -32.0f * sy, bottom = 32.0f * sy;
    const float ox[4] = {left, right, right, left}, oy[4] = {top, top, bottom, bottom};
    float px[4], py[4];
    if (std::fabs(angle) < 0.01f) {
        for (int i = 0; i < 4; ++i) px[i] = cx + ox[i], py[i] = cy + oy[i];
    } else {
        // With y growing downwards, these signs turn a positive angle counterclockwise: at 90
        // degrees the offset (32, 0) becomes (0, -32), straight up.
        const double theta = angle * kPi / 180.0;
        const float c = float(std::cos(theta)), s = float(std::sin(theta));
        for (int i = 0; i < 4; ++i) px[i] = cx + c * ox[i] + s * oy[i], py[i] = cy - s * ox[i] + c * oy[i];
    }
    // The corners run clockwise from the top left; the triangles 0-1-2 and 2-3-0 share a diagonal.
    static constexpr int kCorner[6] = {0, 1, 2, 2, 3, 0};
    static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
        const int k = kCorner[i];
        v[i] = {px[k], py[k], g_3D.depth, colour, kU[k], kV[k]};
    }
    return true;
}

// Draws one particle; false when the system's drawing ends here.
bool DrawParticle(const SParticleSystem& s, const SParticle& p, bool& additive) {
    const SParticleType* t = ParticleType_Record(p.type);
    // The life test also guards the division by life in the stretched animation below.
    if (!t || p.life <= 0) return false;
    const CSprite* sprite = Sprite_Get(t->sprite);
    SD3DTexture* texture = nullptr;
    int32_t frame = 0;
    if (sprite) {
        if (sprite->frameCount < 1) return false;
        // A stretched animation spreads the sprite's frames over the particle's life: with 8
        // frames and life 40, age 20 adds 4 to the starting image. The 64-bit product keeps age
        // times frame count from overflowing. Unstretched, the frame advances by one per step of
        // age.
        if (!t->animate)
            frame = p.image;
        else if (t->stretch)
            frame = int32_t(p.image + int64_t(p.age) * sprite->frameCount / p.life);
        else
            frame = int32_t(p.image + int64_t(p.age));
    } else {
        if (t->shape < 0 || t->shape >= kParticleShapeCount) return false;
        texture = Particle_ShapeTexture(t->shape);
        if (!texture) return false;
    }
    // Both wiggles repeat every 16 steps, and the particle's phase shifts them so that neighbours
    // don't swing in unison. With phase 0 the wave is -1 at age 0, 0 at age 4, 1 at age 8 and 0
    // again at age 12. The angle uses twice the phase, which offsets it from the size unless phase
    // is a multiple of 16.
    const int64_t age = p.age, phase = p.phase;
    const double wa = Fold(double((age + 2 * phase) % 16) * 0.25) - 1.0;
    const double wz = Fold(double((age + phase) % 16) * 0.25) - 1.0;
    float angle = float(t->orientationWiggle * wa + p.orientation);
    if (t->orientationRelative) angle += p.direction;
    const float size = float(wz * t->sizeWiggle + p.size);
    // The caller's flag carries the current blend mode from particle to particle, so the mode is
    // switched only where neighbours differ.
    if (t->additive != additive) {
        additive = t->additive;
        GR_Draw_Set_Blend_Mode(additive ? 1 : 0);
    }
    if (sprite) {
        sprite->Draw(frame, p.x + s.x, p.y + s.y, t->xscale * size, t->yscale * size, angle, p.colour, p.alpha);
        return true;
    }
    return DrawShape(texture, std::trunc(p.x + s.x), std::trunc(p.y + s.y), t->xscale * size, t->yscale * size,
                     angle, ColourToARGB(p.colour, p.alpha));
}

// Visits in slot order and passes the index along, because ParticleSystem_Draw takes an index and
// not a pointer.
template <class Visit>
void ForEachDrawn(Visit visit) {
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        const SParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->autoDraw) visit(i, *s);
    }
}

}  // namespace

void ParticleSystem_DrawRange(int32_t system, int32_t first, int32_t end, int32_t step) {
    const SParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    bool additive = false;
    // Testing for inequality lets one loop run in both directions. The bounds check ends the loop
    // at the edge of the list if the range reaches beyond it.
    for (int32_t i = first; i != end; i += step) {
        if (i < 0 || i >= s->particles.count || !DrawParticle(*s, s->particles.items[i], additive)) break;
    }
    // Reached after an early break as well, so additive blending never carries over into what is
    // drawn next.
    GR_Draw_Set_Blend_Mode(0);
}

void ParticleSystem_Draw(int32_t system) {
    const SParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    const bool interpolate = GR_Texture_Get_Interpolation();
    const int32_t count = s->particles.count;
    // New particles are appended, so index 0 is the oldest. The reverse walk goes from count - 1
    // down to 0, with -1 as the end that is not drawn; an empty list gives an empty range either
    // way.
    if (s->oldToNew)
        ParticleSystem_DrawRange(system, 0, count, 1);
    else
        ParticleSystem_DrawRange(system, count - 1, -1, -1);
    GR_Texture_Set_Interpolation(interpolate);
}

float ParticleSystem_MaxDepth() {
    float best = kNoParticleDepth;
    ForEachDrawn([&](int32_t, const SParticleSystem& s) {
        if (s.depth > best) best = s.depth;
    });
    return best;
}

// Depths within 0.01 below the one given were drawn with it (ParticleSystem_DrawAtDepth), so
// they are passed over: a system is drawn once in the room's order.
float ParticleSystem_NextDepthBelow(float depth) {
    // Starting at ParticleSystem_MaxDepth and repeating until kNoParticleDepth comes back walks
    // through the depths in falling order. Given 5.0, a system at 4.995 is passed over and one at
    // 4.9 qualifies.
    float best = kNoParticleDepth;
    ForEachDrawn([&](int32_t, const SParticleSystem& s) {
        if (depth - s.depth >= kSameDepth && s.depth > best) best = s.depth;
    });
    return best;
}

void ParticleSystem_DrawAtDepth(float depth) {
    ForEachDrawn([&](int32_t index, const SParticleSystem& s) {
        // The strict comparison complements the >= in ParticleSystem_NextDepthBelow: a system
        // lower by exactly the limit belongs to the next group, not to both.
        if (std::fabs(s.depth - depth) < kSameDepth) ParticleSystem_Draw(index);
    });
}
