// Collision tests of instances: a point, a rectangle, an ellipse or a line against one
// instance, and two instances against each other. Bounding boxes decide first; the sprite's
// masks only when the caller asks for precision and the shape is precise.
#include <algorithm>
#include "Files/Debug/Profiler.h"
#include <cmath>

#include "Files/Code/Code_Arguments.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Animation/SkeletonAnimation.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

int32_t Rint(double value) { return Real_RoundToInt32(value); }

// The sprite that gives the instance its shape, when it exists and has a frame.
const CSprite* UsableShape(const CInstance* in) {
    // A mask index of 0 or more replaces the sprite outright: when that mask is missing or has no
    // frame the result is null, with no return to i_spriteindex.
    const CSprite* sprite = Sprite_Get(in->i_maskindex >= 0 ? in->i_maskindex : in->i_spriteindex);
    return sprite && sprite->frameCount >= 1 ? sprite : nullptr;
}

// The box brought up to date: a skeleton's from its posed bounding polygons, else the sprite's.
const SBoundingBox& PreparedBox(CInstance* in) {
    // A skeleton's box is computed on each call, whatever i_bboxdirty says, since a pose can
    // change while the instance stands still. If that fails, the code below falls back on the
    // instance's ordinary box.
    if (CSkeletonAnimation* skeleton = in->GetSkeleton()) {
        SkeletonUse use(skeleton);
        int32_t box[4];
        if (skeleton->ComputeBoundingBox(box, in->SkeletonPlacement())) {
            in->i_bbox = {box[0], box[1], box[2], box[3]};
            in->i_bboxdirty = 0;
            // The rectangle, ellipse and line tests read i_precise, so setting it here lets them
            // go on to the skeleton's own shape.
            in->i_precise = 1;
        }
    }
    if (in->i_bboxdirty) Compute_BoundingBox(in);
    return in->i_bbox;
}

SSpritePlacement Placement(const CInstance* in) {
    // The box is copied as it stands, so PreparedBox must have run on this instance first.
    const SBoundingBox& box = in->i_bbox;
    return {Real_TruncateToInt32(in->i_imageindex),
            box.left,
            box.top,
            box.right,
            box.bottom,
            Rint(in->i_x),
            Rint(in->i_y),
            in->i_imagescalex,
            in->i_imagescaley,
            in->i_imageangle};
}

// Whether the sorted rectangle misses the box (the far edges cover up to right + 1, bottom + 1).
bool MissesBox(const SBoundingBox& box, double xmin, double ymin, double xmax, double ymax) {
    // In doubles the + 1 cannot overflow at the largest int32. A box from 10 to 19 is hit by an
    // xmin of 19.5 and missed by 20; on the near side an xmax of 10 touches it and 9.9 does not.
    return xmin >= double(box.right) + 1 || double(box.left) > xmax || ymin >= double(box.bottom) + 1 ||
           double(box.top) > ymax;
}

}  // namespace

SSkeletonPlacement CInstance::SkeletonPlacement() const {
    return {Real_TruncateToInt32(i_imageindex), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle};
}

bool PointInEllipse(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x, int32_t y) {
    // 64-bit sums keep l + r and r - l from overflowing. The halves are whole numbers: l = 0 and r
    // = 5 give centre 2 and radius 2, so on the centre row x = 4 is inside and x = 5 is not.
    const int64_t cx = (int64_t(l) + r) / 2, rx = (int64_t(r) - l) / 2;
    const int64_t cy = (int64_t(t) + b) / 2, ry = (int64_t(b) - t) / 2;
    if (rx == 0 || ry == 0) return false;
    const double dx = double(x - cx) / double(rx), dy = double(y - cy) / double(ry);
    return dx * dx + dy * dy <= 1.0;
}

