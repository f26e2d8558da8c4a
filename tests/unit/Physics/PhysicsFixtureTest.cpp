/*
 * Covers fixture templates, the checks that stand before the physics library, and the bodies built
 * from templates. A template is created in a table keyed by id, given a shape and a density, then
 * bound to an instance, which makes the body or returns -1 and leaves the instance without one.
 * Tests delete their templates after binding, and the bodies live on without them. Refusals print
 * to the console, so calls expected to fail run with the output captured; the assert hook test
 * shows the same refusals becoming script errors.
 */
#include <algorithm>
#include <cmath>

#include "Files/Physics/Physics_Check.h"
#include "unit/Physics/PhysicsTestWorld.h"

namespace {

class PhysicsFixtures : public PhysicsTest {};

TEST_F(PhysicsFixtures, IdsCountUpAndAreNeverReused) {
    CPhysicsFixture* first = CPhysicsFixture::Create();
    int32_t id = first->id;
    EXPECT_EQ(CPhysicsFixture::Find(id), first);
    EXPECT_TRUE(CPhysicsFixture::Delete(id));
    EXPECT_FALSE(CPhysicsFixture::Delete(id));
    // The first id is free again by now, yet the next template gets id + 1, so a stale id kept by
    // a script cannot come to name a newer template.
    CPhysicsFixture* second = CPhysicsFixture::Create();
    EXPECT_EQ(second->id, id + 1);
    CPhysicsFixture::Delete(second->id);
}

TEST_F(PhysicsFixtures, PolygonPointsMustRunClockwiseOnTheScreenAndStopAtEight) {
    struct Case {
        std::vector<b2Vec2> points;
        std::vector<bool> accepted;
    };
    // With y pointing down, the turn at the second point of the first row is 10 × 10 - 0 × 0 =
    // 100, clockwise; in the second row it is 10 × -10 - 10 × 0 = -100, so the third point is
    // refused. In the last row (0, 5) and the points after it lie on the edge that closes the
    // square from (0, 10) to (0, 0), and they are refused too.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}}, {true, true, true}},
        {{{0, 0}, {10, 10}, {10, 0}}, {true, true, false}},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 4}, {0, 3}, {0, 2}}, {true, true, true, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        CPhysicsFixture* fixture = CPhysicsFixture::Create();
        fixture->SetPolygonShape();
        std::string console = Console([&] {
            for (size_t i = 0; i < c.points.size(); ++i)
                EXPECT_EQ(fixture->AddPoint(c.points[i].x, c.points[i].y), c.accepted[i]) << i;
        });
        // A refused point stays in the list.
        EXPECT_EQ(fixture->PointCount(), int32_t(c.points.size()));
        bool refused = std::find(c.accepted.begin(), c.accepted.end(), false) != c.accepted.end();
        EXPECT_EQ(console.find("is concave or ordered anti-clockwise") != std::string::npos, refused) << console;
        CPhysicsFixture::Delete(fixture->id);
    }
    CPhysicsFixture* full = CPhysicsFixture::Create();
    full->SetPolygonShape();
    const b2Vec2 octagon[] = {{2, 0}, {4, 0}, {6, 2}, {6, 4}, {4, 6}, {2, 6}, {0, 4}, {0, 2}};
    for (b2Vec2 p : octagon) EXPECT_TRUE(full->AddPoint(p.x, p.y));
    // Unlike a point refused for its direction, which stays in the list, a ninth point is not
    // stored: the count remains 8. Choosing the polygon shape again then empties the list.
    EXPECT_FALSE(full->AddPoint(3, 3));
    EXPECT_EQ(full->PointCount(), 8);
    full->SetPolygonShape();
    EXPECT_EQ(full->PointCount(), 0);
    CPhysicsFixture::Delete(full->id);
}

TEST_F(PhysicsFixtures, AChainGrowsByHalfAndOtherShapesTakeNoPoints) {
    CPhysicsFixture* chain = CPhysicsFixture::Create();
    chain->SetChainShape(false);
    // Nine points exceed a polygon's limit of eight, which does not bind a chain. The capacity of
    // 12 is eight and half as much again.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(chain->AddPoint(float(i), 0));
    EXPECT_EQ(chain->PointCapacity(), 12);
    chain->SetCircleShape(1);
    EXPECT_FALSE(chain->AddPoint(0, 0));
    CPhysicsFixture::Delete(chain->id);
}

