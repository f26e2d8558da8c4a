#include <cmath>

#include "Files/Object/Instance_Class.h"
#include "Files/Path/Path_Main.h"

namespace {

constexpr double kPi = 3.1415927410125732;  // single-precision pi held as a double

enum EndAction { kStop = 0, kRestart = 1, kContinue = 2, kReverse = 3 };

// A path the instance can follow: it exists and has a length.
const CPath* FollowablePath(int32_t index) {
    const CPath* path = Path_Get(index);
    return path && path->GetLength() > 0 ? path : nullptr;
}

}  // namespace

void CInstance::StartPath(int32_t pathIndex, float speed, float scale, float orientation, bool relative,
                          int32_t endAction) {
    i_pathindex = pathIndex;
    if (pathIndex < 0) return;
    const CPath* path = FollowablePath(pathIndex);
    if (!path) {
        i_pathindex = -1;
        return;
    }
    i_pathspeed = speed;
    i_pathposition = speed >= 0 ? 0.0f : 1.0f;
    i_pathpositionprevious = i_pathposition;
    i_pathscale = scale;
    if (scale < 0) {
        i_pathindex = -1;
        return;
    }
    i_pathorientation = orientation;
    i_pathend = endAction;
    if (relative) {
        i_pathxstart = i_x;
        i_pathystart = i_y;
        return;
    }
    // The origin is where the path's first point lies, so that a path followed backwards from
    // its end runs over its own points too.
    SetPosition(path->XPosition(i_pathposition), path->YPosition(i_pathposition));
    i_pathxstart = path->XPosition(0);
    i_pathystart = path->YPosition(0);
}

bool CInstance::AdvancePath() {
    if (i_pathindex < 0) return false;
    const CPath* path = FollowablePath(i_pathindex);
    // A scale of 0 (or one that is not a number) would divide by zero: the instance stays.
    if (!path || i_pathscale == 0 || !std::isfinite(i_pathscale)) return false;
    const float length = path->GetLength();
    const float r = float(double(i_pathorientation) * kPi / 180.0);
    const float c = std::cos(r), s = std::sin(r);

    const float pointSpeed = path->SpeedPosition(i_pathposition);
    const float f = float(double(pointSpeed) / (double(i_pathscale) * 100.0));
    i_pathposition = float(double(i_pathposition) + double(i_pathspeed) * f / length);

    bool ended = false;
    if (i_pathposition >= 1 || i_pathposition <= 0) {
        // A path speed of 0 reaches no end: it neither ends the path nor, for continue and
        // reverse, carries the instance to the other end and back every step.
        ended = i_pathspeed != 0;
        switch (i_pathend) {
            case kStop:
                if (ended) {
                    i_pathposition = 1;
                    i_pathindex = -1;
                }
                break;
            case kRestart:
                i_pathposition += i_pathposition < 0 ? 1.0f : -1.0f;
                break;
            case kContinue:
                if (ended) {
                    const float dx = path->XPosition(1) - path->XPosition(0);
                    const float dy = path->YPosition(1) - path->YPosition(0);
                    const float shiftX = (s * dy + c * dx) * i_pathscale;
                    const float shiftY = (c * dy - s * dx) * i_pathscale;
                    if (i_pathposition < 0) {
                        i_pathxstart -= shiftX;
                        i_pathystart -= shiftY;
                        i_pathposition += 1;
                    } else {
                        i_pathxstart += shiftX;
                        i_pathystart += shiftY;
                        i_pathposition -= 1;
                    }
                }
                break;
            case kReverse:
                if (ended) {
                    const float a = std::fabs(i_pathspeed);
                    if (i_pathposition < 0) {
                        i_pathposition = -i_pathposition;
                        i_pathspeed = a;
                    } else {
                        i_pathposition = 2 - i_pathposition;
                        i_pathspeed = -a;
                    }
                }
                break;
            default:
                i_pathposition = 1;
                i_pathindex = -1;
                break;
        }
    }

    float px, py, speed;
    path->GetPosition(i_pathposition, &px, &py, &speed);
    const float dx = px - path->XPosition(0), dy = py - path->YPosition(0);
    const float nx = i_pathxstart + i_pathscale * (c * dx + s * dy);
    const float ny = i_pathystart + i_pathscale * (c * dy - s * dx);
    SetHSpeed(nx - i_x);
    SetVSpeed(ny - i_y);
    if (i_speed != 0) {
        i_speed = 0;
        ComputeHVSpeed();
    }
    SetPosition(nx, ny);
    return ended;
}
