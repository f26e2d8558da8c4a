#pragma once
// A fixture template: a shape (in metres) with material and filter settings that scripts build
// once, by id, and bind to any number of instances' bodies.
#include <cstdint>

#include <box2d/box2d.h>

class CInstance;

class CPhysicsFixture {
public:
    ~CPhysicsFixture();
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    // A new template with the next id (the first is 1), entered in the table.
    static CPhysicsFixture* Create();
    static CPhysicsFixture* Find(int32_t id);
    // Removes and destroys the template; bodies keep the fixtures made from it.
    static bool Delete(int32_t id);
    // Every template left (program exit).
    static void DeleteAll();

    // Each replaces the shape and empties the point list; a refused size leaves no shape.
    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    void SetChainShape(bool closed);
    // Appends a vertex to a polygon (at most 8, then the polygon check) or a chain.
    bool AddPoint(float x, float y);
    // Every edge must have every other point on its clockwise side (the room's y axis points down).
    bool CheckPolygon();
    // Gives the library shape its points before a binding; false when the binding must not go on.
    bool Finalise(const CInstance* instance);

    b2Shape* Shape() const { return m_shape; }
    int32_t PointCount() const { return m_pointCount; }
    int32_t PointCapacity() const { return m_pointCapacity; }
    const b2Vec2* Points() const { return m_points; }

    float linear_damping = 0;
    float angular_damping = 0;
    uint8_t awake = 1;
    uint8_t kinematic = 0;
    uint8_t loop = 0;
    int32_t id = 0;
    b2FixtureDef definition;  // shape set by Finalise
    // The 32-bit collision category and mask of the next binding.
    uint32_t category = 1;
    uint32_t mask = 65535;

private:
    CPhysicsFixture();
    void ClearShape();
    void ReservePoints(int32_t capacity);

    b2Shape* m_shape = nullptr;
    int32_t m_pointCount = 0;
    int32_t m_pointCapacity = 0;
    b2Vec2* m_points = nullptr;
};
