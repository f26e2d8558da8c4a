// Instances on paths: starting, every end action of a step along the path, placement with scale
// and orientation, and friction and gravity.
#include <gtest/gtest.h>

#include "Files/Object/Instance_Class.h"
#include "Files/Path/Path_Main.h"

namespace {

class InstancePath : public ::testing::Test {
protected:
    void SetUp() override {
        // 0: an open straight path 100 pixels to the right; 1: a path of no length.
        line = Path_Add();
        CPath* path = Path_Get(line);
        path->SetClosed(false);
        path->AddPoint(10, 20, 100);
        path->AddPoint(110, 20, 100);
        point = Path_Add();
        Path_Get(point)->AddPoint(5, 5, 100);
    }
    void TearDown() override { Path_DeleteAll(); }

    int32_t line = -1, point = -1;
    CInstance instance{50, 50, 100001, -1, false};
};

TEST_F(InstancePath, StartingAbsoluteMovesToThePathStartAndSpeedZeroStaysThere) {
    instance.StartPath(line, 0, 1, 0, false, 0);
    EXPECT_EQ(instance.i_pathindex, line);
    EXPECT_EQ(instance.i_x, 10);
    EXPECT_EQ(instance.i_y, 20);
    EXPECT_FALSE(instance.AdvancePath());
    EXPECT_EQ(instance.i_x, 10);
    EXPECT_EQ(instance.i_pathposition, 0);
    EXPECT_EQ(instance.i_pathindex, line);
}

TEST_F(InstancePath, StartingRelativeKeepsThePositionAsTheOrigin) {
    instance.StartPath(line, -4, 1, 0, true, 0);
    EXPECT_EQ(instance.i_pathposition, 1);  // a negative speed starts at the end
    EXPECT_EQ(instance.i_pathxstart, 50);
    EXPECT_EQ(instance.i_pathystart, 50);
    EXPECT_EQ(instance.i_x, 50);
}

TEST_F(InstancePath, PathsWithoutLengthAndNegativeScalesAreRefused) {
    instance.StartPath(point, 4, 1, 0, false, 0);
    EXPECT_EQ(instance.i_pathindex, -1);
    EXPECT_EQ(instance.i_pathspeed, 0);
    instance.StartPath(99, 4, 1, 0, false, 0);
    EXPECT_EQ(instance.i_pathindex, -1);
    instance.StartPath(line, -3, -2, 0, false, 0);
    EXPECT_EQ(instance.i_pathindex, -1);
    EXPECT_EQ(instance.i_pathspeed, -3);  // set before the scale is looked at
    EXPECT_EQ(instance.i_pathposition, 1);
    EXPECT_EQ(instance.i_pathscale, -2);
    EXPECT_EQ(instance.i_x, 50);  // never moved
    instance.StartPath(line, 4, 1, 0, false, 0);
    instance.StartPath(-1, 0, 1, 0, true, 0);  // path_end
    EXPECT_EQ(instance.i_pathindex, -1);
    EXPECT_EQ(instance.i_pathspeed, 4);
}

// One step from a position at a speed (scale 1, the path starting at (10, 20) in the room).
struct EndCase {
    const char* name;
    int32_t action;
    float position, speed;
    bool ended;
    float newPosition, newSpeed;
    bool stillOnPath;
    float x;       // where the instance lands
    float xstart;  // the path origin afterwards
};

class EndActions : public InstancePath, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndActions, ApplyAtEitherEnd) {
    const EndCase& c = GetParam();
    instance.StartPath(line, c.speed, 1, 0, false, c.action);
    instance.i_pathposition = c.position;
    EXPECT_EQ(instance.AdvancePath(), c.ended);
    EXPECT_FLOAT_EQ(instance.i_pathposition, c.newPosition);
    EXPECT_FLOAT_EQ(instance.i_pathspeed, c.newSpeed);
    EXPECT_EQ(instance.i_pathindex >= 0, c.stillOnPath);
    EXPECT_FLOAT_EQ(instance.i_x, c.x);
    EXPECT_FLOAT_EQ(instance.i_pathxstart, c.xstart);
    EXPECT_EQ(instance.i_y, 20);
}