bool CInstance::CollisionPoint(float px, float py, bool precise) {
    const SBoundingBox& box = PreparedBox(this);
    if (px >= double(box.right) + 1 || px < box.left || py >= double(box.bottom) + 1 || py < box.top || i_marked)
        return false;
    const CSprite* shape = UsableShape(this);
    // A missing shape means no hit here even for an imprecise test; the rectangle, ellipse and
    // line tests answer that case from the box alone.
    if (!shape) return false;
    if (!precise || !shape->precise) return true;
    if (CSkeletonAnimation* skeleton = GetSkeleton()) {
        SkeletonUse use(skeleton);
        return skeleton->CollisionPoint(SkeletonPlacement(), px, py);
    }
    return shape->PointCollision(Placement(this), Rint(px), Rint(py));
}

bool CInstance::CollisionRectangle(float x1, float y1, float x2, float y2, bool precise) {
    const SBoundingBox& box = PreparedBox(this);
    const float xmin = std::min(x1, x2), xmax = std::max(x1, x2), ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    if (MissesBox(box, xmin, ymin, xmax, ymax) || i_marked) return false;
    if (!precise || !i_precise) return true;
    const CSprite* shape = UsableShape(this);
    if (!shape) return false;
    if (CSkeletonAnimation* skeleton = GetSkeleton()) {
        SkeletonUse use(skeleton);
        return skeleton->CollisionRectangle(SkeletonPlacement(), x1, y1, x2, y2);
    }
    return shape->RectangleCollision(Placement(this), Rint(xmin), Rint(ymin), Rint(xmax), Rint(ymax));
}

bool CInstance::CollisionEllipse(float x1, float y1, float x2, float y2, bool precise) {
    const SBoundingBox& box = PreparedBox(this);
    const float xmin = std::min(x1, x2), xmax = std::max(x1, x2), ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    if (MissesBox(box, xmin, ymin, xmax, ymax) || i_marked) return false;
    // Corners that round to the same column or row leave an ellipse without a radius, in which
    // PointInEllipse finds nothing, so the rectangle test answers: 3.6 and 4.2 both become 4.
    if (Rint(x1) == Rint(x2) || Rint(y1) == Rint(y2)) return CollisionRectangle(x1, y1, x2, y2, precise);
    const int32_t l = Rint(xmin), t = Rint(ymin), r = Rint(xmax), b = Rint(ymax);
    const double cx = (double(x1) + double(x2)) / 2, cy = (double(y1) + double(y2)) / 2;
    // The bounding rectangles already overlap, so a centre within the box's columns or rows
    // settles it. Otherwise the box lies off a diagonal and one of its corners must be inside: for
    // an ellipse from 0,0 to 10,10 the corner 8,8 gives 0.36 + 0.36 and hits, while 9,9 gives 0.64
    // + 0.64 and misses.
    const bool overlap = (cx >= box.left && cx <= box.right) || (cy >= box.top && cy <= box.bottom) ||
                         PointInEllipse(l, t, r, b, box.left, box.top) ||
                         PointInEllipse(l, t, r, b, box.left, box.bottom) ||
                         PointInEllipse(l, t, r, b, box.right, box.top) ||
                         PointInEllipse(l, t, r, b, box.right, box.bottom);
    if (!overlap) return false;
    if (!precise || !i_precise) return true;
    if (CSkeletonAnimation* skeleton = GetSkeleton()) {
        SkeletonUse use(skeleton);
        SSkeletonPlacement at = SkeletonPlacement();
        at.x = float(Rint(i_x)), at.y = float(Rint(i_y));
        return skeleton->CollisionEllipse(at, l, t, r, b);
    }
    const CSprite* shape = UsableShape(this);
    if (!shape) return false;
    return shape->EllipseCollision(Placement(this), l, t, r, b);
}

