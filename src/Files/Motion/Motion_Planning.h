#pragma once
// Step-wise motion planners that move an instance towards a goal around obstacles: the linear
// planner walks straight at the goal and stops when blocked; the potential planner tries
// directions fanning out from the goal direction, turning at most so far per step, and may turn
// on the spot. The path forms run the steps in advance into a path and put the instance back.
// Obstacles: obj -3 means every solid instance (every instance with check all), any other obj
// the instances of that target.
#include <cstdint>

class CInstance;
class CPath;

// Whether the instance at (x, y) meets no obstacle.
bool MP_IsFree(CInstance* instance, float x, float y, int32_t obj, bool checkAll);
// The direction in degrees from one point to another (0 right, 90 up).
float Motion_PointDirection(float x1, float y1, float x2, float y2);
// The angle between two directions, 0 to 180 degrees.
float Motion_AngleDifference(float a, float b);

// True when the goal is reached (also when it lies within this step but is blocked).
bool MP_LinearStep(CInstance* instance, float gx, float gy, float speed, int32_t obj, bool checkAll);
bool MP_LinearPath(CInstance* instance, CPath* path, float gx, float gy, float stepSize, int32_t obj, bool checkAll);

// The potential planner's settings (defaults 30, 10, 3, true); each number below 1 is stored
// as 1.
void MP_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot);
bool MP_PotentialTryDirection(float direction, CInstance* instance, float speed, int32_t obj, bool checkAll);
// True when the goal is reached.
bool MP_PotentialStep(CInstance* instance, float gx, float gy, float speed, int32_t obj, bool checkAll);
// False when the path grows longer than the straight distance times factor, or when the
// instance stands still for as many steps as a full turn on the spot takes.
bool MP_PotentialPath(CInstance* instance, CPath* path, float gx, float gy, float stepSize, float factor, int32_t obj,
                      bool checkAll);