const EndCase kEndCases[] = {
    {"MidwayNoEnd", 0, 0.5f, 10, false, 0.6f, 10, true, 70, 10},
    {"StopAtTheEnd", 0, 0.9f, 35, true, 1, 35, false, 110, 10},
    {"StopGoingBackLandsOnTheLastPoint", 0, 0.1f, -35, true, 1, -35, false, 110, 10},
    {"RestartPastTheEnd", 1, 0.9f, 35, true, 0.25f, 35, true, 35, 10},
    {"RestartBeforeTheStart", 1, 0.1f, -35, true, 0.75f, -35, true, 85, 10},
    {"ContinueMovesTheOrigin", 2, 0.9f, 35, true, 0.25f, 35, true, 135, 110},
    {"ContinueBackwardsMovesItBack", 2, 0.1f, -35, true, 0.75f, -35, true, -15, -90},
    {"ReverseAtTheFarEnd", 3, 0.9f, 35, true, 0.75f, -35, true, 85, 10},
    {"ReverseAtTheStart", 3, 0.1f, -35, true, 0.25f, 35, true, 35, 10},
    {"UnknownActionEndsWhateverTheSpeed", 7, 0.0f, 0, false, 1, 0, false, 110, 10},
    // A path speed of 0 at the start reaches no end for continue and reverse either.
    {"ContinueStandingStill", 2, 0.0f, 0, false, 0, 0, true, 10, 10},
    {"ReverseStandingStill", 3, 0.0f, 0, false, 0, 0, true, 10, 10},
};

INSTANTIATE_TEST_SUITE_P(Table, EndActions, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstancePath, ContinueWithScaleMovesTheOriginByTheScaledOffset) {
    instance.StartPath(line, 50, 2, 0, false, 2);  // point speed 100 at scale 2: half a pixel per pixel
    instance.i_pathposition = 0.9f;
    EXPECT_TRUE(instance.AdvancePath());  // 0.9 + 50 × 0.5 / 100
    EXPECT_FLOAT_EQ(instance.i_pathposition, 0.15f);
    EXPECT_FLOAT_EQ(instance.i_pathxstart, 10 + 200);
    EXPECT_FLOAT_EQ(instance.i_x, 210 + 2 * 15);
}

TEST_F(InstancePath, OrientationTurnsThePathCounterClockwiseAndMotionEndsAtZeroSpeed) {
    instance.i_speed = 3;
    instance.StartPath(line, 50, 1, 90, true, 0);
    EXPECT_FALSE(instance.AdvancePath());
    EXPECT_NEAR(instance.i_x, 50, 1e-4);
    EXPECT_NEAR(instance.i_y, 0, 1e-4);  // 50 pixels up the screen
    EXPECT_EQ(instance.i_speed, 0);
    EXPECT_EQ(instance.i_hspeed, 0);
    EXPECT_EQ(instance.i_vspeed, 0);
    EXPECT_NEAR(instance.i_direction, 90, 1e-3);  // along the step just made
}

TEST_F(InstancePath, PointSpeedsScaleTheStep) {
    Path_Get(line)->ChangePoint(0, 10, 20, 50);
    instance.StartPath(line, 20, 1, 0, false, 0);
    instance.AdvancePath();  // point speed 50 at position 0: half of 20 pixels
    EXPECT_FLOAT_EQ(instance.i_x, 20);
}

TEST_F(InstancePath, AScaleOfZeroMovesNothing) {
    instance.StartPath(line, 20, 1, 0, false, 0);
    instance.i_pathscale = 0;
    EXPECT_FALSE(instance.AdvancePath());
    EXPECT_EQ(instance.i_x, 10);
    EXPECT_EQ(instance.i_pathposition, 0);
}

TEST(InstanceMotion, FrictionStopsAtZeroAndGravityAddsEachStep) {
    CInstance instance(0, 0, 100001, -1, false);
    instance.SetSpeed(0.3f);
    instance.i_friction = 0.5f;
    instance.ApplyFrictionGravity();
    EXPECT_EQ(instance.i_speed, 0);  // not -0.2
    EXPECT_EQ(instance.i_hspeed, 0);
    instance.SetSpeed(2);
    instance.ApplyFrictionGravity();
    EXPECT_FLOAT_EQ(instance.i_speed, 1.5f);
    instance.i_friction = 0;
    instance.SetSpeed(0);
    instance.i_gravity = 0.5f;
    instance.i_gravitydir = 270;
    instance.ApplyFrictionGravity();
    instance.ApplyFrictionGravity();
    EXPECT_FLOAT_EQ(instance.i_vspeed, 1);  // downwards on screen
    EXPECT_NEAR(instance.i_hspeed, 0, 1e-6);
    EXPECT_FLOAT_EQ(instance.i_direction, 270);
}

}  // namespace
