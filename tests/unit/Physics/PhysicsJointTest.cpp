/*
 * Tests joints between two dynamic boxes in a world without gravity, so that only the joints and
 * the speeds a test sets move them. Creators take an argument record and return an id, or -1 when
 * they refuse; Find turns the id into the joint, whose properties are read and written through
 * numeric codes. Ids stop resolving once the joint, a joint its gear depends on, or one of its
 * bodies is deleted.
 */
#include "Files/Physics/Physics_Joint.h"
#include "unit/Physics/PhysicsTestWorld.h"

namespace {

constexpr float kRadians = kPhysicsPi / 180.0f;

class PhysicsJoints : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        world = NewWorld(0.1f, 30);
        world->SetGravity(0, 0);
        // Instances are placed in room units but bodies and anchors are in metres: at scale 0.1
        // the bodies stand at x = 0 and x = 3, so the anchor at 1.5 used below is midway between
        // them.
        a = BoxBody(world, 0, 0, 0.5f, 1)->i_physicsobject->body;
        b = BoxBody(world, 30, 0, 0.5f, 1)->i_physicsobject->body;
    }
    int32_t Revolute(float lowerDegrees, float upperDegrees) {
        SPhysicsJointArgs args;
        args.anchorA = b2Vec2(1.5f, 0);
        args.lower = lowerDegrees * kRadians;
        args.upper = upperDegrees * kRadians;
        args.enableLimit = true;
        return world->CreateRevoluteJoint(a, b, args);
    }
    CPhysicsWorld* world = nullptr;
    b2Body* a = nullptr;
    b2Body* b = nullptr;
};

TEST_F(PhysicsJoints, RevoluteLimitsReadAndWriteInDegrees) {
    CPhysicsJoint* joint = CPhysicsJoint::Find(Revolute(-45, 45));
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->GetValue(19), -45, 1e-4);
    EXPECT_NEAR(joint->GetValue(20), 45, 1e-4);
    EXPECT_EQ(joint->GetValue(21), 1);
    joint->SetValue(20, 30);
    EXPECT_NEAR(joint->GetValue(19), -45, 1e-4);
    EXPECT_NEAR(joint->GetValue(20), 30, 1e-4);
    joint->SetValue(21, 0);
    EXPECT_EQ(joint->GetValue(21), 0);
    // Codes of other kinds read 0 and write nothing.
    EXPECT_EQ(joint->GetValue(22), 0);
    EXPECT_EQ(joint->GetValue(15), 0);
    // A lower limit above the upper one is refused.
    Console([&] { joint->SetValue(19, 60); });
    // The upper limit is 30 by now, so 60 is refused and -45 stays. The limit was switched off
    // above, which shows that the order is checked even then.
    EXPECT_NEAR(joint->GetValue(19), -45, 1e-4);
}

TEST_F(PhysicsJoints, IdsCountUpAndDeletingTakesTheGearsOfAJointFirst) {
    int32_t first = Revolute(-10, 10);
    int32_t second = Revolute(-10, 10);
    EXPECT_EQ(second, first + 1);
    SPhysicsJointArgs distance;
    distance.anchorA = b2Vec2(0, 0);
    distance.anchorB = b2Vec2(3, 0);
    int32_t rigid = world->CreateDistanceJoint(a, b, distance);
    EXPECT_NEAR(CPhysicsJoint::Find(rigid)->GetValue(15), 3, 1e-5);
    EXPECT_EQ(CPhysicsJoint::Find(rigid)->GetValue(7), 0);
    SPhysicsJointArgs gear;
    gear.ratio = 1;
    gear.joint1 = first;
    gear.joint2 = rigid;
    // A gear couples joints that turn or slide, so the distance joint is refused as its second
    // part.
    EXPECT_EQ(world->CreateGearJoint(a, b, gear), -1);
    gear.joint2 = second;
    int32_t coupled = world->CreateGearJoint(a, b, gear);
    ASSERT_GT(coupled, rigid);
    EXPECT_TRUE(CPhysicsJoint::Delete(second));
    EXPECT_EQ(CPhysicsJoint::Find(coupled), nullptr);
    // Of the four joints made, the deleted one and the gear built on it are gone, leaving the
    // first revolute joint and the distance joint.
    EXPECT_EQ(world->World()->GetJointCount(), 2);
    // Destroying a body deletes its joints with their records.
    Instance_DestroyPhysicsBody(Physics_BodyInstance(a));
    EXPECT_EQ(CPhysicsJoint::Find(first), nullptr);
    EXPECT_EQ(CPhysicsJoint::Find(rigid), nullptr);
    EXPECT_EQ(world->World()->GetJointCount(), 0);
}

TEST_F(PhysicsJoints, ARopeHoldsAMaximumLengthAndAWeldItsReferenceAngle) {
    SPhysicsJointArgs rope;
    rope.anchorA = b2Vec2(0, 0);
    rope.anchorB = b2Vec2(3, 0);
    rope.length = 5;
    CPhysicsJoint* joint = CPhysicsJoint::Find(world->CreateRopeJoint(a, b, rope));
    ASSERT_NE(joint, nullptr);
    EXPECT_FLOAT_EQ(joint->GetValue(22), 5);
    joint->SetValue(22, 4);
    EXPECT_FLOAT_EQ(joint->GetValue(22), 4);
    // Pulled apart, the bodies stop at the rope's length.
    a->SetLinearVelocity(b2Vec2(-20, 0));
    // Sixty steps are 2 s, in which the body would travel 40 m if nothing held it; 0.05 m is
    // allowed for the solver's error.
    for (int i = 0; i < 60; ++i) world->Step(30, false);
    EXPECT_LE(b2Distance(a->GetPosition(), b->GetPosition()), 4 + 0.05f);

    SPhysicsJointArgs weld;
    weld.anchorA = b2Vec2(1.5f, 0);
    weld.angle = -90 * kRadians;  // the creator's angle of 90 degrees, counter-clockwise on the screen
    CPhysicsJoint* welded = CPhysicsJoint::Find(world->CreateWeldJoint(a, b, weld));
    ASSERT_NE(welded, nullptr);
    // This code reads in radians, unlike the limit codes 19 and 20, which convert to degrees.
    EXPECT_NEAR(welded->GetValue(8), -kPhysicsPi / 2, 1e-6);
    for (int i = 0; i < 90; ++i) world->Step(30, false);
    EXPECT_NEAR(b->GetAngle() - a->GetAngle(), -kPhysicsPi / 2, 0.02);
}

TEST_F(PhysicsJoints, RefusedJointsLeaveTheWorldAsItWas) {
    Console([&] {
        SPhysicsJointArgs args;
        EXPECT_EQ(world->CreateWeldJoint(a, a, args), -1);  // a body with itself
        EXPECT_EQ(Revolute(10, -10), -1);
        args.ratio = 0;
        EXPECT_EQ(world->CreatePulleyJoint(a, b, args), -1);
        // The same arguments serve several creators, so the bad ratio, and later the infinite
        // anchor, is put right before the next call; otherwise a refusal might come from the
        // earlier value.
        args.ratio = 1;
        args.anchorA.x = INFINITY;
        EXPECT_EQ(world->CreateDistanceJoint(a, b, args), -1);
        args.anchorA.x = 0;
        args.length = 0;
        EXPECT_EQ(world->CreateRopeJoint(a, b, args), -1);
        args.maxForce = -1;
        EXPECT_EQ(world->CreateFrictionJoint(a, b, args), -1);
    });
    EXPECT_EQ(world->World()->GetJointCount(), 0);
}

}  // namespace
