// The world's particles as scripts see them: room units, script colours, group slots.
#include <cmath>

#include "Files/Buffer/Buffer.h"
#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_World.h"

namespace {

using HostParticles::Colour;

// A script colour (red + green × 256 + blue × 65536) with the low byte of round(alpha × 255).
Colour ParticleColour(int32_t colour, double alpha) {
    double a = std::nearbyint(alpha * 255.0);
    // The range test keeps the integer conversion defined and turns NaN and huge values into 0.
    // Values above 1 wrap instead of being limited: alpha 2 gives 510, whose low byte is 254.
    uint8_t alphaByte = std::fabs(a) < 9.0e18 ? uint8_t(int64_t(a)) : 0;
    auto c = uint32_t(colour);
    return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), alphaByte};
}

}  // namespace

// Position and velocity come in room units and are multiplied by the scale to get metres; the
// category is kept as the particle's user data.
int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float xv, float yv, int32_t colour,
                                      double alpha, int32_t category) {
    HostParticles::ParticleDef def;
    def.flags = flags;
    def.position = b2Vec2(x * scale, y * scale);
    def.velocity = b2Vec2(xv * scale, yv * scale);
    def.colour = ParticleColour(colour, alpha);
    def.userData = category;
    return m_particles.CreateParticle(def);
}

void CPhysicsWorld::DeleteParticle(int32_t index) { m_particles.DestroyParticle(index); }