TEST_F(PhysicsFixtures, TheLibraryIsOnlyGivenPolygonsAndChainsItAccepts) {
    struct Case {
        std::vector<b2Vec2> points;
        bool polygon, chain, loop;
    };
    // Short distances are fractions of the library's own tolerance, so they stay too short if that
    // constant changes. In the third row the open chain passes because its neighbours are about 1
    // apart; only the edge that closes the loop, 0.1 of the slop long, fails.
    const float slop = b2_linearSlop;
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}}, true, true, true},
        {{{0, 0}, {1, 0}, {2, 0}}, false, true, true},                    // collinear: no area
        {{{0, 0}, {1, 0}, {slop * 0.1f, 0}}, false, true, false},        // welded; the loop's last edge too short
        {{{0, 0}, {1, 0}}, false, true, false},                           // too few for a polygon or loop
        {{{0, 0}, {slop * 0.2f, 0}, {1, 1}}, false, false, false},       // neighbours too close
        {{{0, 0}, {1, 0}, {NAN, 1}}, false, false, false},
    };
    for (const Case& c : cases) {
        auto count = int32_t(c.points.size());
        Console([&] {
            EXPECT_EQ(Physics_CheckPolygon(c.points.data(), count), c.polygon) << c.points[1].x;
            EXPECT_EQ(Physics_CheckChain(c.points.data(), count, false), c.chain) << c.points[1].x;
            EXPECT_EQ(Physics_CheckChain(c.points.data(), count, true), c.loop) << c.points[1].x;
        });
    }
}

TEST_F(PhysicsFixtures, BindingsCountFixtureIndicesAndRefusedShapesMakeNoBody) {
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    CInstance* instance = NewInstance(50, 50);
    CPhysicsFixture* box = Box(0.5f, 0.5f, 0);
    EXPECT_EQ(world->BindFixture(box, instance, 0, 0), 0);
    EXPECT_EQ(instance->i_physicsobject->body->GetType(), b2_staticBody);
    EXPECT_EQ(world->BindFixture(box, instance, 0, 0), 1);
    // Indices come from a running count and not from the number of fixtures left: with 0 and 1
    // handed out and 0 removed, the next binding gets 2. Removing 0 a second time fails because
    // its index is not given to another fixture.
    EXPECT_TRUE(instance->i_physicsobject->RemoveFixture(0));
    EXPECT_FALSE(instance->i_physicsobject->RemoveFixture(0));
    EXPECT_EQ(world->BindFixture(box, instance, 0, 0), 2);

    // A degenerate polygon is refused before the library sees it: no body, no world change.
    CInstance* other = NewInstance(10, 10);
    CPhysicsFixture* line = CPhysicsFixture::Create();
    line->SetPolygonShape();
    Console([&] {
        line->AddPoint(0, 0);
        line->AddPoint(1, 0);
        line->AddPoint(2, 0);
        EXPECT_EQ(world->BindFixture(line, other, 0, 0), -1);
    });
    EXPECT_EQ(other->i_physicsobject, nullptr);
    EXPECT_EQ(world->World()->GetBodyCount(), 1);

    // Sizes that are not above 0 leave no shape.
    Console([&] { box->SetBoxShape(0, 1); });
    // The refused size also drops the valid box the template held before, so a failed call does
    // not leave the old shape in use.
    EXPECT_EQ(box->Shape(), nullptr);
    Console([&] { box->SetCircleShape(-1); });
    EXPECT_EQ(box->Shape(), nullptr);
    CPhysicsFixture::Delete(box->id);
    CPhysicsFixture::Delete(line->id);
}

TEST_F(PhysicsFixtures, DensityFixesTheBodyTypeAndAStaticBodyGivenSpeedTurnsKinematic) {
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    EXPECT_EQ(BoxBody(world, 0, 0, 0.5f, 0.5f)->i_physicsobject->body->GetType(), b2_dynamicBody);
    CInstance* still = BoxBody(world, 20, 0, 0.5f, 0);
    CPhysicsObject* object = still->i_physicsobject;
    EXPECT_EQ(object->body->GetType(), b2_staticBody);
    object->SetLinearVelocity(1, 0);
    EXPECT_EQ(object->body->GetType(), b2_kinematicBody);
    world->Step(30, false);
    // A speed of 1 m/s over one step of 1/30 s moves the body 0.0333 m, and at 0.1 m per room unit
    // that is 0.333 units, so the instance ends near x = 20.333.
    EXPECT_NEAR(still->i_x, 20 + (1.0f / 30) / 0.1f, 1e-3);
}

