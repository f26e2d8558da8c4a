/*
 * Turns physics geometry into drawing calls, multiplying world coordinates by the inverse of the
 * world's scale. DrawDebug translates the script's flags and starts the library's debug pass,
 * which calls back into the b2Draw overrides; particles are drawn by a separate call after it.
 * CPhysicsObject::DebugDraw is a second route that walks one body's fixtures and joints itself. It
 * sets no colour, so its lines take whatever colour is current.
 */
#include "Files/Physics/Physics_DebugRender.h"

#include <cmath>

#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Physics/Physics_Joint.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Physics/Physics_World.h"

namespace {

// In world units, so it is scaled like any other length: at a scale of 0.1 an axis is 4 room units
// long.
constexpr float kAxisLength = 0.4f;

uint8_t Component(float value) {
    // 0.5 becomes 128. The limits are applied before the cast because converting an out-of-range
    // float to a byte is undefined.
    float scaled = std::floor(256.0f * value);
    // A full component (1.0) would be 256: it stays the brightest byte.
    return scaled <= 0 ? 0 : scaled >= 255 ? 255 : uint8_t(scaled);
}

void Line(b2Vec2 p1, b2Vec2 p2, float inverseScale) {
    GR_Draw_Line(p1.x * inverseScale, p1.y * inverseScale, p2.x * inverseScale, p2.y * inverseScale);
}

}  // namespace

int32_t CPhysicsDebugRender::ScriptColour(const b2Color& colour) {
    return GR_Colour_Make(Component(colour.r), Component(colour.g), Component(colour.b));
}

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
    GR_Draw_Set_Colour(ScriptColour(colour));
    float inverse = 1.0f / m_world->scale;
    // The remainder closes the outline: with 4 vertices the last edge runs from 3 back to 0.
    for (int32 i = 0; i < count; ++i) Line(vertices[i], vertices[(i + 1) % count], inverse);
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
    GR_Draw_Set_Colour(ScriptColour(colour));
    float s = 1.0f / m_world->scale;
    // A fan around vertex 0, which fills a convex polygon: 4 vertices give triangles 0-1-2 and
    // 0-2-3. Fewer than three vertices draw nothing.
    for (int32 i = 1; i + 1 < count; ++i)
        GR_Draw_Triangle(vertices[0].x * s, vertices[0].y * s, vertices[i].x * s, vertices[i].y * s,
                         vertices[i + 1].x * s, vertices[i + 1].y * s, false);
}

