/*
 * Tests values against the conditions Box2D asserts on, so that callers can turn a bad one away
 * before the library sees it. The checks do not change their input: they return true, or go
 * through Physics_Refuse, which reports and gives false. Where a condition depends on computed
 * geometry or mass, the check repeats the library's calculation on local copies. The installed
 * flag decides only where refusals are reported; the checks themselves run either way.
 */
#include "Files/Physics/Physics_Check.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"

namespace {

bool g_hookInstalled;
char g_messageText[512];

float Cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void Physics_InstallAssertHandler() {
    g_hookInstalled = true;
    g_messageText[0] = '\0';
}

bool Physics_AssertHandlerInstalled() { return g_hookInstalled; }

bool Physics_Refuse(const wchar_t* text) {
    char line[1024];
    // A longer line is cut to fit the buffer.
    std::snprintf(line, sizeof line, "%ls %s", text, g_messageText);
    if (g_hookInstalled)
        Code_ReportError(line, false);
    else
        DebugConsole->Output("%s\n", line);
    return false;
}

// Goes to the script error reporter whether or not the hook is installed.
void Physics_ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatText(format, args);
    va_end(args);
    Code_ReportError(message.c_str(), false);
}

bool Physics_CheckFinite(const wchar_t* text, float value) {
    // The right side runs only when the test fails, so a good value reports nothing; the checks
    // below use the same form.
    return std::isfinite(value) || Physics_Refuse(text);
}

bool Physics_CheckFinite(const wchar_t* text, float a, float b) {
    return (std::isfinite(a) && std::isfinite(b)) || Physics_Refuse(text);
}

bool Physics_CheckScale(float scale) {
    return (std::isfinite(scale) && scale > 0) || Physics_Refuse(L"The world scale must be above 0:");
}

bool Physics_CheckPositive(const wchar_t* text, float value) {
    return (std::isfinite(value) && value > 0) || Physics_Refuse(text);
}

bool Physics_CheckNotNegative(const wchar_t* text, float value) {
    return (std::isfinite(value) && value >= 0) || Physics_Refuse(text);
}

bool Physics_CheckPolygon(const b2Vec2* points, int32_t count) {
    const wchar_t* text = L"The polygon is degenerate:";
    // Must come before the copying, since ps has room for b2_maxPolygonVertices points only.
    if (count < 3 || count > b2_maxPolygonVertices) return Physics_Refuse(text);
    // Welding, as the library does it.
    b2Vec2 ps[b2_maxPolygonVertices];
    int32_t n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return Physics_Refuse(text);
        bool unique = true;
        // Compares with the points kept so far, so the first of a close group survives. Distances
        // are squared on both sides.
        for (int32_t j = 0; j < n && unique; ++j) unique = b2DistanceSquared(points[i], ps[j]) >= weld * weld;
        if (unique) ps[n++] = points[i];
    }
    if (n < 3) return Physics_Refuse(text);
    // The hull by gift wrapping from the rightmost point.
    int32_t i0 = 0;
    // The rightmost point, the one with the lower y on a tie, is certain to be a hull corner,
    // which the wrapping needs as its start.
    for (int32_t i = 1; i < n; ++i)
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y)) i0 = i;
    int32_t hull[b2_maxPolygonVertices];
    int32_t m = 0, ih = i0;
    for (;;) {
        // Stops before writing past the array if the wrapping does not return to its start.
        if (m == b2_maxPolygonVertices) return Physics_Refuse(text);
        hull[m] = ih;
        int32_t ie = 0;
        for (int32_t j = 1; j < n; ++j) {
            // The candidate starts at point 0, which may be the current corner itself; it is then
            // replaced before any direction is compared.
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = Cross(r, v);
            // Takes j when it lies clockwise of the candidate: r (1, 0) and v (1, -1) give -1. On
            // a straight line the farther point wins, so points in the middle of an edge are left
            // out of the hull.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return Physics_Refuse(text);
    float area = 0;
    for (int32_t i = 0; i < m; ++i) {
        b2Vec2 edge = ps[hull[(i + 1) % m]] - ps[hull[i]];
        if (edge.LengthSquared() <= b2_epsilon * b2_epsilon) return Physics_Refuse(text);
        // Adds up a fan of triangles from the first corner: a unit square gives 0.5 + 0.5 = 1.
        if (i > 0 && i + 1 < m) area += 0.5f * Cross(ps[hull[i]] - ps[hull[0]], ps[hull[i + 1]] - ps[hull[0]]);
    }
    return area > b2_epsilon || Physics_Refuse(text);
}

bool Physics_CheckChain(const b2Vec2* points, int32_t count, bool loop) {
    const wchar_t* text = L"The chain is degenerate:";
    // Without this an empty list would reach points[count - 1] in the loop test below.
    if (count < (loop ? 3 : 2)) return Physics_Refuse(text);
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return Physics_Refuse(text);
        if (i > 0 && b2DistanceSquared(points[i - 1], points[i]) <= b2_linearSlop * b2_linearSlop)
            return Physics_Refuse(text);
    }
    // A loop's closing edge is an edge like the others.
    if (loop && b2DistanceSquared(points[count - 1], points[0]) <= b2_linearSlop * b2_linearSlop)
        return Physics_Refuse(text);
    return true;
}

bool Physics_CheckMassParts(const SPhysicsMassPart* parts, int32_t count, bool fixedRotation) {
    const wchar_t* text = L"The body's mass properties are not valid:";
    float mass = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (parts[i].density == 0.0f) continue;
        b2MassData data;
        parts[i].shape->ComputeMass(&data, parts[i].density);
        mass += data.mass;
        // Weighted by mass here and divided by the total after the loop, which is skipped for a
        // massless body.
        centre += data.mass * data.center;
        inertia += data.I;
    }
    if (mass > 0.0f) centre *= 1.0f / mass;
    if (!std::isfinite(mass) || !std::isfinite(inertia) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return Physics_Refuse(text);
    // Moves the inertia from the body origin to the centre of mass. With mass 2, centre (5, 0) and
    // inertia 50, 50 - 2 * 25 leaves 0 and is refused. Writing the test as not above 0 also
    // refuses NaN.
    if (inertia > 0.0f && !fixedRotation && !(inertia - mass * b2Dot(centre, centre) > 0.0f)) return Physics_Refuse(text);
    return true;
}

bool Physics_CheckMassData(const b2MassData& data, bool fixedRotation) {
    const wchar_t* text = L"The mass data is not valid:";
    if (!std::isfinite(data.mass) || !std::isfinite(data.I) || !std::isfinite(data.center.x) ||
        !std::isfinite(data.center.y))
        return Physics_Refuse(text);
    // A mass of 0 or less counts as 1, as Box2D does when it applies mass data. So mass 0 with
    // inertia 4 and centre (2, 0) leaves 4 - 1 * 4 = 0 and is refused.
    float mass = data.mass > 0 ? data.mass : 1.0f;
    if (data.I > 0 && !fixedRotation && !(data.I - mass * b2Dot(data.center, data.center) > 0))
        return Physics_Refuse(text);
    return true;
}
