/*
 * Checks how a physics world gathers contact reports and how they are read back. Steps taken
 * straight on the library's world pile reports up in the contact stack, while the world's own Step
 * hands them out and clears it, so records are inspected between the two. Further tests cover
 * point numbering within a record and queries made while no contact is being dispatched.
 */
#include "unit/Physics/PhysicsTestWorld.h"

namespace {

class PhysicsContacts : public PhysicsTest {
protected:
    // A dynamic box resting on a static one, both of category 1 with mask 1.
    void RestingPair(CPhysicsWorld* world) {
        // The static box at y = 1 and the dynamic one at y = 0 have half heights of 0.5, so their
        // faces meet at y = 0.5 and the caller's gravity along +y presses them together.
        for (int i = 0; i < 2; ++i) {
            b2BodyDef body;
            body.type = i == 0 ? b2_staticBody : b2_dynamicBody;
            body.position = b2Vec2(0, i == 0 ? 1.0f : 0.0f);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1;
            fixture.userData.pointer = Physics_FilterBits(1, 1);
            world->World()->CreateBody(&body)->CreateFixture(&fixture);
        }
    }
};

TEST_F(PhysicsContacts, ReportsOfOnePairWithinAStepMergeIntoOneRecordOfAtMostEight) {
    struct Case {
        int steps;
        int32_t manifolds;
        bool warned;
    };
    for (Case c : {Case{4, 4, false}, Case{9, 8, true}}) {
        CPhysicsWorld* world = NewWorld(0.1f, 30);
        world->SetGravity(0, 10);
        RestingPair(world);
        std::string console = Console([&] {
            // Stepping the library directly skips the dispatch, so the pair's reports add up: 4
            // steps give 4 manifolds, while 9 stop at 8 with a warning.
            for (int i = 0; i < c.steps; ++i) world->World()->Step(1.0f / 30, 10, 10);
        });
        ASSERT_EQ(world->Contacts().Count(), 1) << c.steps;
        EXPECT_EQ(world->Contacts().At(0).count, c.manifolds);
        EXPECT_EQ(console.find("WARNING: Too many manifolds in collision") != std::string::npos, c.warned) << console;
        // The game step dispatches every record (these have no instances) and empties the stack.
        world->Step(30, false);
        EXPECT_EQ(world->Contacts().Count(), 0);
    }
}

TEST_F(PhysicsContacts, PointsAreNumberedAcrossTheManifoldsInOrder) {
    SPhysicsContact record{};
    record.count = 2;
    record.manifolds[0].pointCount = 2;
    record.manifolds[1].pointCount = 1;
    EXPECT_EQ(record.PointCount(), 3);
    struct Case {
        int32_t i;
        bool found;
        int32_t manifold, point;
    };
    // Manifold 0 owns indices 0 and 1, so index 2 is point 0 of manifold 1 and 3 is past the end.
    for (Case c : {Case{0, true, 0, 0}, Case{1, true, 0, 1}, Case{2, true, 1, 0}, Case{3, false, 0, 0},
                   Case{-1, false, 0, 0}}) {
        int32_t manifold = -1, point = -1;
        ASSERT_EQ(record.FindPoint(c.i, &manifold, &point), c.found) << c.i;
        if (!c.found) continue;
        EXPECT_EQ(manifold, c.manifold) << c.i;
        EXPECT_EQ(point, c.point) << c.i;
    }
    // The manifolds keep their point counts of 2 and 1, so the record's count alone must rule them
    // out.
    record.count = 0;
    int32_t manifold, point;
    EXPECT_FALSE(record.FindPoint(0, &manifold, &point));
}

TEST_F(PhysicsContacts, OutsideADispatchTheVariablesSeeNoContact) {
    CPhysicsWorld* world = NewWorld(0.1f, 30);
    CInstance* box = BoxBody(world, 0, 0, 0.5f, 1);
    float x, y;
    EXPECT_EQ(world->GetCollisionPointCount(box), 0);
    EXPECT_FALSE(world->GetCollisionPoint(box, 0, &x, &y));
    EXPECT_FALSE(world->GetCollisionNormal(box, 0, &x, &y));
}

}  // namespace
