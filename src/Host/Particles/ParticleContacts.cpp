// Finding neighbours: particles sorted by grid cell (one diameter wide) give the particle pairs
// closer than a diameter, and the world's fixtures near the particles give the body contacts.
#include <algorithm>
#include <cmath>

#include "Host/Particles/ParticleSystem.h"

namespace HostParticles {

namespace {

// Cell coordinates stop at 2^30 either way, which leaves room in a 32-bit half of the key for the
// 2^31 bias and for a step to a neighbouring cell.
constexpr float kCellLimit = 1 << 30;

// The row y fills the upper 32 bits and the column x the lower, each raised by 2^31 so that
// negative coordinates sort before positive ones. Sorted keys therefore run along a row and then
// on to the next: adding 1 moves one column, adding 2^32 one row. Cell (-1, 0) gives
// 0x800000007FFFFFFF, just before cell (0, 0).
uint64_t CellKey(int64_t x, int64_t y) {
    return uint64_t(y + (int64_t(1) << 31)) << 32 | uint64_t(x + (int64_t(1) << 31));
}

// Rounding down keeps cells equally wide across zero: -0.2 diameters falls in cell -1, not 0. The
// clamp comes before the cast so that far positions still fit the key.
int64_t CellCoordinate(float v, float invDiameter) {
    return int64_t(std::clamp(std::floor(v * invDiameter), -kCellLimit, kCellLimit));
}

// The closest point of segment ab to p.
b2Vec2 ClosestOnSegment(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p) {
    b2Vec2 e = b - a;
    float length2 = b2Dot(e, e);
    // A segment of no length has no direction to project on, so t stays 0 and the answer is a.
    float t = length2 > 0 ? std::clamp(b2Dot(p - a, e) / length2, 0.0f, 1.0f) : 0.0f;
    return a + t * e;
}

// Signed distance from p to the child's surface (below 0 inside) and the outward normal there.
// False for a point exactly on a thin shape's core, where no normal exists.
bool ShapeDistance(const b2Shape* shape, int32_t child, const b2Transform& xf, const b2Vec2& p, float* distance,
                   b2Vec2* normal) {
    // The work is done in the shape's own space; only the normal is turned back to world space at
    // the end, since a distance is the same in both.
    b2Vec2 local = b2MulT(xf, p);
    b2Vec2 localNormal(0, 0);
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            auto* circle = static_cast<const b2CircleShape*>(shape);
            b2Vec2 d = local - circle->m_p;
            float length = d.Length();
            if (length <= 0) return false;
            *distance = length - circle->m_radius;
            localNormal = (1 / length) * d;
            break;
        }
        case b2Shape::e_polygon: {
            auto* polygon = static_cast<const b2PolygonShape*>(shape);
            // The edge plane with the largest signed distance decides: when even that one is not
            // positive, the point is inside and this edge is the nearest way out.
            float best = -b2_maxFloat;
            int32_t bestEdge = 0;
            for (int32_t i = 0; i < polygon->m_count; ++i) {
                float s = b2Dot(polygon->m_normals[i], local - polygon->m_vertices[i]);
                if (s > best) best = s, bestEdge = i;
            }
            if (best <= 0) {
                *distance = best - polygon->m_radius;
                localNormal = polygon->m_normals[bestEdge];
                break;
            }
            // Outside the core the nearest feature may be a corner, where plane distances come out
            // too short, so every edge is measured as a segment.
            float nearest = b2_maxFloat;
            for (int32_t i = 0; i < polygon->m_count; ++i) {
                const b2Vec2& a = polygon->m_vertices[i];
                const b2Vec2& b = polygon->m_vertices[i + 1 < polygon->m_count ? i + 1 : 0];
                b2Vec2 d = local - ClosestOnSegment(a, b, local);
                float length = d.Length();
                if (length < nearest && length > 0) nearest = length, localNormal = (1 / length) * d;
            }
            if (nearest == b2_maxFloat) return false;
            *distance = nearest - polygon->m_radius;
            break;
        }
        case b2Shape::e_edge:
        case b2Shape::e_chain: {
            // A chain child is copied out as a single edge, so both types share the code below.
            // Edges have no inside: the normal points to whichever side p is on.
            b2EdgeShape edge;
            if (shape->GetType() == b2Shape::e_chain)
                static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
            else
                edge = *static_cast<const b2EdgeShape*>(shape);
            b2Vec2 d = local - ClosestOnSegment(edge.m_vertex1, edge.m_vertex2, local);
            float length = d.Length();
            if (length <= 0) return false;
            *distance = length - edge.m_radius;
            localNormal = (1 / length) * d;
            break;
        }
        default:
            return false;
    }
    *normal = b2Mul(xf.q, localNormal);
    return true;
}

