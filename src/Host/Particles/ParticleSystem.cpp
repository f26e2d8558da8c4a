// Particle and group creation, destruction and the index bookkeeping: zombies removed in order,
// groups kept contiguous when joined.
#include "Host/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace HostParticles {

namespace {

// Grid spacing of group particles, in particle diameters.
constexpr float kStride = 0.75f;
// Springs and triangles of a group join particles up to this many grid steps apart (the lattice
// diagonals included).
constexpr float kPairReach = 1.5f;
// The most grid points one group's shape is sampled at.
constexpr double kMaxGridPoints = 1 << 22;

// Brings the element at mid to start and keeps the order within both halves.
template <class T>
void RotateBuffer(std::vector<T>& v, int32_t start, int32_t mid, int32_t end) {
    std::rotate(v.begin() + start, v.begin() + mid, v.begin() + end);
}

}  // namespace

ParticleSystem::ParticleSystem(b2World* world) : m_world(world) {}

// The groups are owned here and freed without a call to the listener; the world is only borrowed.
ParticleSystem::~ParticleSystem() {
    for (ParticleGroup* group : m_groups) delete group;
}

// Each particle stands for one square of the group lattice, so a filled shape weighs about its
// area times the density. A radius of 1 gives a stride of 1.5 and a mass of 2.25 times the
// density.
float ParticleSystem::ParticleMass() const {
    float stride = kStride * 2 * m_radius;
    return m_density * stride * stride;
}

// Adds one entry to each per-particle buffer, which must stay equally long, and returns its index,
// or -1 when full. A maximum of 0 means no limit. The index holds only until RemoveZombies or
// Rotate moves particles.
int32_t ParticleSystem::CreateParticle(const ParticleDef& def) {
    if (m_maxCount > 0 && Count() >= m_maxCount) return -1;
    m_flags.push_back(def.flags);
    m_position.push_back(def.position);
    m_velocity.push_back(def.velocity);
    m_colour.push_back(def.colour);
    m_userData.push_back(def.userData);
    m_groupOf.push_back(nullptr);
    return Count() - 1;
}

// Only marks the particle; RemoveZombies takes it out at the start of the next step, so indices
// stay put until then. An index out of range is ignored.
void ParticleSystem::DestroyParticle(int32_t i) {
    if (i >= 0 && i < Count()) m_flags[i] |= kZombie;
}

int32_t ParticleSystem::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& transform) {
    int32_t destroyed = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        // Particles already marked are passed over, so the result counts only new ones.
        if ((m_flags[i] & kZombie) || !shape.TestPoint(transform, m_position[i])) continue;
        m_flags[i] |= kZombie;
        ++destroyed;
    }
    return destroyed;
}

// Samples the shape on a lattice in its own space and places the points that fall inside. The new
// particles go at the end of the buffers, which makes the group one contiguous range. Null comes
// back when there is no shape or no particle was made.
ParticleGroup* ParticleSystem::CreateGroup(const GroupDef& def) {
    if (!def.shape) return nullptr;
    b2Transform identity;
    identity.SetIdentity();
    b2Transform placed(def.position, b2Rot(def.angle));
    float stride = kStride * 2 * m_radius;
    int32_t first = Count();
    // Grid points from the multiple of the stride at or below the shape's lower corner.
    auto fill = [&](const b2AABB& box) {
        float x0 = std::floor(box.lowerBound.x / stride) * stride, y0 = std::floor(box.lowerBound.y / stride) * stride;
        // With a stride of 1.5 and a box from 2 to 5, x0 is 1.5 and there are three columns, at
        // 1.5, 3 and 4.5.
        double columns = std::ceil((double(box.upperBound.x) - x0) / stride);
        double rows = std::ceil((double(box.upperBound.y) - y0) / stride);
        // Written as a negated test so that a product that is not a number is refused too.
        if (!(columns * rows <= kMaxGridPoints)) return false;
        for (int32_t row = 0; row < int32_t(rows); ++row) {
            for (int32_t column = 0; column < int32_t(columns); ++column) {
                b2Vec2 local(x0 + float(column) * stride, y0 + float(row) * stride);
                if (!def.shape->TestPoint(identity, local)) continue;
                ParticleDef particle;
                particle.flags = def.flags;
                particle.position = b2Mul(placed, local);
                // The velocity is that of a rigid body turning about the group's position.
                particle.velocity = def.linearVelocity + b2Cross(def.angularVelocity, particle.position - def.position);
                particle.colour = def.colour;
                particle.userData = def.userData;
                // When the system is full the sampling stops, and the particles made so far still
                // become a group.
                if (CreateParticle(particle) < 0) return false;
            }
        }
        return true;
    };
    for (int32_t child = 0; child < def.shape->GetChildCount(); ++child) {
        b2AABB box;
        def.shape->ComputeAABB(&box, identity, child);
        if (!fill(box)) break;
    }
    if (Count() == first) return nullptr;
    auto* group = new ParticleGroup;
    group->m_first = first;
    group->m_last = Count();
    group->m_groupFlags = def.groupFlags;
    group->m_strength = def.strength;
    group->m_destroyAutomatically = def.destroyAutomatically;
    group->m_transform = placed;
    for (int32_t i = first; i < Count(); ++i) m_groupOf[i] = group;
    m_groups.push_back(group);
    AddPairsAndTriads(first, first, Count(), def.strength);
    return group;
}

