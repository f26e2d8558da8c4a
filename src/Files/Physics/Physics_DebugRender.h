#pragma once
// Draws the library's debug output with the graphics layer's primitives, in room units.
#include <box2d/box2d.h>

#include "Host/Particles/ParticleSystem.h"

class CPhysicsWorld;

class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_world(world) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& transform) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;
    // One outline of the particle radius around each particle, in its own colour.
    void DrawParticles(const HostParticles::ParticleSystem& particles);

    // The script colour of a library colour: the integer parts of 256 × each component.
    static int32_t ScriptColour(const b2Color& colour);

private:
    void Ellipse(const b2Vec2& centre, float radius, bool outline);
    CPhysicsWorld* m_world;
};
