/*
 * Keeps an editable list of control points and turns it into a polyline whose points carry the
 * length travelled so far. Edits change m_points and end in ComputeInternal, which throws the old
 * polyline away, builds a straight or smooth one and then measures it. GetPosition reads only that
 * polyline and its distances, and Draw samples the path through GetPosition, so a change to the
 * points that skips ComputeInternal would leave both on the old route. The object owns both
 * arrays; they grow on demand and are released by Clear and the destructor.
 */
#include "Files/Path/Path_Class.h"

#include <cmath>

#include "Files/Base/LittleEndian.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Runner/GameImage.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr double kPi = 3.1415927410125732;  // single-precision pi held as a double
// Control legs of a smooth piece longer than this (squared, pixels) are split further.
constexpr float kSplitSquared = 16;
// The primitive batch keeps this many vertices of a strip; drawing more adds nothing.
constexpr int32_t kMaxStripVertices = 1001;
constexpr int kLineStrip = 3;
// A game file's precision is kept as it is; the subdivision goes no deeper than this, which no
// path within a room's reach needs (the control legs halve at each level and stop at 4 pixels),
// so absurd coordinates cannot make a path of billions of points.
constexpr int32_t kMaxSmoothDepth = 16;

// The speed is averaged with the position, so speed changes along a smooth path as gradually as
// the curve does.
SPathPoint Mid(const SPathPoint& a, const SPathPoint& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

// Stays squared to avoid a root: a leg of 4 pixels gives 16, which is not above kSplitSquared and
// so is not split.
float SquaredLeg(const SPathPoint& a, const SPathPoint& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

CPath::~CPath() {
    MemoryManager::Free(m_points);
    MemoryManager::Free(m_internal);
}

bool CPath::LoadFromChunk(GameImage& image, uint32_t offset) {
    const uint8_t* head = image.At(offset, 20, "a path entry lies outside the file");
    if (!head) return false;
    uint32_t count = ReadU32(head + 16);
    // Dividing the remaining bytes by 12 avoids the overflow that count * 12 could have in 32
    // bits. The header check above has to come first, or the subtraction could wrap below zero.
    if (count > (image.Size() - offset - 20) / 12) {
        image.Damage(offset + 16, "a path's points run past the end of the file");
        return false;
    }
    const uint8_t* points = image.At(offset + 20, count * 12, "a path's points lie outside the file");
    if (!points) return false;
    // The kind is stored unchanged, unlike in SetKind; ComputeInternal treats every value but 1 as
    // straight.
    m_kind = int32_t(ReadU32(head + 4));
    m_closed = ReadU32(head + 8) != 0;
    m_precision = ReadI32(head + 12);
    ReservePoints(int32_t(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = points + 12 * i;
        m_points[i] = {ReadF32(p), ReadF32(p + 4), ReadF32(p + 8)};
    }
    m_count = int32_t(count);
    ComputeInternal();
    return true;
}

void CPath::Assign(const CPath& other) {
    if (&other == this) return;
    m_kind = other.m_kind;
    m_closed = other.m_closed;
    m_precision = other.m_precision;
    AssignPoints(other.m_points, other.m_count);
}

// Kind, closed and precision survive. The pointers and capacities must be reset together, because
// the next ReservePoints or AddInternal trusts them; the final ComputeInternal brings the length
// and internal count to 0.
void CPath::Clear() {
    MemoryManager::Free(m_points);
    MemoryManager::Free(m_internal);
    m_points = nullptr;
    m_internal = nullptr;
    m_pointCapacity = m_internalCapacity = 0;
    m_count = 0;
    ComputeInternal();
}

void CPath::AssignPoints(const SPathPoint* points, int32_t count) {
    ReservePoints(count);
    for (int32_t i = 0; i < count; ++i) m_points[i] = points[i];
    m_count = count;
    ComputeInternal();
}

void CPath::ReservePoints(int32_t capacity) {
    // Storage never shrinks here, so deleting points and adding them again needs no new
    // allocation.
    if (capacity <= m_pointCapacity) return;
    MemoryManager::ReallocInPlace(m_points, sizeof(SPathPoint) * size_t(capacity), __FILE__, __LINE__);
    m_pointCapacity = capacity;
}

int32_t CPath::AddPoint(float x, float y, float speed) {
    int32_t index = m_count;
    InsertPoint(index, x, y, speed);
    return index;
}

void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index > m_count) return;
    if (m_count >= m_pointCapacity) ReservePoints(m_count + 5);
    // Runs from the end downwards so that no record is overwritten before it has moved: inserting
    // at 1 among 3 points moves 2 to 3, then 1 to 2.
    for (int32_t i = m_count; i > index; --i) m_points[i] = m_points[i - 1];
    m_points[index] = {x, y, speed};
    ++m_count;
    ComputeInternal();
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index >= m_count) return;
    m_points[index] = {x, y, speed};
    ComputeInternal();
}

