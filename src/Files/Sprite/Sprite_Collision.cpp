// Pixel collision tests of placed sprites: a point, a rectangle, an ellipse or a line against
// one sprite's mask, and two sprites against each other. The callers have already found the
// bounding boxes overlapping.
#include <algorithm>
#include "Files/Debug/Profiler.h"
#include <cmath>
#include <limits>

#include "Files/Sprite/Sprite_Class.h"

namespace {

constexpr float kPi = 3.1415927f;

struct SRotation {
    float s, c;
};

// The angle is in degrees and is negated because y grows downward: 90 gives s = -1 and c near 0,
// so a frame offset of (10, 0) lands at (0, -10), above the sprite's position.
SRotation Rotation(float angle) {
    float a = -angle * kPi / 180.0f;
    return {std::sin(a), std::cos(a)};
}

// A frame coordinate as a whole number; values beyond 32 bits (and NaN) lie outside every frame.
int32_t Pixel(float v) {
    // Converting a float outside the int32_t range is undefined, so the range is tested first, and
    // NaN fails that test too. The value returned instead is negative, which the frame bounds
    // tests reject.
    return v >= -2147483648.0f && v < 2147483648.0f ? int32_t(v) : std::numeric_limits<int32_t>::min();
}

// At a scale of exactly 1 and an angle this close to 0, RectangleScan can map pixels with integer
// offsets and skip the trigonometry. The position plays no part.
bool ExactlyUnplaced(const SSpritePlacement& at) {
    return at.xscale == 1.0f && at.yscale == 1.0f && std::fabs(at.angle) < 0.0001f;
}

// One sprite's part in an exact test: how room pixels map into its frame.
struct SSampler {
    const CSprite* sprite;
    // Null when the frame has no mask; Counts then takes the whole frame as solid.
    const SSpriteMask* mask;
    const SSpritePlacement* at;
    int mode;          // 0 unscaled, 1 scaled, 2 rotated
    // A scale of 0 gives infinity here. The products in Counts are then infinite or NaN, and Pixel
    // puts them outside the frame.
    float invX, invY;  // single-precision reciprocals of the scales
    SRotation r;

    bool Counts(int32_t x, int32_t y) const {
        int32_t mx, my;
        // The difference of two 32-bit positions can overflow 32 bits, hence the 64-bit offsets.
        const int64_t dx = int64_t(x) - at->x, dy = int64_t(y) - at->y;
        if (mode == 0) {
            // Clamping makes the offset fit 32 bits, and both limits, -1 and the width, fail the
            // bounds test below: in a frame 32 wide an offset of 5000000000 becomes 32.
            mx = int32_t(std::clamp<int64_t>(dx + sprite->originX, -1, sprite->width));
            my = int32_t(std::clamp<int64_t>(dy + sprite->originY, -1, sprite->height));
        } else if (mode == 1) {
            // Pixel drops the fraction toward zero, so -0.4 becomes column 0 here, while
            // MapRotated floors it to -1.
            mx = Pixel(float(dx) * invX + float(sprite->originX));
            my = Pixel(float(dy) * invY + float(sprite->originY));
        } else {
            const float fx = float(dx), fy = float(dy);
            // Undoes the placement in reverse order: turn back, divide out the scale, then add the
            // origin.
            mx = Pixel((fy * r.s + fx * r.c) * invX + float(sprite->originX));
            my = Pixel((fy * r.c - fx * r.s) * invY + float(sprite->originY));
        }
        if (mx < 0 || my < 0 || mx >= sprite->width || my >= sprite->height) return false;
        return !mask || mask->bytes[size_t(my) * size_t(sprite->width) + size_t(mx)] != 0;
    }
};

// The sampler keeps the address of the placement, so the placement must outlive it.
SSampler MakeSampler(const CSprite* sprite, const SSpritePlacement& at, int mode) {
    return {sprite, sprite->GetMask(at.frame), &at, mode, 1.0f / at.xscale, 1.0f / at.yscale, Rotation(at.angle)};
}

// The room pixels a placed frame can cover: the box around its four corners, a pixel wider on
// every side. Bounding boxes come from the file and the game and may be far larger than the frame.
struct SArea {
    int64_t left, top, right, bottom;
};

SArea FrameArea(const CSprite* sprite, const SSpritePlacement& at) {
    const SRotation r = Rotation(at.angle);
    double low[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double high[2] = {-low[0], -low[1]};
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of the corner number picks the right edge and bit 1 the bottom one, so 0 to 3
        // visit all four corners. With width 32, origin 16 and scale 2, u is -32 or 32.
        const double u = (double((corner & 1) ? sprite->width : 0) - sprite->originX) * at.xscale;
        const double v = (double((corner & 2) ? sprite->height : 0) - sprite->originY) * at.yscale;
        // The turn from frame to room, the inverse of the one in Counts.
        const double d[2] = {u * r.c - v * r.s, u * r.s + v * r.c};
        for (int axis = 0; axis < 2; ++axis) {
            low[axis] = std::min(low[axis], d[axis]);
            high[axis] = std::max(high[axis], d[axis]);
        }
    }
    // Outside the 32-bit range nothing counts; NaN leaves the whole range.
    auto whole = [](double v, double fallback) {
        // The fallbacks are 2^32 either way, so the box still covers the whole 32-bit range after
        // a 32-bit position is added.
        return v >= -4294967296.0 && v <= 4294967296.0 ? int64_t(std::floor(v)) : int64_t(fallback);
    };
    return {at.x + whole(low[0], -4294967296.0) - 1, at.y + whole(low[1], -4294967296.0) - 1,
            at.x + whole(high[0], 4294967296.0) + 1, at.y + whole(high[1], 4294967296.0) + 1};
}

// The square of one axis of the ellipse test; a radius of 0 holds only its centre line.
double EllipseTerm(int32_t v, int32_t centre, int32_t radius) {
    if (radius == 0) return v == centre ? 0.0 : std::numeric_limits<double>::infinity();
    double t = double(int64_t(v) - centre) / double(radius);
    return t * t;
}

}  // namespace

