/*
 * Runs a room's Box2D world in metres and keeps the game's instances, which live in room units, in
 * step with it. A game step moves path-driven bodies to their instances, advances the library and
 * the particles in sub-steps, copies the bodies back, then fires the collision events. The body's
 * user data leads from a body to its instance, and the instance's physics object leads back. The
 * contact record being dispatched is shared state: the collision queries answer from it, so they
 * yield results only while its events run.
 */
#include "Files/Physics/Physics_World.h"

#include <cmath>

#include "Files/Debug/Profiler.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Physics/Physics_DebugRender.h"
#include "Files/Physics/Physics_Fixture.h"
#include "Files/Physics/Physics_Joint.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"

namespace {

constexpr int kEventEndOfPath = 8;

// The offset (room units, body coordinates) turned by the body angle.
b2Vec2 RotatedOffset(const CPhysicsObject* object, float angle) {
    // Without an offset the turn changes nothing, so the sine and cosine are skipped.
    if (object->xoffset == 0 && object->yoffset == 0) return {0, 0};
    float c = std::cos(angle), s = std::sin(angle);
    return {object->xoffset * c - object->yoffset * s, object->yoffset * c + object->xoffset * s};
}

}  // namespace

CPhysicsWorld* Physics_CurrentWorld() { return Run_Room ? Run_Room->physics_world : nullptr; }

void Physics_FreeAll() {
    CPhysicsFixture::DeleteAll();
    PhysicsJoint_FreeAll();
}

// Relies on the user data holding a CInstance address, with 0 turning into null; callers test for
// that.
CInstance* Physics_BodyInstance(const b2Body* body) {
    return reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

// The particle system's initialiser takes m_world, so m_world has to stay declared before
// m_particles in the class.
CPhysicsWorld::CPhysicsWorld(float worldScale, int32_t updateSpeed)
    : update_speed(updateSpeed), scale(worldScale), m_world(new b2World(b2Vec2(0, 10))) {
    Install();
}

// Pause state and category assignments are not carried over: the copy runs unpaused with its slots
// free.
CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& source)
    : update_speed(source.update_speed),
      iterations(source.iterations),
      scale(source.scale),
      m_world(new b2World(source.m_world->GetGravity())) {
    Install();
}

void CPhysicsWorld::Install() {
    m_listener = new CRunnerContactListener(this);
    m_world->SetContactListener(m_listener);
    m_world->SetContactFilter(&m_filter);
    m_debugRender = new CPhysicsDebugRender(this);
    m_world->SetDebugDraw(m_debugRender);
    m_particles.SetGroupListener(this);
    for (SCollisionCategory& slot : m_categories) slot = {-1, 0, 0};
}

CPhysicsWorld::~CPhysicsWorld() {
    // Detached before it is freed, so that nothing later in the teardown can reach it through the
    // world.
    m_world->SetContactListener(nullptr);
    delete m_listener;
    // Every instance whose body lies here loses its wrapper before the bodies go, whichever room
    // is current, so that no instance is left pointing into a deleted world.
    DeleteAllJoints();
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        CInstance* instance = Physics_BodyInstance(body);
        if (!instance || !instance->i_physicsobject) continue;
        instance->i_physicsobject->Release();
        delete instance->i_physicsobject;
        instance->i_physicsobject = nullptr;
    }
    delete m_world;
    delete m_debugRender;
}

void CPhysicsWorld::SetGravity(float x, float y) {
    m_world->SetGravity(b2Vec2(x, y));
    // Box2D does not integrate sleeping bodies, so without the waking below a resting body would
    // ignore the new pull.
    if (x == 0 && y == 0) return;
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && !body->IsAwake()) body->SetAwake(true);
}

// The step covers 1/roomSpeed seconds in slices of at most 1/update_speed. With update_speed 60
// and roomSpeed 40, left starts at 1.5: one slice of 1/60 s, then half a slice, 0.025 s in all.
void CPhysicsWorld::Step(int32_t roomSpeed, bool anyPath) {
    ProfileScope profile(PROF_PhysicsWorldUpdate);
    if (roomSpeed <= 0) return;
    // Comes before the pause test, so instances keep following their paths while the physics
    // stands still.
    if (anyPath) SynchronisePaths();
    if (paused) return;
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        CInstance* instance = Physics_BodyInstance(body);
        if (!instance || !instance->i_physicsobject) continue;
        // Taken before the first sub-step and left in metres, unlike the instance's own position.
        instance->i_physicsobject->xprevious = body->GetPosition().x;
        instance->i_physicsobject->yprevious = body->GetPosition().y;
    }
    float dt = 1.0f / float(update_speed);
    float left = float(update_speed) / float(roomSpeed);
    while (left > 0) {
        float h = left > 1 ? dt : left * dt;
        m_world->Step(h, iterations, iterations);
        m_particles.Step(h);
        left -= 1;
    }
    m_world->ClearForces();
    // Positions are written back first, so the collision events see where the bodies ended up.
    WriteBack();
    DispatchCollisions();
}