// Gathers the solid fixtures of a world query. Sensors are left out because particles pass through
// them, and returning true keeps the query going.
class FixtureCollector : public b2QueryCallback {
public:
    explicit FixtureCollector(std::vector<b2Fixture*>& out) : m_out(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (!fixture->IsSensor()) m_out.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& m_out;
};

}  // namespace

uint64_t ParticleSystem::CellOf(const b2Vec2& p) const {
    float inv = 1 / (2 * m_radius);
    return CellKey(CellCoordinate(p.x, inv), CellCoordinate(p.y, inv));
}

// Visits the index of every particle whose cell overlaps the box. Cells are coarser than the box,
// so a particle somewhat outside it may be visited too and callers test the exact distance. It
// relies on m_proxies as UpdateContacts last sorted it, with m_radius and the positions unchanged
// since.
template <class Visit>
void ParticleSystem::ForEachInBox(const b2AABB& box, Visit visit) const {
    float inv = 1 / (2 * m_radius);
    int64_t x0 = CellCoordinate(box.lowerBound.x, inv), x1 = CellCoordinate(box.upperBound.x, inv);
    int64_t y0 = CellCoordinate(box.lowerBound.y, inv), y1 = CellCoordinate(box.upperBound.y, inv);
    // Rows that hold no particle cost one search each; the particles' own rows bound them.
    if (m_proxies.empty()) return;
    // The shift and subtraction undo CellKey's row packing, so a tall box is cut down to the rows
    // between the first and last particle.
    y0 = std::max(y0, int64_t(m_proxies.front().cell >> 32) - (int64_t(1) << 31));
    y1 = std::min(y1, int64_t(m_proxies.back().cell >> 32) - (int64_t(1) << 31));
    for (int64_t y = y0; y <= y1; ++y) {
        // Index -1 is below any real one, so the search lands on the first particle of the cell.
        auto it = std::lower_bound(m_proxies.begin(), m_proxies.end(), Proxy{CellKey(x0, y), -1});
        uint64_t end = CellKey(x1, y);
        for (; it != m_proxies.end() && it->cell <= end; ++it) visit(it->index);
    }
}

// Rebuilds the proxies and the particle pairs from the current positions. ForEachInBox reads the
// same proxies, so this must run before UpdateBodyContacts and SolveCollision.
void ParticleSystem::UpdateContacts() {
    int32_t count = Count();
    m_proxies.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) m_proxies[i] = {CellOf(m_position[i]), i};
    std::sort(m_proxies.begin(), m_proxies.end());
    m_contacts.clear();
    float diameter = 2 * m_radius, inv = 1 / diameter;
    auto consider = [&](int32_t a, int32_t b) {
        // Two wall particles never move, and particles of one rigid group get their velocities
        // from SolveRigid, so neither sort of pair needs a contact.
        if ((m_flags[a] & m_flags[b] & kWall)) return;
        ParticleGroup* group = m_groupOf[a];
        if (group && group == m_groupOf[b] && (group->Flags() & kRigidGroup)) return;
        b2Vec2 d = m_position[b] - m_position[a];
        float d2 = b2Dot(d, d);
        if (d2 >= diameter * diameter) return;
        float length = std::sqrt(d2);
        // Particles at one point part along x, the lower index to the left.
        b2Vec2 normal = length > 0 ? (1 / length) * d : b2Vec2(1, 0);
        // The weight falls from 1 at the same point towards 0 at one diameter: with a radius of
        // 0.5, a distance of 0.75 gives 0.25. The normal points from a to b.
        m_contacts.push_back({a, b, 1 - length * inv, normal});
    };
    // Each particle meets the rest of its cell, the cell to its right and the three below.
    for (size_t k = 0; k < m_proxies.size(); ++k) {
        uint64_t cell = m_proxies[k].cell;
        int32_t a = m_proxies[k].index;
        // Starting at k + 1 and looking only right and to the next row finds each pair once; the
        // left and previous-row neighbours have already met this particle from their side.
        for (size_t j = k + 1; j < m_proxies.size() && m_proxies[j].cell <= cell + 1; ++j)
            consider(a, m_proxies[j].index);
        uint64_t below = cell + (uint64_t(1) << 32);
        auto it = std::lower_bound(m_proxies.begin(), m_proxies.end(), Proxy{below - 1, -1});
        for (; it != m_proxies.end() && it->cell <= below + 1; ++it) consider(a, it->index);
    }
}

