// The particle step: neighbours, then velocity changes by behaviour, then the move. Strengths
// are fractions of the critical velocity (one diameter per step), which keeps every setting
// stable: no particle moves more than a diameter in one step.
#include <algorithm>
#include <cmath>

#include "Host/Particles/ParticleSystem.h"

namespace HostParticles {

namespace {

constexpr float kPressureStrength = 0.05f;
constexpr float kMaxPressure = 0.25f;
constexpr float kMinWeight = 1.0f;  // a particle with fewer neighbours feels no pressure
constexpr float kMaxWeight = 5.0f;
constexpr float kViscousStrength = 0.25f;
constexpr float kPowderStrength = 0.5f;
constexpr float kEjectionStrength = 0.5f;
constexpr float kTensionPressure = 0.2f;
constexpr float kTensionNormal = 0.2f;
constexpr float kSpringStrength = 0.25f;
constexpr float kElasticStrength = 0.25f;
constexpr int32_t kMixShare = 128;  // of 256
// Powder and solid groups push apart only particles closer than the grid spacing.
constexpr float kRepelWeight = 0.25f;

}  // namespace

void ParticleSystem::Step(float dt) {
    if (!(dt > 0)) return;
    RemoveZombies();
    if (Count() == 0) return;
    float invDt = 1 / dt, diameter = 2 * m_radius;
    uint32_t allFlags = 0;  // every flag some particle has
    b2AABB box{m_position[0], m_position[0]};
    for (int32_t i = 0; i < Count(); ++i) {
        allFlags |= m_flags[i];
        box.lowerBound = b2Min(box.lowerBound, m_position[i]);
        box.upperBound = b2Max(box.upperBound, m_position[i]);
    }
    // The fixtures a particle can touch or reach within the step.
    box.lowerBound -= b2Vec2(2 * diameter, 2 * diameter);
    box.upperBound += b2Vec2(2 * diameter, 2 * diameter);
    UpdateContacts();
    QueryFixtures(box);
    UpdateBodyContacts();
    ComputeWeights();

    b2Vec2 gravity = dt * m_gravityScale * m_world->GetGravity();
    for (int32_t i = 0; i < Count(); ++i)
        if (!(m_flags[i] & kWall)) m_velocity[i] += gravity;
    LimitVelocities(dt);
    SolvePushOut(invDt);
    if (allFlags & kElastic) SolveElastic(dt);
    if (allFlags & kSpring) SolveSpring(dt);
    if (allFlags & kViscous) SolveViscous();
    if (allFlags & kPowder) SolvePowder(invDt);
    if (allFlags & kTensile) SolveTensile(invDt);
    SolveSolid(invDt);
    if (allFlags & kColourMixing) SolveColourMixing();
    SolvePressure(dt);
    SolveDamping();
    SolveRigid(dt, false);
    SolveWall();
    LimitVelocities(dt);
    SolveCollision(dt);
    if (allFlags & kWall) SolveWallBarrier(dt);
    SolveRigid(dt, true);
    SolveWall();
    for (int32_t i = 0; i < Count(); ++i) m_position[i] += dt * m_velocity[i];
}

void ParticleSystem::ApplyToBody(b2Body* body, const b2Vec2& impulse, const b2Vec2& point) {
    if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(impulse, point, true);
}

void ParticleSystem::ComputeWeights() {
    m_weight.assign(size_t(Count()), 0.0f);
    m_pressure.resize(size_t(Count()));
    m_normalSum.resize(size_t(Count()));
    for (const Contact& c : m_contacts) {
        m_weight[c.a] += c.weight;
        m_weight[c.b] += c.weight;
    }
    for (const BodyContact& c : m_bodyContacts) m_weight[c.index] += c.weight;
}

// No particle moves farther than a diameter in one step; a velocity that is not a number stops.
void ParticleSystem::LimitVelocities(float dt) {
    float critical = 2 * m_radius / dt;
    for (b2Vec2& v : m_velocity) {
        float v2 = b2Dot(v, v);
        if (v2 <= critical * critical) continue;
        v = std::isfinite(v2) ? (critical / std::sqrt(v2)) * v : b2Vec2(0, 0);
    }
}

// A particle whose centre lies inside a fixture leaves it within the step.
void ParticleSystem::SolvePushOut(float invDt) {
    float mass = ParticleMass();
    for (const BodyContact& c : m_bodyContacts) {
        if (c.depth >= 0 || (m_flags[c.index] & kWall)) continue;
        b2Vec2 relative = m_velocity[c.index] - c.body->GetLinearVelocityFromWorldPoint(m_position[c.index]);
        float vn = b2Dot(relative, c.normal), target = -c.depth * invDt;
        if (vn >= target) continue;
        b2Vec2 change = (target - vn) * c.normal;
        m_velocity[c.index] += change;
        ApplyToBody(c.body, -mass * change, m_position[c.index]);
    }
}

void ParticleSystem::SolvePressure(float dt) {
    float diameter = 2 * m_radius, critical = diameter / dt;
    float criticalPressure = m_density * critical * critical;
    float perWeight = kPressureStrength * criticalPressure, most = kMaxPressure * criticalPressure;
    for (int32_t i = 0; i < Count(); ++i) {
        float h = (m_flags[i] & kPowder) ? 0 : perWeight * std::max(0.0f, std::min(m_weight[i], kMaxWeight) - kMinWeight);
        m_pressure[i] = std::min(h, most);
    }
    float velocityPerPressure = dt / (m_density * diameter), mass = ParticleMass();
    for (const BodyContact& c : m_bodyContacts) {
        if (m_flags[c.index] & kWall) continue;
        float h = m_pressure[c.index] + perWeight * c.weight;
        b2Vec2 change = velocityPerPressure * c.weight * h * c.normal;
        m_velocity[c.index] += change;
        ApplyToBody(c.body, -mass * change, m_position[c.index]);
    }
    for (const Contact& c : m_contacts) {
        // A wall particle pushes back as a fixture does.
        float h = m_pressure[c.a] + m_pressure[c.b];
        if ((m_flags[c.a] | m_flags[c.b]) & kWall) h += perWeight * c.weight;
        b2Vec2 f = velocityPerPressure * c.weight * h * c.normal;
        m_velocity[c.a] -= f;
        m_velocity[c.b] += f;
    }
}

// Approaching neighbours and bodies lose part of their closing speed.
void ParticleSystem::SolveDamping() {
    float mass = ParticleMass();
    for (const BodyContact& c : m_bodyContacts) {
        if (m_flags[c.index] & kWall) continue;
        b2Vec2 relative = m_velocity[c.index] - c.body->GetLinearVelocityFromWorldPoint(m_position[c.index]);
        float vn = b2Dot(relative, c.normal);
        if (vn >= 0) continue;
        b2Vec2 change = -std::min(m_damping * c.weight, 1.0f) * vn * c.normal;
        m_velocity[c.index] += change;
        ApplyToBody(c.body, -mass * change, m_position[c.index]);
    }
    for (const Contact& c : m_contacts) {
        float vn = b2Dot(m_velocity[c.b] - m_velocity[c.a], c.normal);
        if (vn >= 0) continue;
        // A wall particle stands like a fixture: its neighbour loses the whole share.
        bool wallA = m_flags[c.a] & kWall, wallB = m_flags[c.b] & kWall;
        b2Vec2 f = std::min(m_damping * c.weight, wallA || wallB ? 1.0f : 0.5f) * vn * c.normal;
        if (!wallA) m_velocity[c.a] += f;
        if (!wallB) m_velocity[c.b] -= f;
    }
}

void ParticleSystem::SolveViscous() {
    for (const Contact& c : m_contacts) {
        if (!((m_flags[c.a] | m_flags[c.b]) & kViscous)) continue;
        b2Vec2 f = kViscousStrength * c.weight * (m_velocity[c.b] - m_velocity[c.a]);
        m_velocity[c.a] += f;
        m_velocity[c.b] -= f;
    }
}

void ParticleSystem::SolvePowder(float invDt) {
    float strength = kPowderStrength * 2 * m_radius * invDt;
    for (const Contact& c : m_contacts) {
        if (!((m_flags[c.a] | m_flags[c.b]) & kPowder) || c.weight <= kRepelWeight) continue;
        b2Vec2 f = strength * (c.weight - kRepelWeight) * c.normal;
        m_velocity[c.a] -= f;
        m_velocity[c.b] += f;
    }
}

// Surface tension: sparse neighbourhoods pull together, and the pull follows the surface normal.
void ParticleSystem::SolveTensile(float invDt) {
    for (int32_t i = 0; i < Count(); ++i) m_normalSum[i] = b2Vec2(0, 0);
    for (const Contact& c : m_contacts) {
        if (!((m_flags[c.a] | m_flags[c.b]) & kTensile)) continue;
        b2Vec2 weighted = (1 - c.weight) * c.weight * c.normal;
        m_normalSum[c.a] -= weighted;
        m_normalSum[c.b] += weighted;
    }
    float critical = 2 * m_radius * invDt;
    for (const Contact& c : m_contacts) {
        if (!((m_flags[c.a] | m_flags[c.b]) & kTensile)) continue;
        float h = m_weight[c.a] + m_weight[c.b];
        b2Vec2 s = m_normalSum[c.b] - m_normalSum[c.a];
        float fn = (kTensionPressure * (h - 2) + kTensionNormal * b2Dot(s, c.normal)) * critical * c.weight;
        b2Vec2 f = fn * c.normal;
        m_velocity[c.a] -= f;
        m_velocity[c.b] += f;
    }
}

// Particles of a solid group push out particles of other groups that come closer than the grid.
void ParticleSystem::SolveSolid(float invDt) {
    float strength = kEjectionStrength * 2 * m_radius * invDt;
    for (const Contact& c : m_contacts) {
        ParticleGroup *a = m_groupOf[c.a], *b = m_groupOf[c.b];
        if (a == b || c.weight <= kRepelWeight) continue;
        if (!((a && (a->Flags() & kSolidGroup)) || (b && (b->Flags() & kSolidGroup)))) continue;
        b2Vec2 f = strength * (c.weight - kRepelWeight) * c.normal;
        m_velocity[c.a] -= f;
        m_velocity[c.b] += f;
    }
}

void ParticleSystem::SolveSpring(float dt) {
    float strength = kSpringStrength / dt;
    for (const Pair& pair : m_pairs) {
        b2Vec2 d = (m_position[pair.b] + dt * m_velocity[pair.b]) - (m_position[pair.a] + dt * m_velocity[pair.a]);
        float r = d.Length();
        if (r <= 0) continue;
        b2Vec2 f = strength * pair.strength * (pair.distance - r) / r * d;
        m_velocity[pair.a] -= f;
        m_velocity[pair.b] += f;
    }
}

// Each triangle turns its rest shape to the best fitting angle and pulls its corners there.
void ParticleSystem::SolveElastic(float dt) {
    float strength = kElasticStrength / dt;
    for (const Triad& t : m_triads) {
        b2Vec2 pa = m_position[t.a] + dt * m_velocity[t.a];
        b2Vec2 pb = m_position[t.b] + dt * m_velocity[t.b];
        b2Vec2 pc = m_position[t.c] + dt * m_velocity[t.c];
        b2Vec2 middle = (1.0f / 3) * (pa + pb + pc);
        pa -= middle, pb -= middle, pc -= middle;
        b2Rot r;
        r.s = b2Cross(t.pa, pa) + b2Cross(t.pb, pb) + b2Cross(t.pc, pc);
        r.c = b2Dot(t.pa, pa) + b2Dot(t.pb, pb) + b2Dot(t.pc, pc);
        float length = std::sqrt(r.s * r.s + r.c * r.c);
        if (!(length > 0)) continue;
        r.s /= length, r.c /= length;
        float k = strength * t.strength;
        m_velocity[t.a] += k * (b2Mul(r, t.pa) - pa);
        m_velocity[t.b] += k * (b2Mul(r, t.pb) - pb);
        m_velocity[t.c] += k * (b2Mul(r, t.pc) - pc);
    }
}

void ParticleSystem::SolveColourMixing() {
    auto mix = [](uint8_t& a, uint8_t& b) {
        int32_t d = (kMixShare * (int32_t(b) - int32_t(a))) / 256;
        a = uint8_t(a + d);
        b = uint8_t(b - d);
    };
    for (const Contact& c : m_contacts) {
        if (!(m_flags[c.a] & m_flags[c.b] & kColourMixing)) continue;
        Colour &a = m_colour[c.a], &b = m_colour[c.b];
        mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a);
    }
}

