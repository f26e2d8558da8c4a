/*
 * Builds fixture templates and keeps them in a hash table under increasing ids. Setting a shape
 * first clears the old one with its points; for polygons and chains AddPoint then collects
 * vertices, which Finalise must hand to the library shape before a binding. Circles, boxes and
 * edges are complete as soon as they are set. The template owns both the shape and the point
 * array, and ClearShape releases them.
 */
#include "Files/Physics/Physics_Fixture.h"

#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/Physics_Check.h"
#include "Platform/Hash.h"
#include "Platform/MemoryManager.h"

namespace {

Hash<CPhysicsFixture>* g_table;  // made on first use, released by DeleteAll

Hash<CPhysicsFixture>& Table() {
    if (!g_table) g_table = new Hash<CPhysicsFixture>(1024);
    return *g_table;
}
// DeleteAll doesn't reset this, so templates made later don't take up old ids.
int32_t g_lastId;

// The most vertices a polygon accepts, and also the starting room for a chain.
constexpr int32_t kPolygonPoints = 8;

}  // namespace

CPhysicsFixture::CPhysicsFixture() {
    definition.friction = 0.2f;
    definition.restitution = 0;
    definition.density = 0;
    definition.isSensor = false;
    definition.filter.categoryBits = 1;
    definition.filter.maskBits = 65535;
    definition.filter.groupIndex = 0;
}

CPhysicsFixture::~CPhysicsFixture() { ClearShape(); }

CPhysicsFixture* CPhysicsFixture::Create() {
    auto* fixture = new CPhysicsFixture();
    fixture->id = ++g_lastId;
    Table().Insert(uint32_t(fixture->id), fixture);
    return fixture;
}

// Going through Table() makes a lookup before the first Create find an empty table instead of a
// null pointer.
CPhysicsFixture* CPhysicsFixture::Find(int32_t id) { return Table().Find(uint32_t(id)); }

bool CPhysicsFixture::Delete(int32_t id) { return Table().Delete(uint32_t(id), DisposeMode::DeleteObject); }

void CPhysicsFixture::DeleteAll() {
    if (g_table) g_table->Clear(DisposeMode::DeleteObject);
    delete g_table;
    g_table = nullptr;
}

void CPhysicsFixture::ClearShape() {
    delete m_shape;
    m_shape = nullptr;
    MemoryManager::Free(m_points);
    m_points = nullptr;
    m_pointCount = m_pointCapacity = 0;
}

// The capacity must be at least m_pointCount, because all current points are copied. The first
// reservation has none to copy.
void CPhysicsFixture::ReservePoints(int32_t capacity) {
    auto* grown = static_cast<b2Vec2*>(MEM_ALLOC(sizeof(b2Vec2) * size_t(capacity), true));
    if (m_pointCount) std::memcpy(static_cast<void*>(grown), m_points, sizeof(b2Vec2) * size_t(m_pointCount));
    MemoryManager::Free(m_points);
    m_points = grown;
    m_pointCapacity = capacity;
}

void CPhysicsFixture::SetCircleShape(float radius) {
    ClearShape();
    if (!Physics_CheckPositive(L"The circle radius must be above 0:", radius)) return;
    auto* circle = new b2CircleShape();
    circle->m_radius = radius;
    m_shape = circle;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
    ClearShape();
    if (!Physics_CheckPositive(L"The box size must be above 0:", halfWidth) ||
        !Physics_CheckPositive(L"The box size must be above 0:", halfHeight))
        return;
    auto* box = new b2PolygonShape();
    // SetAsBox takes half sizes: 2 and 1 give a box 4 wide and 2 high around the origin. No points
    // are reserved, which is how later steps know a box from a polygon under construction.
    box->SetAsBox(halfWidth, halfHeight);
    m_shape = box;
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
    ClearShape();
    if (!Physics_CheckFinite(L"The edge must have finite ends:", x1, y1) ||
        !Physics_CheckFinite(L"The edge must have finite ends:", x2, y2))
        return;
    auto* edge = new b2EdgeShape();
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    m_shape = edge;
    ReservePoints(2);
    m_points[0] = b2Vec2(x1, y1);
    m_points[1] = b2Vec2(x2, y2);
    m_pointCount = 2;
}

