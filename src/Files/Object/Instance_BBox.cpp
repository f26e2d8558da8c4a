/*
 * Computes an instance's collision box in whole room pixels from its shape sprite, position, scale
 * and angle. The first overload picks the sprite and the second does the arithmetic, with separate
 * paths for unrotated and rotated shapes. Both clear the dirty flag when done.
 */
#include <algorithm>
#include "Files/Debug/Profiler.h"
#include <cmath>

#include "Files/Code/Code_Arguments.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

constexpr double kPi = 3.1415927410125732;

int32_t Rint(double value) { return Real_RoundToInt32(value); }
// One less, wrapping (a box far outside the 32-bit range sits at its lowest value).
int32_t MinusOne(int32_t value) { return int32_t(uint32_t(value) - 1u); }

}  // namespace

void Compute_BoundingBox(CInstance* instance) {
    // A mask, when set, replaces the sprite as the shape.
    int32_t shape = instance->i_maskindex >= 0 ? instance->i_maskindex : instance->i_spriteindex;
    Compute_BoundingBox(instance, Sprite_Get(shape));
}

void Compute_BoundingBox(CInstance* in, const CSprite* sprite) {
    ProfileScope profile(PROF_Compute_BoundingBox);
    SBoundingBox& box = in->i_bbox;
    if (!sprite) {
        box.left = box.right = Real_TruncateToInt32(in->i_x);
        box.top = box.bottom = Real_TruncateToInt32(in->i_y);
        in->i_precise = 0;
        in->i_bboxdirty = 0;
        return;
    }
    const double L = sprite->bboxLeft, T = sprite->bboxTop, R = sprite->bboxRight, B = sprite->bboxBottom;
    const double xo = sprite->originX, yo = sprite->originY;
    const double xs = in->i_imagescalex, ys = in->i_imagescaley, x = in->i_x, y = in->i_y;
    if (in->i_imageangle == 0) {
        box.left = Rint((L - xo) * xs + x);
        // Measured from the already rounded left edge, so the width does not vary with the
        // fraction of x. For L = 0, R = 15, origin 0 and x = 100, scale 1 gives 100 to 116; scale
        // -1 gives 100 and 84, swapped below. Taking one off afterwards yields the inclusive boxes
        // 100 to 115 and 84 to 99.
        box.right = Rint((R - L + 1) * xs + box.left);
        if (box.left > box.right) std::swap(box.left, box.right);
        box.top = Rint((T - yo) * ys + y);
        box.bottom = Rint((B - T + 1) * ys + box.top);
        if (box.top > box.bottom) std::swap(box.top, box.bottom);
        box.right = MinusOne(box.right);
        box.bottom = MinusOne(box.bottom);
    } else {
        const double a = float((std::min(L, R) - xo) * xs), b = float((std::max(L, R) - xo + 1) * xs);
        const double c = float((std::min(T, B) - yo) * ys), d = float((std::max(T, B) - yo + 1) * ys);
        const float r = float(double(in->i_imageangle) * kPi / 180.0);
        const double C = float(std::cos(double(r))), S = float(std::sin(double(r)));
        // The extremes of the rotated corners are sums of separate minima and maxima. Room y grows
        // downwards, so the sine term is subtracted for y: at 90 degrees a 16 by 8 shape with its
        // origin at the top left spans x to x + 7 and y - 16 to y - 1.
        box.left = Rint(x + std::min(C * a, C * b) + std::min(S * c, S * d));
        box.right = MinusOne(Rint(x + std::max(C * a, C * b) + std::max(S * c, S * d)));
        box.top = Rint(y + std::min(C * c, C * d) - std::max(S * a, S * b));
        box.bottom = MinusOne(Rint(y + std::max(C * c, C * d) - std::min(S * a, S * b)));
    }
    in->i_precise = sprite->precise;
    in->i_bboxdirty = 0;
}
