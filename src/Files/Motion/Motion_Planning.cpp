/*
 * Moves an instance towards a goal step by step, and can run the same steps in advance to record a
 * path. The step functions move the instance itself once MP_IsFree accepts the new place. The path
 * functions loop over them on that same instance, so they save its place first and restore it on
 * both outcomes of the loop. The potential steps read the shared g_settings, so a change there
 * affects later steps and paths alike.
 */
#include "Files/Motion/Motion_Planning.h"

#include <cmath>

#include "Files/Object/Instance_Class.h"
#include "Files/Path/Path_Class.h"
#include "Files/Run/Run_Command.h"

namespace {

constexpr double kPi = 3.1415927410125732;  // single-precision pi held as a double
constexpr int32_t kAll = -3;
constexpr float kPointSpeed = 100;

struct SPotentialSettings {
    float maxRotation = 30;
    float rotationStep = 10;
    float ahead = 3;
    bool onSpot = true;
};
SPotentialSettings g_settings;

// Into [0, 360): below by adding turns while (a <= 0 when zeroToo, else a < 0), above by
// subtracting them.
float Turns(float a, bool zeroToo) {
    // An infinite angle would never leave the loops below, since adding or subtracting 360 does
    // not change it.
    if (!std::isfinite(a)) return 0;
    // On a very large float, subtracting 360 can round back to the same value and loop forever, so
    // fmod drops the whole turns at once.
    if (std::fabs(a) > 360.0f * 1024) a = float(std::fmod(double(a), 360.0));
    while (zeroToo ? a <= 0 : a < 0) a += 360;
    while (a >= 360) a -= 360;
    return a;
}

float Distance(const CInstance* instance, float gx, float gy) {
    double dx = double(instance->i_x) - gx, dy = double(instance->i_y) - gy;
    return float(std::sqrt(dx * dx + dy * dy));
}

void MoveTowards(CInstance* instance, float x, float y) {
    // The direction is worked out from the old position, so it has to be set before the move.
    instance->SetDirection(Motion_PointDirection(instance->i_x, instance->i_y, x, y));
    instance->SetPosition(x, y);
}

// The instance's position and direction, kept while a path form runs the steps in advance.
struct SSavedPlace {
    explicit SSavedPlace(const CInstance* instance)
        : x(instance->i_x), y(instance->i_y), direction(instance->i_direction) {}
    void Restore(CInstance* instance) const {
        instance->SetPosition(x, y);
        instance->SetDirection(direction);
    }
    float x, y, direction;
};

// An empty, straight, open path that starts at the instance.
void BeginPath(CPath* path, const CInstance* instance) {
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->AddPoint(instance->i_x, instance->i_y, kPointSpeed);
}

}  // namespace

bool MP_IsFree(CInstance* instance, float x, float y, int32_t obj, bool checkAll) {
    if (obj == kAll) return checkAll ? Command_PlaceEmpty(instance, x, y) : Command_PlaceFree(instance, x, y);
    return !Command_PlaceMeeting(instance, obj, x, y);
}

// Room y grows downwards but 90 degrees points up, so the atan2 angle is negated: from (0, 0) to
// (10, -10) it is -45 and gives 45, to (10, 10) it is 45 and gives 315. Coinciding points give 0.
float Motion_PointDirection(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
    float a = float(std::atan2(double(dy), double(dx)) * 180.0 / kPi);
    return a > 0 ? 360 - a : -a;
}

float Motion_AngleDifference(float a, float b) {
    a = Turns(a, true);
    b = Turns(b, false);
    float d = std::fabs(b - a);
    // Takes the short way round: 350 and 10 are 340 apart, which becomes 20.
    return d > 180 ? 360 - d : d;
}

bool MP_LinearStep(CInstance* instance, float gx, float gy, float speed, int32_t obj, bool checkAll) {
    if (instance->i_x == gx && instance->i_y == gy) return true;
    const float dist = Distance(instance, gx, gy);
    const bool reached = speed >= dist;
    float nx = gx, ny = gy;
    if (!reached) {
        // Covers speed / dist of the way: from (0, 0) to (30, 40) at speed 5, dist is 50 and the
        // next place is (3, 4).
        nx = instance->i_x + (gx - instance->i_x) * speed / dist;
        ny = instance->i_y + (gy - instance->i_y) * speed / dist;
    }
    if (MP_IsFree(instance, nx, ny, obj, checkAll)) MoveTowards(instance, nx, ny);
    return reached;
}