void CPath::DeletePoint(int32_t index) {
    if (index < 0 || index >= m_count) return;
    // Runs upwards, the opposite of InsertPoint, because the gap is at the low end.
    for (int32_t i = index; i + 1 < m_count; ++i) m_points[i] = m_points[i + 1];
    --m_count;
    ComputeInternal();
}

void CPath::SetKind(uint32_t kind) {
    m_kind = kind == 1 ? 1 : 0;
    ComputeInternal();
}

void CPath::SetClosed(bool closed) {
    m_closed = closed;
    ComputeInternal();
}

void CPath::SetPrecision(int32_t precision) {
    m_precision = precision < 0 ? 0 : (precision > 8 ? 8 : precision);
    ComputeInternal();
}

void CPath::Reverse() {
    if (m_count < 2) return;
    // With 5 points i goes from 0 to 2 and the middle one is swapped with itself, which changes
    // nothing; with 4 it stops at 1.
    for (int32_t i = 0; i <= (m_count - 1) / 2; ++i) {
        SPathPoint swap = m_points[i];
        m_points[i] = m_points[m_count - 1 - i];
        m_points[m_count - 1 - i] = swap;
    }
    ComputeInternal();
}

void CPath::Shift(float dx, float dy) {
    for (int32_t i = 0; i < m_count; ++i) {
        m_points[i].x += dx;
        m_points[i].y += dy;
    }
    ComputeInternal();
}

void CPath::Append(const CPath& other) {
    // The count is taken before m_count grows. When other is this path, its m_points is read again
    // after the reallocation, and the sources 0 to added - 1 lie below the targets, so the path is
    // doubled correctly.
    int32_t added = other.m_count;
    ReservePoints(m_count + added);
    for (int32_t i = 0; i < added; ++i) m_points[m_count + i] = other.m_points[i];
    m_count += added;
    ComputeInternal();
}

void CPath::GetCentre(float* x, float* y) const {
    if (m_count == 0) {
        *x = *y = 0;
        return;
    }
    // The result is the middle of the bounding box, not the average of the points: x values 0, 10
    // and 100 give 50.
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (int32_t i = 0; i < m_count; ++i) {
        const SPathPoint& p = m_points[i];
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
    }
    *x = (minX + maxX) / 2;
    *y = (minY + maxY) / 2;
}

template <typename Transform>
void CPath::AboutCentre(Transform transform) {
    float cx, cy;
    // The centre is taken once, before any point moves; taking it inside the loop would let it
    // drift as points change.
    GetCentre(&cx, &cy);
    for (int32_t i = 0; i < m_count; ++i) {
        float x = m_points[i].x - cx, y = m_points[i].y - cy;
        transform(x, y);
        m_points[i].x = x + cx;
        m_points[i].y = y + cy;
    }
    ComputeInternal();
}

void CPath::Mirror() {
    AboutCentre([](float& x, float&) { x = -x; });
}

void CPath::Flip() {
    AboutCentre([](float&, float& y) { y = -y; });
}

