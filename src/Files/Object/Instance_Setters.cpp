/*
 * Changes an instance's motion, look, alarms and path values and keeps derived values in step.
 * Velocity is held twice, as i_direction with i_speed and as i_hspeed with i_vspeed: a change to
 * one pair runs ComputeHVSpeed or ComputeDirectionSpeed to rebuild the other. Changes to position,
 * scale, angle, mask or sprite raise i_bboxdirty, so that the box is rebuilt when a collision test
 * needs it. The skeleton state is made on first use by GetSkeleton and replaced when the sprite is
 * set.
 */
#include <cmath>

#include "Files/Animation/SkeletonAnimation.h"
#include "Files/Animation/SkeletonSprite.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

constexpr double kPi = 3.1415927410125732;  // single-precision pi held as a double
constexpr double kSnap = 9.999999747378752e-05;
// Beyond this many degrees the wrap by whole turns is done in one step; below it turn by turn.
constexpr double kTurnByTurnLimit = 360.0 * 1024.0;

// A value within the snapping tolerance of a whole number becomes that number.
float Snap(double value) {
    // The cosine of a right angle comes out slightly off 0, and this removes the remainder.
    // 2.99995 becomes 3, while 2.9998 stays.
    double whole = std::nearbyint(value);
    return float(std::fabs(value - whole) < kSnap ? whole : value);
}

float Radians(float degrees) { return float(double(degrees) * kPi / 180.0); }

}  // namespace

void CInstance::SetPosition(float x, float y) {
    if (x == i_x && y == i_y) return;
    i_x = x;
    i_y = y;
    i_bboxdirty = 1;
}

void CInstance::SetImageXScale(float value) {
    if (value == i_imagescalex) return;
    i_imagescalex = value;
    i_bboxdirty = 1;
}

void CInstance::SetImageYScale(float value) {
    if (value == i_imagescaley) return;
    i_imagescaley = value;
    i_bboxdirty = 1;
}

void CInstance::SetImageAngle(float value) {
    if (value == i_imageangle) return;
    i_imageangle = value;
    i_bboxdirty = 1;
}

void CInstance::SetMaskIndex(int32_t index) {
    if (index == i_maskindex) return;
    i_maskindex = index;
    i_bboxdirty = 1;
}

void CInstance::SetDirection(float direction) {
    float d = direction;
    if (!std::isfinite(d)) {
        d = 0;  // no turn count reaches an infinite or undefined direction
    } else if (std::fabs(d) > kTurnByTurnLimit) {
        d = float(std::fmod(double(d), 360.0));
    }
    while (d < 0) d = float(double(d) + 360.0);
    while (d > 360) d = float(double(d) - 360.0);
    // The loops leave 360 itself, which becomes 0 here; -90 has already become 270. A tiny
    // negative such as -0.000001 rounds to 360 when a turn is added, and so ends at 0 too.
    i_direction = float(std::fmod(double(d), 360.0));
    ComputeHVSpeed();
}

void CInstance::SetSpeed(float speed) {
    if (speed == i_speed) return;
    i_speed = speed;
    ComputeHVSpeed();
}

void CInstance::SetHSpeed(float hspeed) {
    if (hspeed == i_hspeed) return;
    i_hspeed = hspeed;
    ComputeDirectionSpeed();
}

void CInstance::SetVSpeed(float vspeed) {
    if (vspeed == i_vspeed) return;
    i_vspeed = vspeed;
    ComputeDirectionSpeed();
}

// As unsigned, a negative number becomes a huge one, so one comparison keeps n within 0 to 11.
int32_t CInstance::GetAlarm(int n) const { return unsigned(n) < 12u ? i_timer[n] : -1; }

void CInstance::SetAlarm(int n, int32_t value) {
    if (unsigned(n) < 12u) i_timer[n] = value;
}

static float ClampUnit(float p) { return p < 0 ? 0.0f : (p > 1 ? 1.0f : p); }

void CInstance::SetPathPosition(float p) { i_pathposition = ClampUnit(p); }
void CInstance::SetPathPositionPrevious(float p) { i_pathpositionprevious = ClampUnit(p); }
void CInstance::SetPathSpeed(float s) { i_pathspeed = s; }