// A rigid group's particles take the motion of one body with the group's momentum; with
// moveTransform the group's transform follows that motion.
void ParticleSystem::SolveRigid(float dt, bool moveTransform) {
    float invDt = 1 / dt;
    for (ParticleGroup* group : m_groups) {
        if (!(group->Flags() & kRigidGroup)) continue;
        GroupMotion motion = Motion(group);
        b2Rot rotation(dt * motion.angularVelocity);
        b2Transform step(motion.centre + dt * motion.linearVelocity - b2Mul(rotation, motion.centre), rotation);
        if (moveTransform) group->m_transform = b2Mul(step, group->m_transform);
        for (int32_t i = group->m_first; i < group->m_last; ++i)
            m_velocity[i] = invDt * (b2Mul(step, m_position[i]) - m_position[i]);
    }
}

// A particle touching a wall particle ends the step at least a radius from its centre: the
// overlapping discs of a wall leave no gap to pass through.
void ParticleSystem::SolveWallBarrier(float dt) {
    float invDt = 1 / dt;
    for (const Contact& c : m_contacts) {
        bool wallA = m_flags[c.a] & kWall, wallB = m_flags[c.b] & kWall;
        if (wallA == wallB) continue;
        int32_t wall = wallA ? c.a : c.b, free = wallA ? c.b : c.a;
        b2Vec2 next = m_position[free] + dt * m_velocity[free];
        b2Vec2 away = next - m_position[wall];
        float distance = away.Length();
        if (distance >= m_radius) continue;
        // Straight out along the line between the centres (from the contact's side when they meet).
        b2Vec2 direction = distance > 0 ? (1 / distance) * away : (wallA ? 1.0f : -1.0f) * c.normal;
        m_velocity[free] = invDt * (m_position[wall] + m_radius * direction - m_position[free]);
    }
}

void ParticleSystem::SolveWall() {
    for (int32_t i = 0; i < Count(); ++i)
        if (m_flags[i] & kWall) m_velocity[i] = b2Vec2(0, 0);
}

}  // namespace HostParticles
