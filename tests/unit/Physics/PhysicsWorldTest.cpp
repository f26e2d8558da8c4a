/*
 * Bodies are bound to instances, the world is stepped, and the instances' coordinates are checked
 * after the world writes them back. Instances hold room units and bodies hold metres, with the
 * world's scale converting between the two. The second half covers collision categories: pairs of
 * object indexes go into the global collision table, and the world then hands out slots with a
 * category bit and a mask. That table is shared by the whole process, so the category fixture
 * swaps it out and puts it back around each test.
 */
#include <cmath>

#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "unit/Physics/PhysicsTestWorld.h"

namespace {

class PhysicsWorld : public PhysicsTest {};

TEST_F(PhysicsWorld, AFreeBodyFallsAsSemiImplicitEulerSaysInEverySubStepPattern) {
    // With damping 0 a body falls g·h²·m(m + 1)/2 metres in m library steps of h seconds; the
    // instance reads it divided by the scale.
    struct Case {
        int32_t updateSpeed, roomSpeed, libraryStepsPerGameStep;
        float stepSeconds;
    };
    // A step lasts 1/updateSpeed unless the room runs faster. At 30 in 60 it shrinks to 1/60 s,
    // while 120 in 60 fits two steps of 1/120 s into one game step.
    const Case cases[] = {
        {30, 30, 1, 1.0f / 30}, {30, 60, 1, 0.5f / 30}, {120, 60, 2, 1.0f / 120}, {60, 30, 2, 1.0f / 60}};
    const float g = 10, scale = 0.1f, y0 = 50;
    for (const Case& c : cases) {
        CPhysicsWorld* world = NewWorld(scale, c.updateSpeed);
        world->SetGravity(0, g);
        CInstance* box = BoxBody(world, 100, y0, 0.5f, 1);
        for (int n = 1; n <= 6; ++n) {
            world->Step(c.roomSpeed, false);
            double m = n * c.libraryStepsPerGameStep, h = c.stepSeconds;
            // In the first case n = 6 gives 10/900 · 21 = 0.2333 metres, which is 2.333 units at
            // scale 0.1, so the box stands near 52.333.
            double metres = g * h * h * m * (m + 1) / 2;
            EXPECT_NEAR(box->i_y, y0 + metres / scale, 1e-3) << c.updateSpeed << " in " << c.roomSpeed << ", step " << n;
            EXPECT_FLOAT_EQ(box->i_x, 100);
        }
    }
}

TEST_F(PhysicsWorld, RoomSpeedZeroAndPauseLeaveBodiesWhereTheyAre) {
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    CInstance* box = BoxBody(world, 10, 10, 0.5f, 1);
    world->Step(0, false);
    EXPECT_FLOAT_EQ(box->i_y, 10);
    world->paused = 1;
    world->Step(30, false);
    EXPECT_FLOAT_EQ(box->i_y, 10);
    world->paused = 0;
    // The same call that did nothing under pause must now move the box. Without it, the checks
    // above would also pass for a body that can never fall. No gravity is set here, so the fall
    // relies on the world's default.
    world->Step(30, false);
    EXPECT_GT(box->i_y, 10);
}

TEST_F(PhysicsWorld, GravityOtherThanZeroWakesSleepingDynamicBodies) {
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    CInstance* box = BoxBody(world, 10, 10, 0.5f, 1);
    b2Body* body = box->i_physicsobject->body;
    // Box2D leaves sleeping bodies out of its simulation, so a body at rest would ignore new
    // gravity unless the setter woke it.
    body->SetAwake(false);
    world->SetGravity(0, 0);
    EXPECT_FALSE(body->IsAwake());
    world->SetGravity(1, 0);
    EXPECT_TRUE(body->IsAwake());
}

TEST_F(PhysicsWorld, AnOffsetBodyTurnsAroundTheInstance) {
    // At (100, 100) with image_angle 90 and offset (10, 0) the origin lies at (100, 110), and the
    // write-back keeps the instance where it stands.
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    world->SetGravity(0, 0);
    CInstance* instance = NewInstance(100, 100);
    instance->SetImageAngle(90);
    CPhysicsFixture* fixture = Box(0.5f, 0.5f, 0);
    ASSERT_EQ(world->BindFixture(fixture, instance, 10, 0), 0);
    // The fixture goes away before the step, so the bound body must not depend on it any more.
    CPhysicsFixture::Delete(fixture->id);
    b2Vec2 origin = instance->i_physicsobject->body->GetPosition();
    // Body positions are in metres: 11 metres divided by 0.1 is the expected 110.
    EXPECT_NEAR(origin.x / 0.1f, 100, 1e-3);
    EXPECT_NEAR(origin.y / 0.1f, 110, 1e-3);
    // The write-back has to take the turned offset off again. Copying the body's origin straight
    // into the instance would put it at y = 110.
    world->Step(30, false);
    EXPECT_NEAR(instance->i_x, 100, 1e-3);
    EXPECT_NEAR(instance->i_y, 100, 1e-3);
    EXPECT_NEAR(instance->i_imageangle, 90, 1e-3);
}

class PhysicsCategories : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        m_saved = CollisionPairs;
        CollisionPairs = {0, nullptr, 0};
    }
    void TearDown() override {
        // The table points into m_pairs, which dies with the fixture, so the saved table must be
        // back before then.
        CollisionPairs = m_saved;
        PhysicsTest::TearDown();
    }
    void Pair(int32_t a, int32_t b) {
        m_pairs.push_back({a, b, nullptr, nullptr});
        // Adding a pair can move the vector's storage, so the table is rebuilt with the current
        // pointer after each one.
        CollisionPairs = {int32_t(m_pairs.size()), m_pairs.data(), int32_t(m_pairs.size())};
    }