void CPhysicsWorld::SynchronisePaths() {
    if (!Run_Room) return;
    for (CInstance* instance = Run_Room->active.head; instance;) {
        // Read before the path event runs, so the walk does not depend on the instance's link
        // afterwards.
        CInstance* next = instance->i_next;
        if (instance->i_pathindex >= 0) {
            if (instance->AdvancePath()) PerformInstanceEvent(instance, instance, EV_OTHER, kEventEndOfPath);
            CPhysicsObject* object = instance->i_physicsobject;
            // A dynamic body is moved by the solver; what the path did to its instance is replaced
            // at the next write-back.
            if (object && object->body->GetType() != b2_dynamicBody) {
                // The body origin lies the turned offset away from the instance, as the write-back
                // puts it.
                float angle = object->body->GetAngle();
                b2Vec2 offset = RotatedOffset(object, angle);
                // Inverse of WriteBack. With scale 0.1, offset (10, 0) and a quarter turn, the
                // turned offset is (0, 10); an instance at (100, 50) puts the body at (10, 4), and
                // the write-back returns (100, 50).
                b2Vec2 position((instance->i_x - offset.x) * scale, (instance->i_y - offset.y) * scale);
                // An infinite or NaN position would spoil the body's transform, so the body keeps
                // its old place.
                if (std::isfinite(position.x) && std::isfinite(position.y)) {
                    object->body->SetTransform(position, angle);
                    object->body->SetAwake(true);
                }
            }
        }
        instance = next;
    }
}

void CPhysicsWorld::WriteBack() {
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        CInstance* instance = Physics_BodyInstance(body);
        if (!instance || !instance->i_physicsobject) continue;
        float angle = body->GetAngle();
        b2Vec2 offset = RotatedOffset(instance->i_physicsobject, angle);
        instance->i_x = body->GetPosition().x / scale + offset.x;
        instance->i_y = body->GetPosition().y / scale + offset.y;
        // Radians become degrees with the sign flipped, as image angles turn the other way: a body
        // angle of pi/2 gives -90.
        instance->SetImageAngle(-angle * 180.0f / kPhysicsPi);
        instance->i_bboxdirty = 1;
    }
}

// Empties the contact stack, raising the event once for each side with the other's object index as
// the sub-event. Records lacking a fixture or an instance are dropped.
void CPhysicsWorld::DispatchCollisions() {
    auto instanceOf = [](const b2Fixture* fixture) {
        return fixture ? Physics_BodyInstance(fixture->GetBody()) : nullptr;
    };
    while (SPhysicsContact* record = m_contacts.Pop()) {
        CInstance* a = instanceOf(record->fixtureA);
        CInstance* b = instanceOf(record->fixtureB);
        if (!a || !b) continue;
        m_current = record;
        PerformInstanceEvent(a, b, EV_COLLISION, b->i_objindex);
        // A's event may have removed a fixture of the pair.
        if (record->fixtureA && record->fixtureB) PerformInstanceEvent(b, a, EV_COLLISION, a->i_objindex);
        // Cleared so that collision queries made outside an event find no contact.
        m_current = nullptr;
    }
}

// Box2D refuses to destroy a body during its own step, so this must not be called from a contact
// callback. Clearing the pointer makes a second call harmless.
void CPhysicsWorld::DestroyBody(CPhysicsObject* object) {
    if (object->body) m_world->DestroyBody(object->body);
    object->body = nullptr;
}

// Asks whether the instance would touch the candidate if placed at x, y (metres) and angle
// (radians). Neither body moves, and collision categories are not consulted; the first overlapping
// fixture pair ends the search.
bool CPhysicsWorld::TestOverlap(CInstance* instance, CInstance* candidate, float x, float y, float angle) {
    if (!instance->i_physicsobject || !candidate->i_physicsobject) return false;
    b2Transform placed(b2Vec2(x, y), b2Rot(angle));
    b2Body* other = candidate->i_physicsobject->body;
    for (b2Fixture* f = instance->i_physicsobject->body->GetFixtureList(); f; f = f->GetNext())
        for (b2Fixture* g = other->GetFixtureList(); g; g = g->GetNext())
            if (b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, placed, other->GetTransform())) return true;
    return false;
}

// True only during dispatch and for one of the two instances in the record. The queries below rely
// on it before they dereference m_current.
bool CPhysicsWorld::IsContactParty(const CInstance* instance) const {
    if (!m_current) return false;
    for (const b2Fixture* fixture : {m_current->fixtureA, m_current->fixtureB})
        if (fixture && Physics_BodyInstance(fixture->GetBody()) == instance) return true;
    return false;
}

int32_t CPhysicsWorld::GetCollisionPointCount(const CInstance* instance) const {
    return IsContactParty(instance) ? m_current->PointCount() : 0;
}

// FindPoint turns the running index i into manifold m and point k. On failure x and y stay
// untouched; otherwise metres become room units, 5 at scale 0.1 giving 50.
bool CPhysicsWorld::GetCollisionPoint(const CInstance* instance, int32_t i, float* x, float* y) const {
    int32_t m, k;
    if (!IsContactParty(instance) || !m_current->FindPoint(i, &m, &k)) return false;
    *x = m_current->worldManifolds[m].points[k].x / scale;
    *y = m_current->worldManifolds[m].points[k].y / scale;
    return true;
}

// A direction, so it is not scaled. Points of one manifold share it, and both parties get the same
// sign.
bool CPhysicsWorld::GetCollisionNormal(const CInstance* instance, int32_t i, float* x, float* y) const {
    int32_t m, k;
    if (!IsContactParty(instance) || !m_current->FindPoint(i, &m, &k)) return false;
    *x = m_current->worldManifolds[m].normal.x;
    *y = m_current->worldManifolds[m].normal.y;
    return true;
}
