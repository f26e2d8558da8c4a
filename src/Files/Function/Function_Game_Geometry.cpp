// The point and rectangle tests of the game group: points in rectangles, triangles and circles,
// and how much of a rectangle lies in another rectangle, a triangle or a circle.
#include <cmath>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Game.h"

namespace {

using Args = ScriptValue*;

struct Point {
    float x, y;
};

// All four edges belong to the rectangle. The corners must come in order, x1 <= x2 and y1 <= y2:
// with x1 = 10 and x2 = 0 no point can pass.
bool InRectangle(Point p, float x1, float y1, float x2, float y2) {
    return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2;
}

// The barycentric test: inside when s >= 0, t >= 0 and s + t < 1.
bool InTriangle(Point p, Point a, Point b, Point c) {
    // Measures everything from corner a. For a (0,0), b (0,10), c (10,0) and p (2,3): pp = qq =
    // 100, pq = 0, pw = 20 and qw = 30, so s = 0.2 along c, t = 0.3 along b, and the sum 0.5 puts
    // p inside.
    const float px = c.x - a.x, py = c.y - a.y;  // P
    const float qx = b.x - a.x, qy = b.y - a.y;  // Q
    const float wx = p.x - a.x, wy = p.y - a.y;  // W
    const float pp = px * px + py * py, pq = px * qx + py * qy, pw = px * wx + py * wy;
    const float qq = qx * qx + qy * qy, qw = qx * wx + qy * wy;
    // When the corners lie on one line and the divisor is exactly 0, s and t become infinite or
    // NaN and the test below fails, so such a triangle contains nothing.
    const float inv = 1 / (pp * qq - pq * pq);
    const float s = (qq * pw - pq * qw) * inv;
    const float t = (pp * qw - pq * pw) * inv;
    // The edges that meet in a belong to the triangle, but the edge from b to c does not: at c
    // itself s is 1 and the sum is not below 1.
    return s >= 0 && t >= 0 && s + t < 1;
}

float DistanceSquared(Point p, float cx, float cy) { return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy); }

// 1 when all four corners pass the test, 2 when one to three do, 0 when none.
template <typename Test>
double Corners(float x1, float y1, float x2, float y2, Test test) {
    const Point corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    int inside = 0;
    for (Point corner : corners) inside += test(corner) ? 1 : 0;
    return inside == 4 ? 1 : inside > 0 ? 2 : 0;
}

// The index is that of x in the script's arguments, with y right after it, so consecutive points
// start at 0, 2, 4 and so on.
Point PointArg(const Args a, int i) { return {GameArg_Single(a[i]), GameArg_Single(a[i + 1])}; }

void F_PointInRectangle(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    bool in = InRectangle(PointArg(a, 0), GameArg_Single(a[2]), GameArg_Single(a[3]), GameArg_Single(a[4]),
                          GameArg_Single(a[5]));
    ScriptValue_SetReal(r, in ? 1 : 0);
}

void F_PointInTriangle(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, InTriangle(PointArg(a, 0), PointArg(a, 2), PointArg(a, 4), PointArg(a, 6)) ? 1 : 0);
}

void F_PointInCircle(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    float d = std::sqrt(DistanceSquared(PointArg(a, 0), GameArg_Single(a[2]), GameArg_Single(a[3])));
    // A point on the rim is inside. The distance is never negative, so a negative radius contains
    // no point.
    ScriptValue_SetReal(r, d <= GameArg_Single(a[4]) ? 1 : 0);
}

void F_RectangleInRectangle(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Arguments 4 to 7 are the rectangle that should contain the other; the corners counted are
    // those of arguments 0 to 3, so swapping the two can change the answer.
    float dx1 = GameArg_Single(a[4]), dy1 = GameArg_Single(a[5]), dx2 = GameArg_Single(a[6]), dy2 = GameArg_Single(a[7]);
    ScriptValue_SetReal(r, Corners(GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]),
                                   GameArg_Single(a[3]), [&](Point p) { return InRectangle(p, dx1, dy1, dx2, dy2); }));
}

void F_RectangleInTriangle(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Point t1 = PointArg(a, 4), t2 = PointArg(a, 6), t3 = PointArg(a, 8);
    ScriptValue_SetReal(r, Corners(GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]),
                                   GameArg_Single(a[3]), [&](Point p) { return InTriangle(p, t1, t2, t3); }));
}

void F_RectangleInCircle(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    float x1 = GameArg_Single(a[0]), y1 = GameArg_Single(a[1]), x2 = GameArg_Single(a[2]), y2 = GameArg_Single(a[3]);
    float cx = GameArg_Single(a[4]), cy = GameArg_Single(a[5]), radius = GameArg_Single(a[6]);
    const float r2 = radius * radius;
    // Clamping the centre to the rectangle gives its point nearest to the circle. For a rectangle
    // from (0,0) to (10,10) and centre (15,5) that is (10,5), at squared distance 25: radius 4
    // misses with 16, radius 5 just touches. A centre inside the rectangle gives distance 0.
    Point nearest = {std::fmin(std::fmax(cx, x1), x2), std::fmin(std::fmax(cy, y1), y2)};
    if (DistanceSquared(nearest, cx, cy) > r2) {
        ScriptValue_SetReal(r, 0);
        return;
    }
    double all = Corners(x1, y1, x2, y2, [&](Point p) { return DistanceSquared(p, cx, cy) <= r2; });
    // Here the circle is known to reach the rectangle, so a corner count of zero also means
    // partial overlap. A circle of radius 1 in the middle of a large rectangle covers no corner
    // and still gives 2.
    ScriptValue_SetReal(r, all == 1 ? 1 : 2);
}

}  // namespace

void GameFunctions_RegisterGeometry() {
    Function_Register("point_in_rectangle", F_PointInRectangle, 6);
    Function_Register("point_in_triangle", F_PointInTriangle, 8);
    Function_Register("point_in_circle", F_PointInCircle, 5);
    Function_Register("rectangle_in_rectangle", F_RectangleInRectangle, 8);
    // Ten arguments: four for the rectangle, then three points of two each.
    Function_Register("rectangle_in_triangle", F_RectangleInTriangle, 10);
    Function_Register("rectangle_in_circle", F_RectangleInCircle, 7);
}