bool MP_LinearPath(CInstance* instance, CPath* path, float gx, float gy, float stepSize, int32_t obj, bool checkAll) {
    // The negated test also refuses a NaN step size.
    if (!path || !(stepSize > 0)) return false;
    const SSavedPlace saved(instance);
    BeginPath(path, instance);
    for (;;) {
        const float x = instance->i_x, y = instance->i_y;
        if (MP_LinearStep(instance, gx, gy, stepSize, obj, checkAll)) break;
        // A step that changed nothing would repeat forever, so the path fails here; it keeps the
        // points recorded so far.
        if (instance->i_x == x && instance->i_y == y) {
            saved.Restore(instance);
            return false;
        }
        path->AddPoint(instance->i_x, instance->i_y, kPointSpeed);
    }
    path->AddPoint(gx, gy, kPointSpeed);
    saved.Restore(instance);
    return true;
}

// A value that is not a number counts as below 1.
void MP_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot) {
    // The floor of 1 bounds later loops: at most 180 passes of the fan in MP_PotentialStep and 360
    // still steps in MP_PotentialPath.
    g_settings.maxRotation = maxRotation >= 1 ? maxRotation : 1;
    g_settings.rotationStep = rotationStep >= 1 ? rotationStep : 1;
    g_settings.ahead = ahead >= 1 ? ahead : 1;
    g_settings.onSpot = onSpot;
}

// Tests two places, ahead steps away and then one step away, and changes the instance only when
// both are free. At direction 90, speed 4 and ahead 3 these lie 12 and 4 above it.
bool MP_PotentialTryDirection(float direction, CInstance* instance, float speed, int32_t obj, bool checkAll) {
    if (Motion_AngleDifference(instance->i_direction, direction) > g_settings.maxRotation) return false;
    const float r = float(double(direction) * kPi / 180.0);
    const float c = std::cos(r), s = std::sin(r);
    const float aheadX = instance->i_x + c * g_settings.ahead * speed;
    const float aheadY = instance->i_y - s * g_settings.ahead * speed;
    if (!MP_IsFree(instance, aheadX, aheadY, obj, checkAll)) return false;
    const float nx = instance->i_x + c * speed, ny = instance->i_y - s * speed;
    if (!MP_IsFree(instance, nx, ny, obj, checkAll)) return false;
    instance->SetDirection(direction);
    instance->SetPosition(nx, ny);
    return true;
}

bool MP_PotentialStep(CInstance* instance, float gx, float gy, float speed, int32_t obj, bool checkAll) {
    if (instance->i_x == gx && instance->i_y == gy) return true;
    if (speed >= Distance(instance, gx, gy)) {
        if (MP_IsFree(instance, gx, gy, obj, checkAll)) MoveTowards(instance, gx, gy);
        return true;
    }
    const float d0 = Motion_PointDirection(instance->i_x, instance->i_y, gx, gy);
    // Fans out on both sides of the goal direction and takes the first that passes. Facing 0 with
    // the goal at 90 in open space and default settings, offsets 0 to 50 turn too far; offset 60
    // gives direction 30, which is allowed.
    for (float a = 0; a < 180; a += g_settings.rotationStep) {
        if (MP_PotentialTryDirection(d0 - a, instance, speed, obj, checkAll)) return false;
        if (MP_PotentialTryDirection(d0 + a, instance, speed, obj, checkAll)) return false;
    }
    // Turning brings other directions within maxRotation for the next step.
    if (g_settings.onSpot) instance->SetDirection(instance->i_direction + g_settings.maxRotation);
    return false;
}

bool MP_PotentialPath(CInstance* instance, CPath* path, float gx, float gy, float stepSize, float factor, int32_t obj,
                      bool checkAll) {
    if (!path || factor < 1 || !(stepSize > 0)) return false;
    const float limit = Distance(instance, gx, gy) * factor;
    // Standing still this many steps in a row, the instance has turned a full circle on the spot
    // (or cannot turn at all) without finding a way: it never will.
    const int32_t stillLimit = int32_t(std::ceil(360.0 / double(g_settings.maxRotation)));
    int32_t still = 0;
    const SSavedPlace saved(instance);
    BeginPath(path, instance);
    for (;;) {
        const float x = instance->i_x, y = instance->i_y;
        if (MP_PotentialStep(instance, gx, gy, stepSize, obj, checkAll)) break;
        path->AddPoint(instance->i_x, instance->i_y, kPointSpeed);
        // A turn on the spot counts as still, and any move restarts the count; with maxRotation 30
        // the limit is 12.
        still = instance->i_x == x && instance->i_y == y ? still + 1 : 0;
        if (path->GetLength() > limit || still >= stillLimit) {
            saved.Restore(instance);
            return false;
        }
    }
    path->AddPoint(gx, gy, kPointSpeed);
    saved.Restore(instance);
    return true;
}
