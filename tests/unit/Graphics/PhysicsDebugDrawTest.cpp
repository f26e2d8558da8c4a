#include "Files/Physics/Physics_World.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

class PhysicsDebugDraw : public GraphicsEngineTest {
protected:
    // A body of one box (half sizes in metres) at a position in metres.
    static b2Body* BoxBody(CPhysicsWorld& world, b2BodyType type, b2Vec2 position, float halfWidth, float halfHeight) {
        b2BodyDef body;
        body.type = type;
        body.position = position;
        b2Body* made = world.World()->CreateBody(&body);
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        made->CreateFixture(&box, 1);
        return made;
    }
};

TEST_F(PhysicsDebugDraw, AStaticBoxFillsInTheStaticColourAndUnusedFlagsDrawNothing) {
    // Scale 0.1: a static box of 4 m × 2 m centred at (8 m, 6 m) covers (60, 50) to (100, 70).
    CPhysicsWorld world(0.1f, 30);
    BoxBody(world, b2_staticBody, b2Vec2(8, 6), 2, 1);
    world.DrawDebug(16 | 32);
    std::vector<uint32_t> nothing = Screen();
    EXPECT_EQ(At(nothing, 80, 60), 0u);
    world.DrawDebug(1);
    std::vector<uint32_t> shapes = Screen();
    // The library's static colour (0.5, 0.9, 0.5) becomes 128, 230, 128.
    EXPECT_EQ(At(shapes, 80, 60), 0x80E680u);
    EXPECT_EQ(At(shapes, 62, 52), 0x80E680u);
    EXPECT_EQ(At(shapes, 40, 60), 0u);
    EXPECT_EQ(At(shapes, 80, 75), 0u);
}

TEST_F(PhysicsDebugDraw, ACentreOfMassIsARedAndABlueLineOfPointFourMetres) {
    // At scale 0.1 the lines from the centre (30, 30) are 4 units long: red along x, blue along y.
    CPhysicsWorld world(0.1f, 30);
    BoxBody(world, b2_dynamicBody, b2Vec2(3, 3), 0.1f, 0.1f);
    world.DrawDebug(4);
    std::vector<uint32_t> pixels = Screen();
    // Lines land on the pixel at or after their coordinate (the line rasteriser's half pixel).
    auto near = [&](int x, int y) { return At(pixels, x, y) | At(pixels, x + 1, y) | At(pixels, x, y + 1); };
    EXPECT_EQ(near(32, 30), 0xFF0000u);
    EXPECT_EQ(near(30, 32), 0x0000FFu);
    EXPECT_EQ(near(36, 30), 0u);
    EXPECT_EQ(near(30, 36), 0u);
}

TEST_F(PhysicsDebugDraw, ShapesDrawEachParticleAsAnOutlineOfItsRadiusInItsColour) {
    // Scale 0.1, radius 1 m: a ring of 10 units around (50, 50) in the particle's red.
    CPhysicsWorld world(0.1f, 30);
    world.Particles().SetRadius(1);
    world.CreateParticle(0, 50, 50, 0, 0, 0x0000FF, 1, 0);
    world.DrawDebug(2);
    EXPECT_EQ(At(Screen(), 60, 50), 0u);
    world.DrawDebug(1);
    std::vector<uint32_t> pixels = Screen();
    auto near = [&](int x, int y) {
        uint32_t any = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) any |= At(pixels, x + dx, y + dy);
        return any;
    };
    for (auto [x, y] : {std::pair{60, 50}, {40, 50}, {50, 60}, {50, 40}}) EXPECT_EQ(near(x, y), 0xFF0000u) << x << ", " << y;
    EXPECT_EQ(At(pixels, 50, 50), 0u);
    EXPECT_EQ(At(pixels, 55, 50), 0u);
}

}  // namespace
