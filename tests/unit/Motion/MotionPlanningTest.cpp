// The linear and potential planners with the place tests they use: steps, the fan of tried
// directions, turning on the spot, and the path forms that put the instance back.
#include <gtest/gtest.h>

#include <cmath>

#include "Files/Motion/Motion_Planning.h"
#include "Files/Path/Path_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"
#include "unit/Collision/CollisionFixture.h"

namespace {

constexpr int32_t kAll = -3;

TEST(MotionAngles, PointDirectionAndAngleDifference) {
    struct Case {
        float x2, y2, direction;
    } const directions[] = {{10, 0, 0},  {0, -10, 90},   {-10, 0, 180}, {0, 10, 270},
                            {0, 0, 0},   {10, -10, 45},  {10, 10, 315}};
    for (const Case& c : directions)
        EXPECT_NEAR(Motion_PointDirection(0, 0, c.x2, c.y2), c.direction, 1e-4) << c.x2 << "," << c.y2;
    struct Pair {
        float a, b, difference;
    } const pairs[] = {{350, 10, 20}, {0, 180, 180}, {10, 350, 20}, {-30, 30, 60}, {720, 0, 0}, {90, 90, 0}};
    for (const Pair& p : pairs) EXPECT_FLOAT_EQ(Motion_AngleDifference(p.a, p.b), p.difference) << p.a << "," << p.b;
}

// A room with a 2 × 2 mover centred on its position and 10 × 10 solid walls.
class Planning : public CollisionTest {
protected:
    void SetUp() override {
        Run_Room = new CRoom();
        Instance_SetIdCounter(100000);
        block = Add(MakeSprite(10, 10, 0, 0, false, nullptr));
        dot = Add(MakeSprite(2, 2, 1, 1, false, nullptr));
        mover = Spawn(dot, 0, 0);
        MP_PotentialSettings(30, 10, 3, true);
    }
    void TearDown() override {
        while (Run_Room->active.head) Run_Room->RemoveInstance(Run_Room->active.head);
        delete Run_Room;
        Run_Room = nullptr;
        CollisionTest::TearDown();
    }
    CInstance* Spawn(int32_t sprite, float x, float y) {
        CInstance* instance = Run_Room->AddInstance(x, y, -1);
        instance->SetSpriteIndex(sprite);
        return instance;
    }
    CInstance* Wall(float x, float y, bool solid = true) {
        CInstance* wall = Spawn(block, x, y);
        wall->i_solid = solid;
        return wall;
    }