// Scans the overlap of both bounding boxes and both frame areas column by column, and stops at the
// first room pixel that counts for both sprites.
bool PreciseCollision(const CSprite* a, const SSpritePlacement& atA, const CSprite* b, const SSpritePlacement& atB) {
    ProfileScope profile(PROF_PreciseCollision);
    if (a->frameCount <= 0 || b->frameCount <= 0) return false;
    int mode;
    if (atA.xscale == 1.0f && atA.yscale == 1.0f && atB.xscale == 1.0f && atB.yscale == 1.0f && atA.angle == 0.0f &&
        atB.angle == 0.0f)
        mode = 0;
    else if (atA.angle == 0.0f && atB.angle == 0.0f)
        mode = 1;
    else
        mode = 2;
    // Both samplers share one mode, so a single turned sprite sends the other through the rotated
    // mapping as well.
    const SSampler sa = MakeSampler(a, atA, mode), sb = MakeSampler(b, atB, mode);
    const SArea fa = FrameArea(a, atA), fb = FrameArea(b, atB);
    // The bounding boxes hold the range within 32 bits, so the casts in the loop lose nothing.
    // Boxes 10..40 and 30..60 leave 30..40, ends included; without an overlap left exceeds right
    // and nothing is scanned.
    const int64_t left = std::max({int64_t(atA.left), int64_t(atB.left), fa.left, fb.left});
    const int64_t right = std::min({int64_t(atA.right), int64_t(atB.right), fa.right, fb.right});
    const int64_t top = std::max({int64_t(atA.top), int64_t(atB.top), fa.top, fb.top});
    const int64_t bottom = std::min({int64_t(atA.bottom), int64_t(atB.bottom), fa.bottom, fb.bottom});
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y)
            if (sa.Counts(int32_t(x), int32_t(y)) && sb.Counts(int32_t(x), int32_t(y))) return true;
    return false;
}

// Takes doubles because LineCollision passes positions between pixels. The floor comes before
// Pixel so that -0.4 falls at -1, outside the frame, and not at 0.
void CSprite::MapRotated(const SSpritePlacement& at, double x, double y, int32_t* mx, int32_t* my) const {
    const SRotation r = Rotation(at.angle);
    const float dx = float(x - at.x), dy = float(y - at.y);
    *mx = Pixel(std::floor((dy * r.s + dx * r.c) / at.xscale + float(originX)));
    *my = Pixel(std::floor((dy * r.c - dx * r.s) / at.yscale + float(originY)));
}

bool CSprite::Solid(const SSpriteMask* mask, int32_t w, int32_t h, int32_t mx, int32_t my) {
    if (mx < 0 || my < 0 || mx >= w || my >= h) return false;
    // Rows of w bytes lie one after another. Only a byte of exactly 1 is solid here, which is what
    // CollisionMask stores.
    return mask->bytes[size_t(my) * size_t(w) + size_t(mx)] == 1;
}