// Links the close particles of [first, last) with springs and elastic triangles. With split equal
// to first everything is linked; otherwise only links that cross split are added, because each
// side got its own when it was made. The distances at this moment become the rest shape. Every
// pair in the range is compared, so the cost grows with the square of its size.
void ParticleSystem::AddPairsAndTriads(int32_t first, int32_t split, int32_t last, float strength) {
    uint32_t flags = 0;
    for (int32_t i = first; i < last; ++i) flags |= m_flags[i];
    if (!(flags & (kSpring | kElastic))) return;
    // One and a half steps takes in the lattice diagonal, about 1.41 steps, but not the next
    // particle but one at 2.
    float reach = kPairReach * kStride * 2 * m_radius;
    auto near = [&](int32_t a, int32_t b) { return b2DistanceSquared(m_position[a], m_position[b]) < reach * reach; };
    auto across = [&](int32_t a, int32_t b) { return split == first || ((a < split) != (b < split)); };
    // Neighbour lists of the range, made once for the triangles.
    std::vector<std::vector<int32_t>> neighbours(size_t(last - first));
    for (int32_t a = first; a < last; ++a)
        for (int32_t b = a + 1; b < last; ++b)
            if (near(a, b)) neighbours[size_t(a - first)].push_back(b);
    for (int32_t a = first; a < last; ++a) {
        const std::vector<int32_t>& na = neighbours[size_t(a - first)];
        for (int32_t b : na) {
            if ((m_flags[a] | m_flags[b]) & kSpring && across(a, b))
                m_pairs.push_back({a, b, b2Distance(m_position[a], m_position[b]), strength});
            if (!((m_flags[a] | m_flags[b]) & kElastic)) continue;
            // Lists hold only higher indices, so a < b < c and each triangle turns up once; c must
            // also be near a.
            for (int32_t c : neighbours[size_t(b - first)]) {
                if (std::find(na.begin(), na.end(), c) == na.end()) continue;
                if (split != first && (a < split) == (b < split) && (b < split) == (c < split)) continue;
                b2Vec2 middle = (1.0f / 3) * (m_position[a] + m_position[b] + m_position[c]);
                // Corners are stored relative to their centre, which lets SolveElastic fit a
                // rotation without regard to where the triangle has moved.
                m_triads.push_back({a, b, c, m_position[a] - middle, m_position[b] - middle, m_position[c] - middle,
                                    strength});
            }
        }
    }
}

// Merges b into a, which keeps its own strength and takes on b's flags as well; b is deleted and
// its pointer is dead afterwards. With 10 particles, a at [0, 3) and b at [5, 7), b moves to [8,
// 10), then a to [5, 8), and the joined group is [5, 10) with its split at 8.
void ParticleSystem::JoinGroups(ParticleGroup* a, ParticleGroup* b) {
    if (a == b) return;
    // b to the end, then a just before it.
    Rotate(b->m_first, b->m_last, Count());
    Rotate(a->m_first, a->m_last, b->m_first);
    int32_t split = a->m_last;
    a->m_last = b->m_last;
    a->m_groupFlags |= b->m_groupFlags;
    // Done before b is deleted, so that no particle still points to it.
    for (int32_t i = a->m_first; i < a->m_last; ++i) m_groupOf[i] = a;
    AddPairsAndTriads(a->m_first, split, a->m_last, a->m_strength);
    DeleteGroup(b);
}

void ParticleSystem::DestroyGroupParticles(ParticleGroup* group) {
    for (int32_t i = group->m_first; i < group->m_last; ++i) m_flags[i] |= kZombie;
}

// The group must be in m_groups. The listener is told after the group has left the list but while
// the pointer is still valid. Particles are not touched here: callers make sure none refers to the
// group any more.
void ParticleSystem::DeleteGroup(ParticleGroup* group) {
    m_groups.erase(std::find(m_groups.begin(), m_groups.end(), group));
    if (m_listener) m_listener->GroupDestroyed(group);
    delete group;
}