private:
    SCollisionPairList m_saved{};
    std::vector<CollisionPair> m_pairs;
};

TEST_F(PhysicsCategories, ThirtyTwoRootsGetSlotsAndTheThirtyThirdIsRefused) {
    // The left indexes run from +1 to +33 and the right ones from +100 to +132, so no object
    // shares a partner or a slot with another.
    for (int32_t i = 0; i < 33; ++i) Pair(kNoObject + 1 + i, kNoObject + 100 + i);
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    EXPECT_EQ(world->CategoryForObject(kNoObject), -1);  // no partners: no category
    for (int32_t i = 0; i < 32; ++i) {
        ASSERT_EQ(world->CategoryForObject(kNoObject + 1 + i), i);
        EXPECT_EQ(world->Category(i).category, 1u << i);
    }
    int32_t slot = 0;
    // An object without partners also gets -1, so only the message tells a refusal apart.
    std::string console = Console([&] { slot = world->CategoryForObject(kNoObject + 33); });
    EXPECT_EQ(slot, -1);
    EXPECT_NE(console.find("Unable to assign a collision category for object"), std::string::npos) << console;
}

TEST_F(PhysicsCategories, PartnersShareMasksAndAChildWithTheParentsPairsSharesItsSlot) {
    // Parent P and child C each have one partner, W; a second child D has an extra partner and
    // gets a slot of its own.
    int32_t p = Object_Add(), c = Object_Add(), d = Object_Add(), w = Object_Add();
    Object_FindByIndex(c)->SetParent(p);
    Object_FindByIndex(d)->SetParent(p);
    Object_LinkParents();
    Pair(p, w);
    Pair(c, w);
    Pair(d, w);
    Pair(d, kNoObject + 7);
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    int32_t wall = world->CategoryForObject(w);
    int32_t child = world->CategoryForObject(c);
    // The parent was never asked for directly. FindCategory only succeeds because an earlier
    // request already placed it.
    int32_t parent = world->FindCategory(p);
    EXPECT_EQ(child, parent);
    EXPECT_NE(child, wall);
    int32_t other = world->CategoryForObject(d);
    EXPECT_NE(other, parent);
    // Box2D's default filter needs each side's mask to contain the other's category, so the
    // relation is checked in both directions.
    EXPECT_EQ(world->Category(wall).mask & world->Category(child).category, world->Category(child).category);
    EXPECT_EQ(world->Category(child).mask & world->Category(wall).category, world->Category(wall).category);
    EXPECT_EQ(world->Category(other).mask & world->Category(wall).category, world->Category(wall).category);
    for (int32_t index : {p, c, d, w}) Object_Delete(index);
}

}  // namespace
