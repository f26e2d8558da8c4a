/*
 * Checks that the setters of CInstance keep its derived values in step: speed and direction with
 * their horizontal and vertical parts, and the bounding box with position, scale and angle. No
 * game is loaded; the instances have no object and the sprites are filled in by hand. Directions
 * are degrees counter-clockwise while y grows downwards, so 90 means a negative vspeed. Box
 * changes are lazy: a setter marks the box dirty and a later read or Compute_BoundingBox clears
 * the mark.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Files/Object/Instance_Class.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

// A bare instance of no object, as the temporary instances that only run code.
struct Bare {
    CInstance instance{0, 0, 0, -1, false};
};

TEST(InstanceMotionTest, SpeedComponentsAndDirectionStayConsistent) {
    struct Case {
        float hspeed, vspeed;
        float direction, speed;
    };
    // With y pointing down, (3, 4) heads below the horizontal by 53.1301 degrees, so the direction
    // is 360 - 53.1301 = 306.8699 and the speed is 5. No motion at all gives direction 0.
    for (Case c : {Case{0, 3, 270, 3}, Case{0, 0, 0, 0}, Case{-1, 0, 180, 1}, Case{1, -1, 45, 1.4142135f},
                   Case{0, -2, 90, 2}, Case{3, 4, 306.8699f, 5}}) {
        Bare b;
        b.instance.SetHSpeed(c.hspeed);
        b.instance.SetVSpeed(c.vspeed);
        EXPECT_NEAR(b.instance.i_direction, c.direction, 1e-4) << c.hspeed << "," << c.vspeed;
        EXPECT_FLOAT_EQ(b.instance.i_speed, c.speed) << c.hspeed << "," << c.vspeed;
    }
}

TEST(InstanceMotionTest, DirectionAndSpeedGiveSnappedComponents) {
    Bare b;
    b.instance.SetSpeed(2);
    b.instance.SetDirection(90);
    EXPECT_EQ(b.instance.i_hspeed, 0.0f);  // snapped from a tiny residue of cos 90
    EXPECT_EQ(b.instance.i_vspeed, -2.0f);
    b.instance.SetDirection(180);
    EXPECT_EQ(b.instance.i_hspeed, -2.0f);
    EXPECT_EQ(b.instance.i_vspeed, 0.0f);
    b.instance.AddMotion(270, 2);  // straight down: the motion cancels into (−2, 2)
    // Left and down in equal parts is 180 + 45 degrees, with length 2 × √2.
    EXPECT_FLOAT_EQ(b.instance.i_direction, 225);
    EXPECT_FLOAT_EQ(b.instance.i_speed, 2.828427f);
}

TEST(InstanceMotionTest, DirectionIsWrappedIntoOneTurnForAnyValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float given, stored;
    };
    // Whole turns are taken off: 725 - 720 = 5, and 3000000 - 8333 × 360 = 120. Infinities and NaN
    // have no remainder to keep and become 0.
    for (Case c : {Case{-30, 330}, Case{720, 0}, Case{360, 0}, Case{-360, 0}, Case{725, 5}, Case{1e30f, 0},
                   Case{-1e30f, 0}, Case{inf, 0}, Case{-inf, 0}, Case{nan, 0}, Case{3e6f, 120}}) {
        Bare b;
        b.instance.SetDirection(c.given);
        EXPECT_GE(b.instance.i_direction, 0.0f) << c.given;
        // The range is half open, so 360 itself is stored as 0.
        EXPECT_LT(b.instance.i_direction, 360.0f) << c.given;
        if (c.given == 1e30f || c.given == -1e30f) continue;  // some whole turn of a huge value
        EXPECT_FLOAT_EQ(b.instance.i_direction, c.stored) << c.given;
    }
}

TEST(InstanceStateTest, AlarmsAndPathPositionsStayInRange) {
    Bare b;
    // Alarms run from 0 to 11. Writes outside are dropped and reads outside give -1, the same as
    // an alarm that is not set.
    b.instance.SetAlarm(12, 5);
    b.instance.SetAlarm(-1, 5);
    b.instance.SetAlarm(11, 7);
    EXPECT_EQ(b.instance.GetAlarm(-1), -1);
    EXPECT_EQ(b.instance.GetAlarm(12), -1);
    EXPECT_EQ(b.instance.GetAlarm(11), 7);
    // The two refused writes must not have landed in a neighbouring slot.
    for (int n = 0; n < 11; ++n) EXPECT_EQ(b.instance.GetAlarm(n), -1);
    // Path positions are clamped to 0..1 instead of wrapped.
    b.instance.SetPathPosition(1.5f);
    b.instance.SetPathPositionPrevious(-0.5f);
    EXPECT_EQ(b.instance.i_pathposition, 1.0f);
    EXPECT_EQ(b.instance.i_pathpositionprevious, 0.0f);
}

TEST(InstanceStateTest, SettersMarkTheBoxDirtyOnlyOnChange) {
    Bare b;
    // Starts from a computed box, so a mark seen later comes from a setter.
    Compute_BoundingBox(&b.instance);
    EXPECT_EQ(b.instance.i_bboxdirty, 0);
    // These three repeat the values a new instance already holds, so no recomputation is due.
    b.instance.SetImageXScale(1);
    b.instance.SetPosition(0, 0);
    b.instance.SetMaskIndex(-1);
    EXPECT_EQ(b.instance.i_bboxdirty, 0);
    b.instance.SetImageAngle(10);
    EXPECT_EQ(b.instance.i_bboxdirty, 1);
    b.instance.SetPosition(12.7f, -3.2f);
    EXPECT_EQ(b.instance.GetBoundingBox().left, 12);  // no sprite: the truncated position
    // Truncation goes towards zero: -3.2 gives -3, where rounding down would give -4.
    EXPECT_EQ(b.instance.GetBoundingBox().top, -3);
    EXPECT_EQ(b.instance.i_bboxdirty, 0);
}

TEST(InstanceBoundingBoxTest, BoxesFollowOriginScaleAndAngle) {
    CSprite sprite;
    // The right and bottom edges are inclusive: 0 to 15 is 16 pixels.
    sprite.bboxRight = sprite.bboxBottom = 15;
    sprite.originX = sprite.originY = 8;
    sprite.precise = 1;
    struct Case {
        float x, y, xscale, yscale, angle;
        SBoundingBox box;
    };
    // The outer edges are scaled and rotated about the origin, and the right and bottom lose one
    // pixel for being inclusive. Scale 2 at x 100 gives 100 - 16 = 84 and 100 + 16 - 1 = 115. At
    // 45 degrees the corners reach 8 × √2 = 11.3, so the box is -11 to 10. At 90 degrees a sprite
    // twice as wide becomes twice as high.
    for (Case c : {Case{100.4f, 50.5f, 1, 1, 0, {92, 42, 107, 57}},   // 42.5 rounds to the even 42
                   Case{100, 50, -1, 1, 0, {92, 42, 107, 57}},        // mirrored about the origin
                   Case{100, 50, 2, 0.5f, 0, {84, 46, 115, 53}},
                   Case{100, 50, 1, 1, 90, {92, 42, 107, 57}},
                   Case{0, 0, 1, 1, 45, {-11, -11, 10, 10}},
                   Case{0, 0, 2, 1, 90, {-8, -16, 7, 15}}}) {
        CInstance instance(c.x, c.y, 0, -1, false);
        instance.SetImageXScale(c.xscale);
        instance.SetImageYScale(c.yscale);
        instance.SetImageAngle(c.angle);
        Compute_BoundingBox(&instance, &sprite);
        const SBoundingBox& box = instance.i_bbox;
        EXPECT_EQ(box.left, c.box.left) << c.x << " " << c.xscale << " " << c.angle;
        EXPECT_EQ(box.top, c.box.top) << c.x << " " << c.xscale << " " << c.angle;
        EXPECT_EQ(box.right, c.box.right) << c.x << " " << c.xscale << " " << c.angle;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.x << " " << c.xscale << " " << c.angle;
        EXPECT_EQ(instance.i_precise, 1);
        EXPECT_EQ(instance.i_bboxdirty, 0);
    }
}

TEST(InstanceBoundingBoxTest, PositionsFarOutsideTheIntegerRangeDoNotOverflow) {
    CSprite sprite;
    sprite.bboxRight = sprite.bboxBottom = 15;
    // C++ leaves converting a float beyond the int32_t range undefined, so the result is pinned:
    // INT32_MIN, even for these positive positions.
    CInstance instance(std::numeric_limits<float>::infinity(), 3e30f, 0, -1, false);
    Compute_BoundingBox(&instance, &sprite);
    EXPECT_EQ(instance.i_bbox.left, INT32_MIN);
    // An angle brings in the rotated corners, which need the same guard.
    instance.SetImageAngle(30);
    Compute_BoundingBox(&instance, &sprite);
    EXPECT_EQ(instance.i_bbox.top, INT32_MIN);
}

}  // namespace