// Moves [mid, end) in front of [start, mid) in every buffer and renames the indices held
// elsewhere.
void ParticleSystem::Rotate(int32_t start, int32_t mid, int32_t end) {
    // The bounds must fall between groups, or a group would be torn apart. Contacts and proxies
    // hold indices too, but the next step rebuilds them.
    if (start == mid || mid == end) return;
    RotateBuffer(m_flags, start, mid, end);
    RotateBuffer(m_position, start, mid, end);
    RotateBuffer(m_velocity, start, mid, end);
    RotateBuffer(m_colour, start, mid, end);
    RotateBuffer(m_userData, start, mid, end);
    RotateBuffer(m_groupOf, start, mid, end);
    auto map = [&](int32_t i) {
        if (i < start || i >= end) return i;
        // With start 0, mid 3 and end 8, index 1 becomes 6 and index 4 becomes 1.
        return i < mid ? i + (end - mid) : i - (mid - start);
    };
    for (Pair& p : m_pairs) p.a = map(p.a), p.b = map(p.b);
    for (Triad& t : m_triads) t.a = map(t.a), t.b = map(t.b), t.c = map(t.c);
    for (ParticleGroup* g : m_groups) {
        int32_t count = g->Count();
        g->m_first = map(g->m_first);
        // The end is one past the last particle and cannot be mapped itself: in that example group
        // [0, 3) moves to [5, 8), while its old end 3 would map to 0.
        g->m_last = g->m_first + count;
    }
}

// Closes the gaps left by marked particles in one pass, keeping the survivors in order so that
// groups stay contiguous.
void ParticleSystem::RemoveZombies() {
    int32_t count = Count();
    bool any = false;
    for (int32_t i = 0; i < count && !any; ++i) any = (m_flags[i] & kZombie) != 0;
    if (!any) return;
    // shift[i]: zombies before i; survivors move down by that much.
    m_shift.resize(size_t(count) + 1);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        // For live, zombie, live, zombie the shifts are 0, 0, 1, 1, with a final 2.
        m_shift[i] = i - kept;
        if (m_flags[i] & kZombie) continue;
        if (kept != i) {
            m_flags[kept] = m_flags[i];
            m_position[kept] = m_position[i];
            m_velocity[kept] = m_velocity[i];
            m_colour[kept] = m_colour[i];
            m_userData[kept] = m_userData[i];
            m_groupOf[kept] = m_groupOf[i];
        }
        ++kept;
    }
    // The extra entry answers for the last particle and for a group that ends at the end of the
    // buffers.
    m_shift[count] = count - kept;
    // A particle is gone when the count of zombies grows past it.
    auto gone = [&](int32_t i) { return m_shift[i + 1] != m_shift[i]; };
    // Links that lost a particle go first, while their indices are still the old ones that m_shift
    // is made for.
    std::erase_if(m_pairs, [&](const Pair& p) { return gone(p.a) || gone(p.b); });
    std::erase_if(m_triads, [&](const Triad& t) { return gone(t.a) || gone(t.b) || gone(t.c); });
    for (Pair& p : m_pairs) p.a -= m_shift[p.a], p.b -= m_shift[p.b];
    for (Triad& t : m_triads) t.a -= m_shift[t.a], t.b -= m_shift[t.b], t.c -= m_shift[t.c];
    for (ParticleGroup* g : m_groups) {
        g->m_first -= m_shift[g->m_first];
        // A group whose particles are all gone ends with its first and last equal.
        g->m_last -= m_shift[g->m_last];
    }
    m_flags.resize(size_t(kept));
    m_position.resize(size_t(kept));
    m_velocity.resize(size_t(kept));
    m_colour.resize(size_t(kept));
    m_userData.resize(size_t(kept));
    m_groupOf.resize(size_t(kept));
    // Runs backwards because DeleteGroup erases from the list being walked.
    for (size_t g = m_groups.size(); g-- > 0;)
        if (m_groups[g]->Count() == 0 && m_groups[g]->m_destroyAutomatically) DeleteGroup(m_groups[g]);
}

// Finds the motion of one rigid body with the same momentum and angular momentum as the group's
// particles. The second pass needs the finished centre and mean velocity. Two particles of mass 1
// at x -1 and 1, moving at -1 and 1 along y, have inertia 2 and angular momentum 2, so they turn
// at 1 radian per second.
GroupMotion ParticleSystem::Motion(const ParticleGroup* group) const {
    GroupMotion motion;
    float m = ParticleMass();
    for (int32_t i = group->m_first; i < group->m_last; ++i) {
        motion.mass += m;
        motion.centre += m * m_position[i];
        motion.linearVelocity += m * m_velocity[i];
    }
    if (motion.mass > 0) {
        motion.centre *= 1 / motion.mass;
        motion.linearVelocity *= 1 / motion.mass;
    }
    float angular = 0;
    for (int32_t i = group->m_first; i < group->m_last; ++i) {
        b2Vec2 p = m_position[i] - motion.centre, v = m_velocity[i] - motion.linearVelocity;
        motion.inertia += m * b2Dot(p, p);
        angular += m * b2Cross(p, v);
    }
    // A single particle, or several at one point, has no inertia, and the division is skipped.
    if (motion.inertia > 0) motion.angularVelocity = angular / motion.inertia;
    return motion;
}

}  // namespace HostParticles