    int32_t block = -1, dot = -1;
    CInstance* mover = nullptr;
    CPath path;
};

TEST_F(Planning, PlaceTestsCountSolidOrAllOrOneTarget) {
    CInstance* wall = Wall(20, 0);
    CInstance* ghost = Wall(40, 0, false);
    EXPECT_FALSE(Command_PlaceFree(mover, 25, 5));
    EXPECT_TRUE(Command_PlaceFree(mover, 45, 5));  // not solid
    EXPECT_FALSE(Command_PlaceEmpty(mover, 45, 5));
    EXPECT_TRUE(Command_PlaceEmpty(mover, 35, 5));
    EXPECT_EQ(Command_InstancePlace(mover, 45, 5, ghost->i_id), ghost);
    EXPECT_EQ(Command_InstancePlace(mover, 45, 5, wall->i_id), nullptr);
    EXPECT_EQ(Command_InstancePlace(mover, 25, 5, kAll), wall);
    EXPECT_TRUE(Command_PlaceMeeting(mover, kAll, 45, 5));
    EXPECT_FALSE(Command_PlaceMeeting(mover, mover->i_id, 0, 0));  // never with itself
    // The instance stays where it was.
    EXPECT_EQ(mover->i_x, 0);
    EXPECT_EQ(mover->i_y, 0);
    ghost->i_marked = 1;
    EXPECT_TRUE(Command_PlaceEmpty(mover, 45, 5));
}

TEST_F(Planning, ALinearStepReachesAGoalWithinReachEvenWhenItIsBlocked) {
    EXPECT_TRUE(MP_LinearStep(mover, 2.5f, 0, 4, kAll, false));
    EXPECT_EQ(mover->i_x, 2.5f);
    Wall(4, -5);
    mover->SetPosition(0, 0);
    EXPECT_TRUE(MP_LinearStep(mover, 5, 0, 8, kAll, false));  // blocked goal: stays, still true
    EXPECT_EQ(mover->i_x, 0);
    EXPECT_FALSE(MP_LinearStep(mover, 0, 40, 8, kAll, false));
    EXPECT_EQ(mover->i_y, 8);
    EXPECT_FLOAT_EQ(mover->i_direction, 270);
}

TEST_F(Planning, ALinearPathHasAPointEveryStepAndPutsTheInstanceBack) {
    mover->SetDirection(45);
    ASSERT_TRUE(MP_LinearPath(mover, &path, 10, 0, 4, kAll, false));
    ASSERT_EQ(path.GetCount(), 4);
    const float xs[] = {0, 4, 8, 10};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(path.GetPoint(i).x, xs[i]);
    EXPECT_FALSE(path.GetClosed());
    EXPECT_EQ(mover->i_x, 0);
    EXPECT_FLOAT_EQ(mover->i_direction, 45);
    // A wall in the way: the walk stops, the answer is false and the instance goes back.
    Wall(12, -5);
    EXPECT_FALSE(MP_LinearPath(mover, &path, 40, 0, 4, kAll, false));
    EXPECT_EQ(mover->i_x, 0);
    EXPECT_FALSE(MP_LinearPath(mover, &path, 40, 0, 0, kAll, false));
    EXPECT_FALSE(MP_LinearPath(mover, nullptr, 40, 0, 4, kAll, false));
}

TEST_F(Planning, APotentialStepTurnsNoMoreThanTheMaximumTowardsAGoalBehind) {
    // Facing 0 with the goal straight behind: the first direction of the fan within 30 degrees.
    EXPECT_FALSE(MP_PotentialStep(mover, -100, 0, 4, kAll, false));
    EXPECT_FLOAT_EQ(mover->i_direction, 30);
    EXPECT_NEAR(mover->i_x, 4 * std::cos(30 * 3.1415927 / 180), 1e-4);
    EXPECT_NEAR(mover->i_y, -4 * std::sin(30 * 3.1415927 / 180), 1e-4);
    // With 30 blocked (a wall where three steps along it would lead) the other side is taken.
    mover->SetPosition(0, 0);
    mover->SetDirection(0);
    Wall(6, -12);
    EXPECT_FALSE(MP_PotentialStep(mover, -100, 0, 4, kAll, false));
    EXPECT_FLOAT_EQ(mover->i_direction, 330);
}

TEST_F(Planning, WalledInThePotentialStepTurnsOnTheSpot) {
    for (float x : {-12.0f, -2.0f, 8.0f})
        for (float y : {-12.0f, -2.0f, 8.0f})
            if (x != -2 || y != -2) Wall(x, y);
    EXPECT_FALSE(MP_PotentialStep(mover, 100, 0, 4, kAll, false));
    EXPECT_FLOAT_EQ(mover->i_direction, 30);
    EXPECT_FALSE(MP_PotentialStep(mover, 100, 0, 4, kAll, false));
    EXPECT_FLOAT_EQ(mover->i_direction, 60);
    EXPECT_EQ(mover->i_x, 0);
    MP_PotentialSettings(0, 0, 0, false);  // stored as 1, 1, 1 and no turning
    EXPECT_FALSE(MP_PotentialStep(mover, 100, 0, 4, kAll, false));
    EXPECT_FLOAT_EQ(mover->i_direction, 60);
    // The path form gives up once a full turn on the spot has found no way.
    MP_PotentialSettings(30, 10, 3, true);
    EXPECT_FALSE(MP_PotentialPath(mover, &path, 100, 0, 4, 1000, kAll, false));
    EXPECT_EQ(mover->i_x, 0);
    EXPECT_FLOAT_EQ(mover->i_direction, 60);
}

TEST_F(Planning, APotentialPathGoesRoundAWallOrGivesUpPastItsLimit) {
    for (float y : {-15.0f, -5.0f, 5.0f}) Wall(20, y);
    ASSERT_TRUE(MP_PotentialPath(mover, &path, 60, 0, 4, 4, kAll, false));
    const SPathPoint last = path.GetPoint(path.GetCount() - 1);
    EXPECT_EQ(last.x, 60);
    EXPECT_EQ(last.y, 0);
    EXPECT_GT(path.GetLength(), 60);
    EXPECT_LE(path.GetLength(), 60 * 4 + 4);
    EXPECT_EQ(mover->i_x, 0);
    EXPECT_FALSE(MP_PotentialPath(mover, &path, 60, 0, 4, 0.5f, kAll, false));
    EXPECT_FALSE(MP_PotentialPath(mover, &path, 60, 0, 4, 1.01f, kAll, false));  // the detour is too long
    EXPECT_EQ(mover->i_x, 0);
}

TEST_F(Planning, ObjectTargetsCountOnlyTheirInstances) {
    CInstance* ghost = Wall(4, -5, false);
    EXPECT_FALSE(MP_IsFree(mover, 5, 0, ghost->i_id, true));
    EXPECT_TRUE(MP_IsFree(mover, 5, 0, kAll, false));
    EXPECT_FALSE(MP_IsFree(mover, 5, 0, kAll, true));
    EXPECT_TRUE(MP_LinearStep(mover, 5, 0, 8, ghost->i_id, true));
    EXPECT_EQ(mover->i_x, 0);  // blocked by the target
}

}  // namespace