bool CSprite::PointCollision(const SSpritePlacement& at, int32_t px, int32_t py) const {
    const SSpriteMask* mask = GetMask(at.frame);
    // Without a mask the overlapping bounding boxes decide, even for a sprite without frames.
    if (!mask) return true;
    if (frameCount <= 0) return false;
    int32_t mx, my;
    if (std::fabs(at.angle) < 0.0001f) {
        // A point at 105 against a sprite at 100 with scale 2 and origin 16 gives 2.5 + 16 = 18.5,
        // column 18.
        mx = Pixel(std::floor(float(int64_t(px) - at.x) / at.xscale + float(originX)));
        my = Pixel(std::floor(float(int64_t(py) - at.y) / at.yscale + float(originY)));
    } else {
        MapRotated(at, px, py, &mx, &my);
    }
    return Solid(mask, width, height, mx, my);
}

bool CSprite::RectangleScan(const SSpritePlacement& at, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            bool ellipse) const {
    const SSpriteMask* mask = GetMask(at.frame);
    if (!mask) return true;
    if (frameCount <= 0) return false;
    const bool plain = ExactlyUnplaced(at);
    // Added in 64 bits because two large coordinates can overflow 32. Bounds 10 and 20 give centre
    // 15 and radius 5.
    const int32_t cx = int32_t((int64_t(left) + right) / 2), cy = int32_t((int64_t(top) + bottom) / 2);
    const int32_t rx = int32_t((int64_t(right) - left) / 2), ry = int32_t((int64_t(bottom) - top) / 2);
    const int32_t x0 = std::max(left, at.left), x1 = std::min(right, at.right);
    const int32_t y0 = std::max(top, at.top), y1 = std::min(bottom, at.bottom);
    // A 64-bit counter lets the loop end even when x1 is the largest 32-bit value.
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) {
            // Pixels exactly on the ellipse, where the sum is 1, are still looked up in the mask.
            if (ellipse && EllipseTerm(int32_t(x), cx, rx) + EllipseTerm(int32_t(y), cy, ry) > 1.0) continue;
            int32_t mx, my;
            if (plain) {
                mx = int32_t(std::clamp<int64_t>(x - at.x + originX, -1, width));
                my = int32_t(std::clamp<int64_t>(y - at.y + originY, -1, height));
            } else {
                MapRotated(at, double(x), double(y), &mx, &my);
            }
            if (Solid(mask, width, height, mx, my)) return true;
        }
    }
    return false;
}

bool CSprite::RectangleCollision(const SSpritePlacement& at, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) const {
    return RectangleScan(at, left, top, right, bottom, false);
}

bool CSprite::EllipseCollision(const SSpritePlacement& at, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) const {
    return RectangleScan(at, left, top, right, bottom, true);
}

bool CSprite::LineCollision(const SSpritePlacement& at, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const SSpriteMask* mask = GetMask(at.frame);
    if (!mask) return true;
    if (frameCount <= 0) return false;
    // A level or upright line is a rectangle one pixel thick. A single point also ends here, which
    // keeps the slope's divisor below from being 0.
    if (x1 == x2 || y1 == y2)
        return RectangleScan(at, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), false);
    const bool alongX = std::llabs(int64_t(x2) - x1) >= std::llabs(int64_t(y2) - y1);
    // Step along the longer axis from the end with the smaller coordinate.
    if (alongX ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Only the stepped axis is clipped to the bounding box; Solid turns away positions that leave
    // the frame on the other axis.
    const int32_t from = alongX ? std::max(x1, at.left) : std::max(y1, at.top);
    const int32_t to = alongX ? std::min(x2, at.right) : std::min(y2, at.bottom);
    const double slope = alongX ? double(int64_t(y2) - y1) / double(int64_t(x2) - x1)
                                : double(int64_t(x2) - x1) / double(int64_t(y2) - y1);
    for (int64_t v = from; v <= to; ++v) {
        double px = alongX ? double(v) : double(x1) + double(v - y1) * slope;
        // Measured from the line's own start and not from the clipped one, so clipping doesn't
        // shift the line: from (0, 0) to (10, 4) the slope is 0.4, and v = 5 gives y = 2.
        double py = alongX ? double(y1) + double(v - x1) * slope : double(v);
        int32_t mx, my;
        MapRotated(at, px, py, &mx, &my);
        if (Solid(mask, width, height, mx, my)) return true;
    }
    return false;
}