void CPhysicsDebugRender::Ellipse(const b2Vec2& centre, float radius, bool outline) {
    float s = 1.0f / m_world->scale;
    // The primitive takes the corners of the bounding box. Centre (2, 3) with radius 1 at scale
    // 0.1 gives (10, 20) to (30, 40).
    GR_Draw_Ellipse((centre.x - radius) * s, (centre.y - radius) * s, (centre.x + radius) * s,
                    (centre.y + radius) * s, outline);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) {
    GR_Draw_Set_Colour(ScriptColour(colour));
    Ellipse(centre, radius, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& colour) {
    GR_Draw_Set_Colour(ScriptColour(colour));
    Ellipse(centre, radius, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
    GR_Draw_Set_Colour(ScriptColour(colour));
    Line(p1, p2, 1.0f / m_world->scale);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& transform) {
    float inverse = 1.0f / m_world->scale;
    GR_Draw_Set_Colour(255);
    // The axes are unit vectors already turned by the transform, so the two lines show its
    // rotation as well as its origin.
    Line(transform.p, transform.p + kAxisLength * transform.q.GetXAxis(), inverse);
    GR_Draw_Set_Colour(0xFF0000);
    Line(transform.p, transform.p + kAxisLength * transform.q.GetYAxis(), inverse);
}

void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float, const b2Color& colour) {
    GR_Draw_Set_Colour(ScriptColour(colour));
    GR_Draw_Point(p.x / m_world->scale, p.y / m_world->scale);
}

void CPhysicsDebugRender::DrawParticles(const HostParticles::ParticleSystem& particles) {
    for (int32_t i = 0; i < particles.Count(); ++i) {
        const HostParticles::Colour& c = particles.ParticleColour(i);
        // These components go straight to GR_Colour_Make, without the scaling by 256 that library
        // colours get.
        GR_Draw_Set_Colour(GR_Colour_Make(c.r, c.g, c.b));
        Ellipse(particles.Position(i), particles.Radius(), true);
    }
}

void CPhysicsWorld::DrawDebug(uint32_t flags) {
    // The script's bits are matched one by one because the numbering has a gap: 65 selects shapes
    // and pairs, while 16 and 32 select nothing.
    uint32 libraryFlags = 0;
    if (flags & 1) libraryFlags |= b2Draw::e_shapeBit;
    if (flags & 2) libraryFlags |= b2Draw::e_jointBit;
    if (flags & 4) libraryFlags |= b2Draw::e_centerOfMassBit;
    if (flags & 8) libraryFlags |= b2Draw::e_aabbBit;
    if (flags & 64) libraryFlags |= b2Draw::e_pairBit;
    m_debugRender->SetFlags(libraryFlags);
    m_world->DebugDraw();
    // The library's pass doesn't cover this separate particle system, so its particles follow the
    // shape flag here.
    if (libraryFlags & b2Draw::e_shapeBit) m_debugRender->DrawParticles(m_particles);
    // Clearing the flags leaves nothing enabled on the renderer between calls.
    m_debugRender->SetFlags(0);
}

void CPhysicsObject::DebugDraw(float inverseScale) {
    if (!body) return;
    b2Vec2 position = body->GetPosition();
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        const b2Shape* shape = fixture->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            float r = shape->m_radius;
            GR_Draw_Ellipse((position.x - r) * inverseScale, (position.y - r) * inverseScale,
                            (position.x + r) * inverseScale, (position.y + r) * inverseScale, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto* polygon = static_cast<const b2PolygonShape*>(shape);
            // Vertices are local to the body, so GetWorldPoint applies its rotation and position
            // before scaling. Edge and chain shapes match neither branch and draw nothing.
            for (int32 i = 0; i < polygon->m_count; ++i)
                Line(body->GetWorldPoint(polygon->m_vertices[i]),
                     body->GetWorldPoint(polygon->m_vertices[(i + 1) % polygon->m_count]), inverseScale);
        }
    }
    // A joint is in the lists of both its bodies, so it is drawn once for each of them when both
    // objects are drawn.
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        b2Joint* joint = edge->joint;
        b2Vec2 a = joint->GetAnchorA();
        float ax = a.x * inverseScale, ay = a.y * inverseScale;
        switch (joint->GetType()) {
            case e_revoluteJoint:
                // The offset of 2 is added after scaling, so the cross stays 4 room units wide at
                // any scale.
                GR_Draw_Line(ax - 2, ay - 2, ax + 2, ay + 2);
                GR_Draw_Line(ax - 2, ay + 2, ax + 2, ay - 2);
                break;
            case e_prismaticJoint:
                Line(a, position, inverseScale);
                break;
            case e_distanceJoint: {
                // A rope (a distance joint with a maximum length) draws nothing.
                CPhysicsJoint* record = CPhysicsJoint::FindByLibraryJoint(joint);
                // Ropes and distance joints share one library type, so only the record's kind
                // tells them apart. A joint without a record is drawn as a distance joint.
                if (!record || record->kind == kJointDistance) Line(a, joint->GetAnchorB(), inverseScale);
                break;
            }
            case e_pulleyJoint: {
                auto* pulley = static_cast<b2PulleyJoint*>(joint);
                bool isA = joint->GetBodyA() == body;
                // Only this body's side of the pulley is drawn, from its anchor to its ground
                // anchor; the other side appears when the other body is drawn.
                Line(isA ? pulley->GetAnchorA() : pulley->GetAnchorB(),
                     isA ? pulley->GetGroundAnchorA() : pulley->GetGroundAnchorB(), inverseScale);
                Line(pulley->GetGroundAnchorA(), pulley->GetGroundAnchorB(), inverseScale);
                break;
            }
            default:
                break;
        }
    }
}