// A positive angle turns from positive x towards negative y: at 90 degrees an offset of (10, 0)
// from the centre becomes (0, -10).
void CPath::Rotate(float angle) {
    float a = float(double(angle) * kPi / 180.0);
    float c = std::cos(a), s = std::sin(a);
    AboutCentre([c, s](float& x, float& y) {
        // Held in a temporary because the next line still needs the old x.
        float rx = c * x + s * y;
        y = c * y - s * x;
        x = rx;
    });
}

void CPath::Rescale(float xscale, float yscale) {
    AboutCentre([xscale, yscale](float& x, float& y) {
        x *= xscale;
        y *= yscale;
    });
}

SPathPoint CPath::GetPoint(int32_t index) const {
    if (index < 0 || index >= m_count) return {0, 0, 1};
    return m_points[index];
}

void CPath::AddInternal(const SPathPoint& point) {
    if (m_internalCount >= m_internalCapacity) {
        int32_t capacity = m_internalCount + 10;
        MemoryManager::ReallocInPlace(m_internal, sizeof(SPathInternalPoint) * size_t(capacity), __FILE__, __LINE__);
        m_internalCapacity = capacity;
    }
    // The distance is a placeholder until ComputeLength fills it in.
    m_internal[m_internalCount++] = {point.x, point.y, point.speed, 0};
}

// Halves a quadratic Bezier curve. The middle is the curve's point at one half, and each half is
// again such a curve, with the midpoint of a leg as its control. The start and end are not added,
// only the middles, in order along the curve. For start (0, 0), control (16, 0) and end (16, 16)
// the middle is (12, 4), and both legs of 16 pixels are split further. A depth of d gives at most
// 2^d - 1 points, so 15 for a depth of 4.
void CPath::SmoothSegment(int32_t depth, const SPathPoint& start, const SPathPoint& control, const SPathPoint& end) {
    if (depth <= 0) return;
    SPathPoint middle = {(start.x + 2 * control.x + end.x) / 4, (start.y + 2 * control.y + end.y) / 4,
                         (start.speed + 2 * control.speed + end.speed) / 4};
    if (SquaredLeg(control, start) > kSplitSquared) SmoothSegment(depth - 1, start, Mid(start, control), middle);
    AddInternal(middle);
    if (SquaredLeg(control, end) > kSplitSquared) SmoothSegment(depth - 1, middle, Mid(control, end), end);
}

void CPath::ComputeStraight() {
    for (int32_t i = 0; i < m_count; ++i) AddInternal(m_points[i]);
    // Repeating the first point gives the closing edge a length of its own, so positions run back
    // to the start.
    if (m_closed && m_count > 0) AddInternal(m_points[0]);
}

// Each corner b gets a curve from the midpoint before it to the midpoint after it, so neighbouring
// curves meet with the same direction and the path passes near its inner points, not through them.
void CPath::ComputeSmooth() {
    const int32_t n = m_count;
    if (n == 0) return;
    if (!m_closed) AddInternal(m_points[0]);
    // A closed path rounds all n corners, with the indices wrapping round. An open one rounds only
    // the inner ones: 4 points give corners 1 and 2, and its two end points are added as they are.
    // With 2 open points no corner is left and the path is a straight line.
    const int32_t last = m_closed ? n : n - 2;
    const int32_t depth = m_precision < kMaxSmoothDepth ? m_precision : kMaxSmoothDepth;
    for (int32_t k = 1; k <= last; ++k) {
        const SPathPoint& a = m_points[(k - 1) % n];
        const SPathPoint& b = m_points[k % n];
        const SPathPoint& c = m_points[(k + 1) % n];
        SmoothSegment(depth, Mid(a, b), b, Mid(b, c));
    }
    if (!m_closed) {
        AddInternal(m_points[n - 1]);
    } else if (m_internalCount > 0) {
        // A closed path of precision 0 has no internal points to close with.
        SPathInternalPoint first = m_internal[0];
        // The point is passed from a copy, since AddInternal may move the m_internal array while
        // it grows.
        AddInternal({first.x, first.y, first.speed});
    }
}