TEST_F(PhysicsFixtures, RefusedMassDataLeavesTheBodyAsItWas) {
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    CPhysicsObject* object = BoxBody(world, 0, 0, 0.5f, 1)->i_physicsobject;
    float mass = object->body->GetMass(), inertia = object->body->GetInertia();
    // Inertia about the centre would be 1 - 2 × 1² < 0.
    Console([&] { object->SetMassData(2, 1, 0, 1); });
    EXPECT_FLOAT_EQ(object->body->GetMass(), mass);
    EXPECT_FLOAT_EQ(object->body->GetInertia(), inertia);
    // With the centre of mass on the body origin the offset term is 2 × 0² = 0, so the whole
    // inertia of 3 remains and the data is accepted.
    object->SetMassData(2, 0, 0, 3);
    EXPECT_FLOAT_EQ(object->body->GetMass(), 2);
    EXPECT_FLOAT_EQ(object->body->GetInertia(), 3);
}

}  // namespace

namespace {

TEST(PhysicsAssertHook, RefusalsGoToTheConsoleUntilTheHookMakesThemScriptErrors) {
    Code_ShowErrors = false;
    Code_ErrorOccurred = false;
    // The console-only behaviour can be seen only before the hook is in place, so this part is
    // skipped if something earlier in the process installed it.
    if (!Physics_AssertHandlerInstalled()) {
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(Physics_CheckPositive(L"The box size must be above 0:", 0));
        std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("The box size must be above 0: "), std::string::npos) << console;
        EXPECT_FALSE(Code_ErrorOccurred);
    }
    Physics_InstallAssertHandler();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Physics_CheckScale(-1));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Code_ErrorOccurred);
    ASSERT_NE(Code_LastError, nullptr);
    EXPECT_NE(std::string(Code_LastError).find("The world scale must be above 0: "), std::string::npos);
    // This test does not use the PhysicsTest fixture, so no TearDown resets these globals and it
    // must do so itself.
    Code_ErrorOccurred = false;
    Code_ShowErrors = true;
}

}  // namespace

namespace {

class PhysicsMass : public PhysicsTest {};

TEST_F(PhysicsMass, ASmallShapeFarFromTheOriginIsRefusedWhereItsInertiaCancelsAway) {
    // A 1 cm box placed ever farther from the body origin: the inertia about the centre of mass
    // is lost in the rounding of the far offset, which the library would assert on.
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    for (float far : {1.0f, 1e4f, 1e6f}) {
        CInstance* instance = NewInstance(0, 0);
        CPhysicsFixture* fixture = CPhysicsFixture::Create();
        fixture->SetPolygonShape();
        const b2Vec2 corners[] = {{0, 0}, {0.01f, 0}, {0.01f, 0.01f}, {0, 0.01f}};
        Console([&] {
            // The side grows with the distance as 0.01 × (1 + far / 10000), giving about 0.01,
            // 0.02 and 1.01. Floats near 1e6 lie 0.0625 apart, so a fixed side of 0.01 would round
            // away there, the corners would merge, and the case would no longer test the inertia
            // of a box.
            for (b2Vec2 c : corners) fixture->AddPoint(far + c.x * (1 + far / 1e4f), far + c.y * (1 + far / 1e4f));
        });
        fixture->definition.density = 1;
        int32_t index = 0;
        Console([&] { index = world->BindFixture(fixture, instance, 0, 0); });
        // Near the origin the body is made; far away it is refused without a body (the library
        // is never handed it).
        EXPECT_EQ(index, far == 1.0f ? 0 : -1) << far;
        EXPECT_EQ(instance->i_physicsobject != nullptr, index == 0) << far;
        CPhysicsFixture::Delete(fixture->id);
    }
    SPhysicsMassPart part{nullptr, 0};
    EXPECT_TRUE(Physics_CheckMassParts(&part, 1, false));  // no density: no mass to check
}

}  // namespace