void CPhysicsFixture::SetPolygonShape() {
    ClearShape();
    m_shape = new b2PolygonShape();
    ReservePoints(kPolygonPoints);
}

void CPhysicsFixture::SetChainShape(bool closed) {
    ClearShape();
    m_shape = new b2ChainShape();
    loop = closed;
    ReservePoints(kPolygonPoints);
}

bool CPhysicsFixture::AddPoint(float x, float y) {
    if (!m_shape) return false;
    // A box is a polygon to the library too; its missing point array makes it refuse vertices
    // here.
    if (m_shape->GetType() == b2Shape::e_polygon && m_points) {
        if (m_pointCount >= kPolygonPoints) return false;
        m_points[m_pointCount++] = b2Vec2(x, y);
        // The vertex is already stored when the check runs, so a false result doesn't take it
        // back.
        return CheckPolygon();
    }
    if (m_shape->GetType() == b2Shape::e_chain) {
        // The capacity goes 8, 12, 18, 27. Starting at 8 ensures that the integer division still
        // yields growth.
        if (m_pointCount == m_pointCapacity) ReservePoints(m_pointCount * 3 / 2);
        m_points[m_pointCount++] = b2Vec2(x, y);
        return true;
    }
    return false;
}

bool CPhysicsFixture::CheckPolygon() {
    int32_t n = m_pointCount;
    if (n < 3) return true;
    for (int32_t i = 0; i < n; ++i) {
        b2Vec2 a = m_points[i], b = m_points[(i + 1) % n];
        for (int32_t k = 0; k < n; ++k) {
            if (k == i || k == (i + 1) % n) continue;
            b2Vec2 p = m_points[k];
            // For the edge (0, 0) to (1, 0), the point (1, 1) gives 1 and passes, while (1, -1)
            // gives -1 and fails. A point in line with the edge gives 0 and is refused, and the
            // negated test also refuses NaN.
            if (!((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y) > 0)) {
                Physics_ReportError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
                return false;
            }
        }
    }
    return true;
}

bool CPhysicsFixture::Finalise(const CInstance* instance) {
    // Circles and boxes hold no points and have nothing to transfer; a template without a shape
    // also returns true here.
    if (!m_points || !m_shape) return true;
    if (m_shape->GetType() == b2Shape::e_polygon) {
        if (m_pointCount <= 2) {
            const char* name = instance ? Object_GetName(instance->i_objindex) : nullptr;
            Code_RuntimeError("Too few vertices in polygon shape fixture for %s", name ? name : "");
            return false;
        }
        // Checking before Set means that refused points leave the library shape as it was.
        if (!Physics_CheckPolygon(m_points, m_pointCount)) return false;
        static_cast<b2PolygonShape*>(m_shape)->Set(m_points, m_pointCount);
    } else if (m_shape->GetType() == b2Shape::e_chain) {
        if (!Physics_CheckChain(m_points, m_pointCount, loop)) return false;
        // A chain is built once per shape: each binding builds a new one from the points.
        auto* chain = new b2ChainShape();
        // CreateLoop joins the last point to the first itself. CreateChain also wants a neighbour
        // beyond each end, and the end points themselves are passed for that.
        if (loop)
            chain->CreateLoop(m_points, m_pointCount);
        else
            chain->CreateChain(m_points, m_pointCount, m_points[0], m_points[m_pointCount - 1]);
        // The old shape goes only once its replacement is built. A pointer taken from Shape()
        // before this call dangles afterwards.
        delete m_shape;
        m_shape = chain;
    }
    return true;
}