void CInstance::SetSpriteIndex(int32_t index) {
    i_spriteindex = index;
    int32_t frames = 0;
    if (Sprite_Exists(index)) {
        // A state being posed right now lives on until its pose is done.
        SkeletonAnimation_Release(i_skeleton);
        // The pointer must be null and i_spriteindex already new before GetSkeleton runs, or it
        // would hand back the old state.
        i_skeleton = nullptr;
        GetSkeleton();
        frames = Sprite_Get(index)->frameCount;
    }
    i_bboxdirty = 1;
    // The negated test also sends an image index that is not a number to 0. With 4 frames, 3.7
    // stays and 4.0 goes back to 0.
    if (!(std::trunc(i_imageindex) < float(frames))) i_imageindex = 0;
}

CSkeletonAnimation* CInstance::GetSkeleton() {
    if (i_skeleton) return i_skeleton;
    const CSprite* sprite = Sprite_Get(i_spriteindex);
    if (sprite && sprite->kind == kSpriteSkeleton && sprite->skeleton && sprite->skeleton->IsValid())
        i_skeleton = new CSkeletonAnimation(sprite->skeleton);
    return i_skeleton;
}

int32_t CInstance::GetImageNumber() {
    CSprite* sprite = Sprite_Get(i_spriteindex);
    if (!sprite) return 0;
    if (sprite->kind == kSpriteSkeleton) {
        CSkeletonAnimation* skeleton = GetSkeleton();
        return skeleton ? skeleton->GetFrameCount() : 0;
    }
    return sprite->frameCount;
}

void CInstance::ComputeHVSpeed() {
    double r = Radians(i_direction);
    i_hspeed = Snap(float(std::cos(r) * double(i_speed)));
    // y grows downwards, so the sine is negated: speed 4 at direction 90 gives a vspeed of -4.
    i_vspeed = Snap(float(std::sin(r) * -double(i_speed)));
    i_bboxdirty = 1;
}

void CInstance::ComputeDirectionSpeed() {
    double direction;
    if (i_hspeed == 0) {
        direction = i_vspeed > 0 ? 270.0 : (i_vspeed < 0 ? 90.0 : 0.0);
    } else {
        // atan2 measures the angle with y downwards, so it is turned round: an hspeed of 3 and a
        // vspeed of 4 give 53.13, hence direction 306.87, and a speed of 5 below.
        float a = float(std::atan2(double(i_vspeed), double(i_hspeed)) * 180.0 / kPi);
        direction = a > 0 ? 360.0 - double(a) : -double(a);
    }
    // Snapping comes before the wrap, so 359.99995 becomes 360 and then 0.
    i_direction = float(std::fmod(double(Snap(direction)), 360.0));
    float squares = float(double(i_hspeed) * i_hspeed + double(i_vspeed) * i_vspeed);
    i_speed = Snap(float(std::sqrt(double(squares))));
    i_bboxdirty = 1;
}

void CInstance::AddMotion(float direction, float amount) {
    double r = Radians(direction);
    i_hspeed = float(double(i_hspeed) + double(float(std::cos(r))) * amount);
    i_vspeed = float(double(i_vspeed) - double(float(std::sin(r))) * amount);
    ComputeDirectionSpeed();
}

void CInstance::ApplyFrictionGravity() {
    if (i_friction != 0) {
        float next = i_speed > 0 ? i_speed - i_friction : i_speed + i_friction;
        // Friction stops at 0 instead of turning the motion round: speed 0.5 with friction 0.8
        // would reach -0.3 and is set to 0. A speed of 0 takes neither branch, so friction starts
        // no motion.
        if ((i_speed > 0 && next < 0) || (i_speed < 0 && next > 0)) {
            i_speed = 0;
            ComputeHVSpeed();
        } else if (i_speed != 0 && next != i_speed) {
            i_speed = next;
            ComputeHVSpeed();
        }
    }
    if (i_gravity != 0) AddMotion(i_gravitydir, i_gravity);
}