// Distances never decrease along the polyline, which the search in GetPosition depends on. Points
// (0, 0), (3, 4) and (3, 10) get 0, 5 and 11.
void CPath::ComputeLength() {
    m_length = 0;
    for (int32_t i = 0; i < m_internalCount; ++i) {
        if (i > 0) {
            float dx = m_internal[i].x - m_internal[i - 1].x, dy = m_internal[i].y - m_internal[i - 1].y;
            m_length += std::sqrt(dx * dx + dy * dy);
        }
        m_internal[i].distance = m_length;
    }
}

void CPath::ComputeInternal() {
    // Only the count is reset; the storage is reused by the rebuild.
    m_internalCount = 0;
    if (m_kind == 1)
        ComputeSmooth();
    else
        ComputeStraight();
    ComputeLength();
}

void CPath::GetPosition(float fraction, float* x, float* y, float* speed) const {
    *x = 0;
    *y = 0;
    *speed = 100;
    if (m_internalCount == 0) return;
    const SPathInternalPoint* point = nullptr;
    // A single point or a zero length leaves no segment to interpolate on, so every fraction gives
    // the first point.
    if (m_internalCount == 1 || m_length == 0 || fraction <= 0)
        point = &m_internal[0];
    else if (fraction >= 1)
        point = &m_internal[m_internalCount - 1];
    if (point) {
        *x = point->x;
        *y = point->y;
        *speed = point->speed;
        return;
    }
    float along = m_length * fraction;
    // Finds the segment that holds the wanted length by a linear scan, stopping at the last but
    // one point so that i + 1 exists. With distances 0, 5 and 11 and fraction 0.5, along is 5.5, i
    // ends at 1, t is 0.5 and span is 6, so a twelfth of the segment is covered.
    int32_t i = 0;
    while (i < m_internalCount - 2 && !(m_internal[i + 1].distance > along)) ++i;
    const SPathInternalPoint& a = m_internal[i];
    const SPathInternalPoint& b = m_internal[i + 1];
    float span = b.distance - a.distance;
    // Guards the divisions below against coinciding points.
    if (span == 0) {
        *x = a.x;
        *y = a.y;
        *speed = a.speed;
        return;
    }
    float t = along - a.distance;
    *x = a.x + (b.x - a.x) * t / span;
    *y = a.y + (b.y - a.y) * t / span;
    *speed = a.speed + (b.speed - a.speed) * t / span;
}

float CPath::XPosition(float fraction) const {
    float x, y, speed;
    GetPosition(fraction, &x, &y, &speed);
    return x;
}

float CPath::YPosition(float fraction) const {
    float x, y, speed;
    GetPosition(fraction, &x, &y, &speed);
    return y;
}

float CPath::SpeedPosition(float fraction) const {
    float x, y, speed;
    GetPosition(fraction, &x, &y, &speed);
    return speed;
}

void CPath::Draw(float x, float y, bool absolute) const {
    float dx = x, dy = y;
    if (!absolute) {
        // The offset is taken from the polyline's start, which on a closed smooth path is a point
        // of the curve and not the first control point.
        dx = x - XPosition(0);
        dy = y - YPosition(0);
    }
    // One step per 4 pixels: a length of 100 gives 25 steps and 26 vertices. A path that rounds to
    // no step draws nothing.
    double steps = std::nearbyint(double(m_length) / 4);
    if (!(steps >= 1)) return;
    // Limited while still a double, so that a huge length cannot overflow the integer.
    int32_t m = steps < kMaxStripVertices ? int32_t(steps) : kMaxStripVertices;
    GR_Primitive_Begin(kLineStrip, -1);
    for (int32_t i = 0; i <= m && i < kMaxStripVertices; ++i) {
        float px, py, speed;
        // Divides by steps, not by the limited m: a path too long for the strip is cut off at its
        // far end instead of being drawn with wider gaps.
        GetPosition(float(double(i) / steps), &px, &py, &speed);
        GR_Primitive_Vertex(px + dx, py + dy);
    }
    GR_Primitive_End();
}
