// The bounding polygons of a posed skeleton, and the point and segment tests on them.
#include <algorithm>

#include "Host/Skeleton/HostSkeleton.h"

namespace HostSkeleton {

// Gathers the bounding box attachments of a skeleton as world polygons, with one box around them
// all, and answers hit tests against that snapshot. Update must follow UpdateWorldTransform and be
// repeated when the skeleton moves or changes attachments. The tests reject by the outer box first
// and then try polygon after polygon.
void SkeletonBounds::Update(const Skeleton& skeleton) {
    polygons.clear();
    minX = minY = 0, maxX = maxY = 0;
    bool first = true;
    for (const Slot& slot : skeleton.slots) {
        if (!slot.attachment || slot.attachment->type != AttachmentType::BoundingBox) continue;
        std::vector<float> polygon;
        ComputeWorldVertices(*slot.attachment, skeleton, slot, &polygon);
        for (size_t i = 0; i + 1 < polygon.size(); i += 2) {
            // The first point seeds the box; starting from the zeros would stretch it to the
            // origin.
            if (first) minX = maxX = polygon[i], minY = maxY = polygon[i + 1], first = false;
            minX = std::min(minX, polygon[i]), maxX = std::max(maxX, polygon[i]);
            minY = std::min(minY, polygon[i + 1]), maxY = std::max(maxY, polygon[i + 1]);
        }
        polygons.push_back(std::move(polygon));
    }
}

bool SkeletonBounds::AabbContainsPoint(float x, float y) const {
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

bool SkeletonBounds::ContainsPoint(float x, float y) const {
    // Without polygons the box is the point (0, 0), hence the separate check for an empty list.
    if (polygons.empty() || !AabbContainsPoint(x, y)) return false;
    for (const std::vector<float>& polygon : polygons)
        if (PolygonContainsPoint(polygon, x, y)) return true;
    return false;
}

bool SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    if (polygons.empty()) return false;
    // Both ends on one outer side of the box: no crossing.
    if ((x1 <= minX && x2 <= minX) || (y1 <= minY && y2 <= minY) || (x1 >= maxX && x2 >= maxX) ||
        (y1 >= maxY && y2 >= maxY))
        return false;
    for (const std::vector<float>& polygon : polygons)
        if (PolygonIntersectsSegment(polygon, x1, y1, x2, y2)) return true;
    return false;
}

bool PolygonContainsPoint(const std::vector<float>& polygon, float x, float y) {
    const size_t n = polygon.size() / 2;
    bool inside = false;
    // j trails i, starting at the last point, so the closing edge is included.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = polygon[2 * i], yi = polygon[2 * i + 1], xj = polygon[2 * j], yj = polygon[2 * j + 1];
        // Each edge to the right of the point toggles the result. In a square from 0 to 4, the
        // point (1, 2) has only the right edge beyond it and is inside; (-1, 2) has two and is
        // outside. Edges that pass this height test have differing ys, so the divisor isn't zero.
        if ((yi < y) != (yj < y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return n > 0 && inside;
}

// Tests edges only, so a segment wholly inside gives false.
bool PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2, float y2) {
    const size_t n = polygon.size() / 2;
    auto cross = [](float ax, float ay, float bx, float by) { return double(ax) * by - double(ay) * bx; };
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const float x3 = polygon[2 * i], y3 = polygon[2 * i + 1], x4 = polygon[2 * j], y4 = polygon[2 * j + 1];
        const double d = cross(x2 - x1, y2 - y1, x4 - x3, y4 - y3);
        // Parallel or zero-length pairs have no single crossing and are skipped.
        if (d == 0) continue;
        // t is the position along the segment, u along the edge. From (0, 0) to (4, 0) against an
        // edge from (2, -1) to (2, 1), d is 8 and both come to 0.5.
        const double t = cross(x3 - x1, y3 - y1, x4 - x3, y4 - y3) / d;
        const double u = cross(x3 - x1, y3 - y1, x2 - x1, y2 - y1) / d;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return true;
    }
    return false;
}

}  // namespace HostSkeleton