bool CInstance::CollisionLine(float x1, float y1, float x2, float y2, bool precise) {
    const SBoundingBox& box = PreparedBox(this);
    if (MissesBox(box, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)) || i_marked)
        return false;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Clip the segment to the box's columns.
    if (x1 < box.left) {
        // x2 is not left of the box here, or MissesBox would have ended the test, so the divisor
        // is above 0. y1 is moved first because it needs the old x1: from 0,0 to 20,10 with left
        // at 10, y1 becomes 5, then x1 becomes 10.
        y1 = float(y1 + (float(box.left) - x1) * (y2 - y1) / (x2 - x1));
        x1 = float(box.left);
    }
    const float right = float(double(box.right) + 1);
    if (x2 > right) {
        // Clipping goes on from the moved start: with right at 15 the same line gets y2 = 10 - 5 *
        // 5 / 10 = 7.5.
        y2 = float(y2 + (right - x2) * (y2 - y1) / (x2 - x1));
        x2 = right;
    }
    const double bottom = double(box.bottom) + 1;
    // With both ends inside the columns, the line misses when both are above or both are below.
    // The line just traced ends at 7.5 and misses a box whose top is 8, although its unclipped
    // rectangle reached down to 10.
    if ((y1 < box.top && y2 < box.top) || (y1 >= bottom && y2 >= bottom)) return false;
    if (!precise || !i_precise) return true;
    const CSprite* shape = UsableShape(this);
    if (!shape) return false;
    if (CSkeletonAnimation* skeleton = GetSkeleton()) {
        SkeletonUse use(skeleton);
        return skeleton->CollisionLine(SkeletonPlacement(), x1, y1, x2, y2);
    }
    return shape->LineCollision(Placement(this), Rint(x1), Rint(y1), Rint(x2), Rint(y2));
}

// The instance test when a has a skeleton animation.
bool CollisionSkeleton(CInstance* a, CInstance* b, bool precise) {
    CSkeletonAnimation* sa = a->GetSkeleton();
    CSkeletonAnimation* sb = b->GetSkeleton();
    SkeletonUse useA(sa);
    const SBoundingBox& ab = PreparedBox(a);
    const SBoundingBox& bb = PreparedBox(b);
    // The far edges cover one unit more, and in 64 bits that cannot overflow: right 9 meets left 9
    // but not left 10.
    const bool overlap = int64_t(bb.left) < int64_t(ab.right) + 1 && int64_t(bb.right) + 1 > int64_t(ab.left) &&
                         int64_t(bb.top) < int64_t(ab.bottom) + 1 && int64_t(bb.bottom) + 1 > int64_t(ab.top);
    if (!overlap) return false;
    const CSprite* shapeB = UsableShape(b);
    if (!shapeB) return false;
    if (!precise) return true;
    // The precision of a comes from i_spriteindex and not from its mask, since GetSkeleton builds
    // the skeleton from that sprite too. If neither side is precise, the overlap of the boxes
    // decides.
    const CSprite* spriteA = Sprite_Get(a->i_spriteindex);
    if (!(spriteA && spriteA->precise) && !shapeB->precise) return true;
    if (!sb) return sa->CollisionSprite(a->SkeletonPlacement(), shapeB, Placement(b));
    SkeletonUse useB(sb);
    return sa->CollisionSkeleton(a->SkeletonPlacement(), sb, b->SkeletonPlacement());
}

bool Collision_Instance(CInstance* a, CInstance* b, bool precise) {
    ProfileScope profile(PROF_Collision_Instance);
    if (a == b || a->i_marked || b->i_marked) return false;
    if (a->GetSkeleton()) return CollisionSkeleton(a, b, precise);
    // When b alone has a skeleton the two swap places, as CollisionSkeleton needs one on its first
    // argument.
    if (b->GetSkeleton()) return CollisionSkeleton(b, a, precise);
    const SBoundingBox& bb = PreparedBox(b);
    const SBoundingBox& ab = PreparedBox(a);
    const bool overlap = int64_t(bb.left) < int64_t(ab.right) + 1 && int64_t(bb.right) + 1 > int64_t(ab.left) &&
                         int64_t(bb.top) < int64_t(ab.bottom) + 1 && int64_t(bb.bottom) + 1 > int64_t(ab.top);
    if (!overlap) return false;
    const CSprite* sa = UsableShape(a);
    const CSprite* sb = UsableShape(b);
    if (!sa || !sb) return false;
    if (!precise || (!sa->precise && !sb->precise)) return true;
    return PreciseCollision(sa, Placement(a), sb, Placement(b));
}