int32_t CPhysicsWorld::DeleteParticlesInCircle(float x, float y, float radius) {
    b2CircleShape circle;
    circle.m_radius = radius * scale;
    // The circle is centred on its own origin, so the transform alone places it.
    return m_particles.DestroyParticlesInShape(circle, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

int32_t CPhysicsWorld::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight) {
    b2PolygonShape box;
    // SetAsBox takes half sizes, and fabs lets a script pass them negative. A half width of -20 at
    // scale 0.1 gives a box 4 metres wide.
    box.SetAsBox(std::fabs(halfWidth * scale), std::fabs(halfHeight * scale));
    return m_particles.DestroyParticlesInShape(box, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

int32_t CPhysicsWorld::DeleteParticlesInPolygon(const b2Vec2* points, int32_t count) {
    // The library's polygons have a fixed vertex limit, so points past it are dropped and the rest
    // form the shape.
    if (count > b2_maxPolygonVertices) count = b2_maxPolygonVertices;
    b2Vec2 scaled[b2_maxPolygonVertices];
    for (int32_t i = 0; i < count; ++i) scaled[i] = scale * points[i];
    // Checked after scaling, since those are the points the library would assert on.
    if (!Physics_CheckPolygon(scaled, count)) return 0;
    b2PolygonShape polygon;
    polygon.Set(scaled, count);
    b2Transform identity;
    // The points are already room positions, so the shape needs no placing.
    identity.SetIdentity();
    return m_particles.DestroyParticlesInShape(polygon, identity);
}

void CPhysicsWorld::SetParticleFlags(int32_t index, uint32_t flags) {
    if (index >= 0 && index < m_particles.Count()) m_particles.SetFlags(index, flags);
}

// Category 0 stands for all particles.
void CPhysicsWorld::SetCategoryFlags(int32_t category, uint32_t flags) {
    for (int32_t i = 0; i < m_particles.Count(); ++i)
        if (category == 0 || m_particles.UserData(i) == category) m_particles.SetFlags(i, flags);
}

// Gives null both for a slot out of range and for an empty one, so callers need a single test.
HostParticles::ParticleGroup* CPhysicsWorld::GroupInSlot(int32_t slot) const {
    return slot >= 0 && slot < int32_t(m_groupSlots.size()) ? m_groupSlots[size_t(slot)] : nullptr;
}

void CPhysicsWorld::SetGroupFlags(int32_t slot, uint32_t flags) {
    if (HostParticles::ParticleGroup* group = GroupInSlot(slot)) m_particles.SetGroupFlags(group, flags);
}

uint32_t CPhysicsWorld::GetGroupFlags(int32_t slot) const {
    const HostParticles::ParticleGroup* group = GroupInSlot(slot);
    return group ? group->Flags() : 0;
}

// Only stores the settings. The group is made in EndParticleGroup, after a shape has been chosen
// and, for a polygon, its points added.
void CPhysicsWorld::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float xv,
                                       float yv, float angularVelocity, int32_t colour, double alpha, float strength,
                                       int32_t category) {
    m_groupDef.flags = flags;
    m_groupDef.groupFlags = groupFlags;
    m_groupDef.position = b2Vec2(x * scale, y * scale);
    // The angle changes sign to match the library's sense, so 90 degrees becomes about -1.57
    // radians.
    m_groupDef.angle = -angle * kPhysicsPi / 180.0f;
    m_groupDef.linearVelocity = b2Vec2(xv * scale, yv * scale);
    m_groupDef.angularVelocity = angularVelocity * kPhysicsPi / 180.0f;
    m_groupDef.colour = ParticleColour(colour, alpha);
    m_groupDef.strength = strength;
    m_groupDef.destroyAutomatically = true;
    m_groupDef.userData = category;
}

void CPhysicsWorld::SetParticleGroupCircle(float radius) {
    m_groupCircle.m_p.SetZero();
    m_groupCircle.m_radius = std::fabs(radius * scale);
    m_groupShape = kGroupCircle;
}

void CPhysicsWorld::SetParticleGroupBox(float halfWidth, float halfHeight) {
    // A half extent of 0 counts as 1.
    float w = halfWidth == 0 ? 1 : halfWidth, h = halfHeight == 0 ? 1 : halfHeight;
    // A half width of 0 at scale 0.1 therefore gives 0.1 metres, and negative sizes count as
    // positive.
    m_groupBox.SetAsBox(std::fabs(scale * w), std::fabs(scale * h));
    m_groupShape = kGroupBox;
}

void CPhysicsWorld::SetParticleGroupPolygon() {
    // Starts an empty outline, so points of an earlier polygon do not carry over.
    m_groupPointCount = 0;
    m_groupShape = kGroupPolygon;
}

void CPhysicsWorld::AddParticleGroupPoint(float x, float y) {
    // Points are ignored without a message when another shape is chosen or the outline is full.
    if (m_groupShape != kGroupPolygon || m_groupPointCount >= b2_maxPolygonVertices) return;
    m_groupPoints[m_groupPointCount++] = b2Vec2(x * scale, y * scale);
}

// Makes the group from the stored settings and returns its slot, or -1 if there is no usable shape
// or no group was made.
int32_t CPhysicsWorld::EndParticleGroup() {
    // Declared outside the switch because the definition points at it until CreateGroup returns.
    b2PolygonShape polygon;
    switch (m_groupShape) {
        case kGroupNoShape: return -1;
        case kGroupCircle: m_groupDef.shape = &m_groupCircle; break;
        case kGroupBox: m_groupDef.shape = &m_groupBox; break;
        case kGroupPolygon:
            if (m_groupPointCount < 3 || !Physics_CheckPolygon(m_groupPoints, m_groupPointCount)) return -1;
            polygon.Set(m_groupPoints, m_groupPointCount);
            m_groupDef.shape = &polygon;
            break;
    }
    HostParticles::ParticleGroup* group = m_particles.CreateGroup(m_groupDef);
    // The shape may be the local polygon, so the pointer must not outlive this call.
    m_groupDef.shape = nullptr;
    if (!group) return -1;
    // The first empty slot is taken, so the number of a destroyed group can come back for a new
    // one.
    size_t slot = 0;
    while (slot < m_groupSlots.size() && m_groupSlots[slot]) ++slot;
    // Grows by about half, from 0 to 1, 3, 6 and then 10 slots. The + 3 makes the size rise even
    // from 0, so the slot index is valid afterwards.
    if (slot == m_groupSlots.size()) m_groupSlots.resize((m_groupSlots.size() * 3 + 3) / 2, nullptr);
    m_groupSlots[slot] = group;
    return int32_t(slot);
}

// Empties the slot so that scripts cannot reach the dead group and the number can be given out
// again.
void CPhysicsWorld::GroupDestroyed(HostParticles::ParticleGroup* group) {
    for (HostParticles::ParticleGroup*& slot : m_groupSlots)
        if (slot == group) slot = nullptr;
}

void CPhysicsWorld::JoinParticleGroups(int32_t to, int32_t from) {
    HostParticles::ParticleGroup *a = GroupInSlot(to), *b = GroupInSlot(from);
    // Joining a group to itself is ignored, as is an empty or unknown slot.
    if (a && b && a != b) m_particles.JoinGroups(a, b);
}

void CPhysicsWorld::DeleteParticleGroup(int32_t slot) {
    HostParticles::ParticleGroup* group = GroupInSlot(slot);
    if (!group) return;
    m_particles.DestroyGroupParticles(group);
    m_groupSlots[size_t(slot)] = nullptr;
}

bool CPhysicsWorld::ParticleGroupRange(int32_t slot, int32_t* first, int32_t* last) const {
    const HostParticles::ParticleGroup* group = GroupInSlot(slot);
    // The outputs are left untouched when there is no group.
    if (!group) return false;
    *first = group->First();
    *last = group->Last();
    return true;
}

double CPhysicsWorld::GetParticleGroupValue(int32_t slot, EParticleGroupValue which) const {
    const HostParticles::ParticleGroup* group = GroupInSlot(slot);
    if (!group) return 0;
    const b2Transform& placed = group->Transform();
    HostParticles::GroupMotion motion;
    // The first switch answers what the group holds itself; Motion is worked out only for the
    // remaining values, which the second switch picks from.
    switch (which) {
        case EParticleGroupValue::Count: return group->Count();
        case EParticleGroupValue::X: return placed.p.x / scale;
        case EParticleGroupValue::Y: return placed.p.y / scale;
        // The rotation is held as sine and cosine, so the angle reads between -180 and 180: a turn
        // of 270 degrees comes back as -90.
        case EParticleGroupValue::Angle: return placed.q.GetAngle() * 180.0f / kPhysicsPi;
        default: motion = m_particles.Motion(group); break;
    }
    switch (which) {
        // Mass and inertia are returned in the library's units, while lengths and speeds are
        // converted to room units.
        case EParticleGroupValue::Mass: return motion.mass;
        case EParticleGroupValue::Inertia: return motion.inertia;
        case EParticleGroupValue::CentreX: return motion.centre.x / scale;
        case EParticleGroupValue::CentreY: return motion.centre.y / scale;
        case EParticleGroupValue::VelX: return motion.linearVelocity.x / scale;
        case EParticleGroupValue::VelY: return motion.linearVelocity.y / scale;
        case EParticleGroupValue::AngVel: return motion.angularVelocity * 180.0f / kPhysicsPi;
        default: return 0;
    }
}

void CPhysicsWorld::WriteParticleData(IBuffer* buffer, uint32_t fields, int32_t first, int32_t last) {
    int32_t count = m_particles.Count();
    // The last index is exclusive and may equal the count. With 5 particles, 0 to 5 writes them
    // all, 2 to 2 writes none, and a start of 5 is refused.
    if (first < 0 || first >= count || last < first || last > count) return;
    int32_t position = buffer->Position();
    // Each value passes through a double, which holds 32-bit integers exactly, so flags and
    // colours lose no bits.
    auto write = [buffer](int32_t type, double value) {
        ScriptValue v{};
        ScriptValue_SetReal(v, value);
        buffer->Write(type, v);
    };
    // The order within a record is fixed: flags, position, velocity, colour, category. With all of
    // them chosen a particle takes 28 bytes of data.
    for (int32_t i = first; i < last; ++i) {
        if (fields & kParticleFlags) write(BUFFER_U32, m_particles.Flags(i));
        if (fields & kParticlePosition) {
            write(BUFFER_F32, m_particles.Position(i).x / scale);
            write(BUFFER_F32, m_particles.Position(i).y / scale);
        }
        if (fields & kParticleVelocity) {
            write(BUFFER_F32, m_particles.Velocity(i).x / scale);
            write(BUFFER_F32, m_particles.Velocity(i).y / scale);
        }
        if (fields & kParticleColour) {
            const Colour& c = m_particles.ParticleColour(i);
            // Alpha is in the top byte, then red, green and blue, unlike the colours scripts pass
            // in, which have red lowest.
            write(BUFFER_U32, double(uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b));
        }
        if (fields & kParticleCategory) write(BUFFER_S32, m_particles.UserData(i));
    }
    // Returns to where writing began, so the data can be read or handed on from there without a
    // seek.
    buffer->Seek(0, position);
}