// The list serves both UpdateBodyContacts and SolveCollision, so the fixtures in it must live
// until the step ends.
void ParticleSystem::QueryFixtures(const b2AABB& box) {
    m_fixtures.clear();
    FixtureCollector collector(m_fixtures);
    m_world->QueryAABB(&collector, box);
}

void ParticleSystem::UpdateBodyContacts() {
    m_bodyContacts.clear();
    float diameter = 2 * m_radius, inv = 1 / diameter;
    for (b2Fixture* fixture : m_fixtures) {
        b2Body* body = fixture->GetBody();
        const b2Shape* shape = fixture->GetShape();
        for (int32_t child = 0; child < shape->GetChildCount(); ++child) {
            // The box is widened by a diameter because a particle that far from the surface still
            // counts as touching.
            b2AABB box = fixture->GetAABB(child);
            box.lowerBound -= b2Vec2(diameter, diameter);
            box.upperBound += b2Vec2(diameter, diameter);
            ForEachInBox(box, [&](int32_t i) {
                float distance;
                b2Vec2 normal;
                if (!ShapeDistance(shape, child, body->GetTransform(), m_position[i], &distance, &normal)) return;
                if (distance >= diameter) return;
                // A particle inside the shape has a negative distance, which would give a weight
                // above 1; the cap holds it at 1 while the depth keeps the true value for
                // SolvePushOut.
                m_bodyContacts.push_back({i, body, std::min(1.0f, 1 - distance * inv), distance, normal});
            });
        }
    }
}

}  // namespace HostParticles

namespace HostParticles {

// A particle whose move would cross a fixture stops just outside it; the body takes the momentum
// the particle loses.
void ParticleSystem::SolveCollision(float dt) {
    // Casts each particle's coming move as a ray. Step limits velocities just before, so no move
    // is longer than the diameter by which the boxes are widened.
    float invDt = 1 / dt, diameter = 2 * m_radius, mass = ParticleMass();
    for (b2Fixture* fixture : m_fixtures) {
        b2Body* body = fixture->GetBody();
        for (int32_t child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            b2AABB box = fixture->GetAABB(child);
            box.lowerBound -= b2Vec2(diameter, diameter);
            box.upperBound += b2Vec2(diameter, diameter);
            ForEachInBox(box, [&](int32_t i) {
                if (m_flags[i] & kWall) return;
                b2RayCastInput input{m_position[i], m_position[i] + dt * m_velocity[i], 1};
                b2RayCastOutput output;
                if (!fixture->RayCast(&output, input, child)) return;
                // The stop lies b2_linearSlop off the surface, so the next ray does not start on
                // it.
                b2Vec2 stop = (1 - output.fraction) * input.p1 + output.fraction * input.p2 + b2_linearSlop * output.normal;
                b2Vec2 velocity = invDt * (stop - m_position[i]);
                ApplyToBody(body, mass * (m_velocity[i] - velocity), stop);
                // The velocity now ends the move at the stop, and fixtures later in the list cast
                // this shortened move.
                m_velocity[i] = velocity;
            });
        }
    }
}

}  // namespace HostParticles
