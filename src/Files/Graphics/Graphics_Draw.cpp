// The drawing state and the untextured 2D shapes.
#include "Files/Graphics/Graphics_Draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"

namespace {

enum { kPointList = 1, kLineList = 2, kLineStrip = 3, kTriangleList = 4, kTriangleFan = 6 };
// The tables have one slot more than this, because the closing point k = n is stored as well as k
// = 0.
constexpr int kMaxPrecision = 64;

// The alpha is held twice, as a number and in the top byte of the colour, and both setters keep
// the two in step. The tables stay zero until GR_Draw_Set_Circle_Precision fills them, which would
// collapse an ellipse to its centre.
struct SDrawState {
    uint32_t colour = 0xFF000000u;  // 0xAARRGGBB, the top byte the draw alpha
    int alpha = 255;
    int precision = 24;
    // Only entries 0 to precision are current; those beyond may be left from a higher precision.
    float cosTable[kMaxPrecision + 1];
    float sinTable[kMaxPrecision + 1];
};
SDrawState g_draw;

// A script colour with the draw alpha.
uint32_t WithDrawAlpha(int32_t bgr) { return Colour_BGRToARGB(bgr, uint32_t(g_draw.alpha)); }

float OffsetX() { return GraphicsAPI_PrimitiveOffsetX; }
float OffsetY() { return GraphicsAPI_PrimitiveOffsetY; }

// The 16 is the byte size of one vertex, three floats and a colour, and must match the struct that
// the callers fill. A null result means no room was given, and the callers then drop the shape.
SVertex2DColour* ReserveColour(int type, int count) {
    return static_cast<SVertex2DColour*>(GraphicsAPI_ReserveVertices(type, nullptr, 16, count));
}

// Shapes without a texture still use the 24-byte textured vertex, with a null texture and zero
// coordinates, so the stride differs from ReserveColour.
SVertex2DTexture* ReserveShape(int type, int count) {
    return static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(type, nullptr, 24, count));
}

SVertex2DTexture ShapeVertex(float x, float y, uint32_t colour) { return {x, y, g_3D.depth, colour, 0, 0}; }

// A whole number gets 0.01 more, so that the far edge covers its last pixel.
float Widen(float edge) { return std::floor(edge) == edge ? edge + 0.01f : edge; }

// Swaps the values only; colours tied to the corners are not swapped with them.
void Order(float& a, float& b) {
    if (a > b) std::swap(a, b);
}

// The number of vertices reserved must equal the number written below: three filled, or four for
// an outline.
void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
              bool outline) {
    SVertex2DTexture* v = ReserveShape(outline ? kLineStrip : kTriangleList, outline ? 4 : 3);
    if (!v) return;
    v[0] = ShapeVertex(x1, y1, c1);
    v[1] = ShapeVertex(x2, y2, c2);
    v[2] = ShapeVertex(x3, y3, c3);
    // A line strip does not close by itself, so the first corner is repeated.
    if (outline) v[3] = v[0];
}

// Approximates the ellipse with as many segments as the precision. At 24 an outline takes 25
// vertices and a filled shape 72. The centre colour plays no part in an outline.
void Ellipse(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t rim, bool outline) {
    const int n = g_draw.precision;
    float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // The absolute values let the corners come in either order.
    float rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
    auto rimPoint = [&](int k) {
        return ShapeVertex(g_draw.cosTable[k] * rx + cx, g_draw.sinTable[k] * ry + cy, rim);
    };
    if (outline) {
        SVertex2DTexture* v = ReserveShape(kLineStrip, n + 1);
        if (!v) return;
        // Runs to n inclusive, since the table's last entry is the full turn that brings the strip
        // back to its start.
        for (int k = 0; k <= n; ++k) v[k] = rimPoint(k);
        return;
    }
    // Each segment is a separate wedge of centre and two neighbouring rim points; the last wedge
    // reads entry n.
    SVertex2DTexture* v = ReserveShape(kTriangleList, 3 * n);
    if (!v) return;
    for (int k = 0; k < n; ++k) {
        *v++ = ShapeVertex(cx, cy, centre);
        *v++ = rimPoint(k);
        *v++ = rimPoint(k + 1);
    }
}

// Walks the rim one quarter turn at a time, moving the centre of the curve to another corner for
// each quarter. The straight sides arise from the jump between the last point of one quarter and
// the first of the next.
void RoundRect(float x1, float y1, float x2, float y2, float xrad, float yrad, uint32_t centre, uint32_t rim,
               bool outline) {
    Order(x1, x2);
    Order(y1, y2);
    x2 = Widen(x2);
    y2 = Widen(y2);
    const int n = g_draw.precision;
    float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    // The radii act as the full width and height of the corner ellipse, halved when the points are
    // placed: an xrad of 20 curves over 10 units. Limiting them to the rectangle keeps the corners
    // from crossing.
    float cw = std::min(xrad, w), ch = std::min(yrad, h);
    float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // Distance from the middle to the corner centres. With a width of 100 and a corner width of
    // 20, dx is 40, and the curve's 10 reaches the edge at 50.
    float dx = w / 2 - cw / 2, dy = h / 2 - ch / 2;
    // One centre, four quarters of n / 4 + 1 points and one closing point make n + 6; at precision
    // 24 that is 1 + 28 + 1 = 30. This holds only while the precision is a multiple of 4.
    SVertex2DTexture* v = ReserveShape(outline ? kLineStrip : kTriangleFan, n + 6);
    if (!v) return;
    SVertex2DTexture* first = v;
    *v++ = ShapeVertex(cx, cy, centre);
    // The corner order follows the signs of cosine and sine as the angle grows: both positive
    // first, then x negative, both negative, and y negative.
    const float ex[4] = {cx + dx, cx - dx, cx - dx, cx + dx};
    const float ey[4] = {cy + dy, cy + dy, cy - dy, cy - dy};
    // Neighbouring quarters share their boundary index, so at precision 24 they cover 0 to 6, 6 to
    // 12 and so on, and entry 6 is used at two corners.
    for (int quarter = 0; quarter < 4; ++quarter)
        for (int k = quarter * n / 4; k <= (quarter + 1) * n / 4; ++k)
            *v++ = ShapeVertex(g_draw.cosTable[k] * cw * 0.5f + ex[quarter], g_draw.sinTable[k] * ch * 0.5f + ey[quarter],
                               rim);
    *v = first[1];
    // An outline must not start with a spoke from the centre, so the first vertex is moved onto
    // the rim, giving a segment of no length.
    if (outline) first[0] = first[1];
}

// The filled rectangle of the drawing built-ins: only the far edges get the offset.
void FilledRectangle(float left, float top, float right, float bottom, uint32_t colour) {
    right += OffsetX();
    bottom += OffsetY();
    // Two triangles split along the diagonal from left-top to right-bottom; both ends of the
    // diagonal are copied rather than built again.
    SVertex2DTexture* v = ReserveShape(kTriangleList, 6);
    if (!v) return;
    v[0] = ShapeVertex(left, top, colour);
    v[1] = ShapeVertex(right, top, colour);
    v[2] = ShapeVertex(right, bottom, colour);
    v[3] = v[2];
    v[4] = ShapeVertex(left, bottom, colour);
    v[5] = v[0];
}

// Colours run from the left-top corner through right-top and right-bottom to left-bottom of the
// sorted rectangle. If x1 is greater than x2, c1 still lands on the left.
void ColourRectangle(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     bool outline) {
    x2 += OffsetX();
    y2 += OffsetY();
    Order(x1, x2);
    Order(y1, y2);
    // Must follow the sorting, so that the larger edge is the one widened: 10 becomes 10.01, while
    // 10.5 stays.
    x2 = Widen(x2);
    y2 = Widen(y2);
    // The same five vertices serve both cases, since the repeated first corner closes the strip
    // and adds only an empty triangle to the fan.
    SVertex2DTexture* v = ReserveShape(outline ? kLineStrip : kTriangleFan, 5);
    if (!v) return;
    v[0] = ShapeVertex(x1, y1, c1);
    v[1] = ShapeVertex(x2, y1, c2);
    v[2] = ShapeVertex(x2, y2, c3);
    v[3] = ShapeVertex(x1, y2, c4);
    v[4] = v[0];
}

// Unlike the filled rectangles, both ends get the offset, so the line moves without changing
// length.
void Line(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2) {
    SVertex2DColour* v = ReserveColour(kLineList, 2);
    if (!v) return;
    v[0] = {x1 + OffsetX(), y1 + OffsetY(), g_3D.depth, c1};
    v[1] = {x2 + OffsetX(), y2 + OffsetY(), g_3D.depth, c2};
}

// Builds a four-cornered fan by moving both ends half the width to each side, at right angles to
// the line.
void WideLine(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2) {
    float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A line without length has no direction, and the division below would fail.
    if (length == 0) return;
    float X1 = x1 + OffsetX(), X2 = x2 + OffsetX(), Y1 = y1 + OffsetY(), Y2 = y2 + OffsetY();
    float half = w * 0.5f;
    // From (0, 0) to (10, 0) with width 4, px is 0 and py is 2, so the corners lie 2 above and 2
    // below the line.
    float px = (Y2 - Y1) * half / length, py = (X2 - X1) * half / length;
    SVertex2DColour* v = ReserveColour(kTriangleFan, 4);
    if (!v) return;
    float z = g_3D.depth;
    v[0] = {X1 - px, Y1 + py, z, c1};
    v[1] = {X2 - px, Y2 + py, z, c2};
    v[2] = {X2 + px, Y2 - py, z, c2};
    v[3] = {X1 + px, Y1 - py, z, c1};
}

}  // namespace

// Has to run before the first round shape, because it fills the sine and cosine tables.
void GR_Draw_Init() { GR_Draw_Set_Circle_Precision(24); }

// Stores the colour already converted and joined with the present alpha, so plain shapes can use
// it without further work.
void GR_Draw_Set_Colour(int32_t bgr) { g_draw.colour = WithDrawAlpha(bgr); }

// Replaces just the top byte of the stored colour; its other bytes are already in vertex order and
// must not be converted again.
void GR_Draw_Set_Alpha(float alpha) {
    g_draw.alpha = int(Colour_AlphaByte(alpha));
    g_draw.colour = (g_draw.colour & 0x00FFFFFFu) | uint32_t(g_draw.alpha) << 24;
}

// Exchanging red and blue a second time restores the script's order, so the same conversion serves
// in both directions.
uint32_t GR_Draw_Get_Colour() { return Colour_BGRToARGB(int32_t(g_draw.colour), g_draw.colour >> 24); }

// Returns the stored byte as a fraction, so steps are 1/255: a byte of 128 reads back as about
// 0.502.
float GR_Draw_Get_Alpha() { return float(g_draw.alpha) / 255.0f; }

uint32_t GR_Draw_Get_White() { return WithDrawAlpha(0xFFFFFF); }

// Red goes in the low byte: r 255, g 128, b 0 gives 0x0080FF.
int32_t GR_Colour_Make(uint8_t r, uint8_t g, uint8_t b) { return int32_t(r) | int32_t(g) << 8 | int32_t(b) << 16; }

// Blends the three channels separately, from c1 at t = 0 to c2 at t = 1; the top byte of both
// inputs is dropped. Channels 0 and 255 at t = 0.5 give 127.5, rounded to 128.
int32_t GR_Colour_Merge(int32_t c1, int32_t c2, float t) {
    int32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        float a = float(uint32_t(c1) >> shift & 0xFF), b = float(uint32_t(c2) >> shift & 0xFF);
        // The mask keeps a channel from spilling into its neighbours when t lies outside 0 to 1;
        // such a value wraps rather than saturates.
        result |= (int32_t(std::lround(b * t + a * (1.0f - t))) & 0xFF) << shift;
    }
    return result;
}

void GR_Draw_Set_Circle_Precision(int n) {
    // Clamps, then rounds down to a multiple of 4, which RoundRect needs for equal quarters: 3
    // becomes 4, 30 becomes 28 and 100 becomes 64.
    n = std::clamp(n, 4, kMaxPrecision) / 4 * 4;
    g_draw.precision = n;
    for (int k = 0; k <= n; ++k) {
        double angle = 2.0 * M_PI * k / n;
        g_draw.cosTable[k] = float(std::cos(angle));
        g_draw.sinTable[k] = float(std::sin(angle));
    }
}

int GR_Draw_Get_Circle_Precision() { return g_draw.precision; }

void GR_Draw_Clear(int32_t bgr) { GraphicsAPI_Clear((uint32_t(bgr) & 0x00FFFFFFu) | 0xFF000000u, 1.0f, 0, 7); }

// The alpha comes from the argument alone; the draw alpha has no effect on a clear.
void GR_Draw_Clear_Alpha(int32_t bgr, float alpha) {
    GraphicsAPI_Clear((uint32_t(bgr) & 0x00FFFFFFu) | Colour_AlphaByte(alpha) << 24, 1.0f, 0, 7);
}

void GR_Draw_Point(float x, float y) {
    SVertex2DColour* v = ReserveColour(kPointList, 1);
    if (v) *v = {x + OffsetX(), y + OffsetY(), g_3D.depth, g_draw.colour};
}

// Takes the draw alpha at the time of the call and leaves the stored colour unchanged, as do the
// other variants with their own colours.
void GR_Draw_Point_Colour(float x, float y, int32_t colour) {
    SVertex2DColour* v = ReserveColour(kPointList, 1);
    if (v) *v = {x + OffsetX(), y + OffsetY(), g_3D.depth, WithDrawAlpha(colour)};
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, g_draw.colour, g_draw.colour); }

void GR_Draw_Line_Colour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2) {
    Line(x1, y1, x2, y2, WithDrawAlpha(c1), WithDrawAlpha(c2));
}

void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float w) {
    WideLine(x1, y1, x2, y2, w, g_draw.colour, g_draw.colour);
}

void GR_Draw_Line_Width_Colour(float x1, float y1, float x2, float y2, float w, int32_t c1, int32_t c2) {
    WideLine(x1, y1, x2, y2, w, WithDrawAlpha(c1), WithDrawAlpha(c2));
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    uint32_t c = g_draw.colour;
    Triangle(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void GR_Draw_Triangle_Colour(float x1, float y1, float x2, float y2, float x3, float y3, int32_t c1, int32_t c2,
                             int32_t c3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), outline);
}

// A filled rectangle gets the offset on its far edges only, an outline on all four. The corners
// are sorted before either offset is added.
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    Order(x1, x2);
    Order(y1, y2);
    uint32_t c = g_draw.colour;
    if (!outline) {
        FilledRectangle(x1, y1, x2, y2, c);
        return;
    }
    float l = x1 + OffsetX(), t = y1 + OffsetY(), r = x2 + OffsetX(), b = y2 + OffsetY();
    float z = g_3D.depth;
    if (SVertex2DTexture* v = ReserveShape(kLineStrip, 5)) {
        v[0] = ShapeVertex(l, t, c);
        v[1] = ShapeVertex(r, t, c);
        v[2] = ShapeVertex(r, b, c);
        v[3] = ShapeVertex(l, b, c);
        v[4] = v[0];
    }
    // Adds a point on each corner over the strip. It is a reservation of its own, so it is tested
    // apart from the strip's.
    if (SVertex2DTexture* v = ReserveShape(kPointList, 4)) {
        v[0] = {l, t, z, c, 0, 0};
        v[1] = {r, t, z, c, 0, 0};
        v[2] = {r, b, z, c, 0, 0};
        v[3] = {l, b, z, c, 0, 0};
    }
}

void GR_Draw_Rectangle_Colour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                              bool outline) {
    ColourRectangle(x1, y1, x2, y2, WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), WithDrawAlpha(c4),
                    outline);
}

// The circle is the ellipse of its bounding square; a negative r gives the same circle.
void GR_Draw_Circle(float x, float y, float r, bool outline) {
    Ellipse(x - r, y - r, x + r, y + r, g_draw.colour, g_draw.colour, outline);
}

// c1 colours the centre and c2 the rim, so an outline shows c2 alone.
void GR_Draw_Circle_Colour(float x, float y, float r, int32_t c1, int32_t c2, bool outline) {
    Ellipse(x - r, y - r, x + r, y + r, WithDrawAlpha(c1), WithDrawAlpha(c2), outline);
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    Ellipse(x1, y1, x2, y2, g_draw.colour, g_draw.colour, outline);
}

void GR_Draw_Ellipse_Colour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, bool outline) {
    Ellipse(x1, y1, x2, y2, WithDrawAlpha(c1), WithDrawAlpha(c2), outline);
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float xrad, float yrad, bool outline) {
    RoundRect(x1, y1, x2, y2, xrad, yrad, g_draw.colour, g_draw.colour, outline);
}

void GR_Draw_RoundRect_Colour(float x1, float y1, float x2, float y2, float xrad, float yrad, int32_t c1, int32_t c2,
                              bool outline) {
    RoundRect(x1, y1, x2, y2, xrad, yrad, WithDrawAlpha(c1), WithDrawAlpha(c2), outline);
}

// Draws the shaft to the tip, then a filled head over its end. From (0, 0) to (30, 0) with size 9,
// the head's base is at x = 21 and its corners at y = 3 and y = -3.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
    float dx = x2 - x1, dy = y2 - y1;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    // The head is never longer than the arrow itself.
    float s = std::min(size, length);
    float ux = s * dx / length, uy = s * dy / length;
    uint32_t c = g_draw.colour;
    Line(x1, y1, x2, y2, c, c);
    float bx = x2 - ux, by = y2 - uy;
    Triangle(bx - uy / 3, by + ux / 3, x2, y2, bx + uy / 3, by - ux / 3, c, c, c, false);
}

// Two triangles split the face along the diagonal from (x2, y1) to (x1, y2), one light and one
// dark. The inner rectangle, drawn last, covers all but a border of 2 units. Exchanging the two
// shades makes the button look pressed.
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    uint32_t light = WithDrawAlpha(0xFFFFFF), dark = WithDrawAlpha(0x808080);
    uint32_t first = up ? light : dark, second = up ? dark : light;
    Triangle(x1, y1, x2, y1, x1, y2, first, first, first, false);
    Triangle(x1, y2, x2, y1, x2, y2, second, second, second, false);
    float l = x1 + 2, t = y1 + 2, r = x2 - 2, b = y2 - 2;
    // On a button narrower than 4 units the inset edges cross: 0 to 3 gives l = 2 and r = 1, which
    // are put back in order.
    Order(l, r);
    Order(t, b);
    FilledRectangle(l, t, r, b, g_draw.colour);
}

// Draws the back first and the filled part over it. The border of the whole bar appears only
// together with the back.
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, int32_t back, int32_t minColour,
                       int32_t midColour, int32_t maxColour, int direction, bool showBack, bool showBorder) {
    if (showBack) {
        uint32_t b = WithDrawAlpha(back);
        ColourRectangle(x1, y1, x2, y2, b, b, b, b, false);
        if (showBorder) {
            uint32_t black = WithDrawAlpha(0);
            ColourRectangle(x1, y1, x2, y2, black, black, black, black, true);
        }
    }
    // Limits the amount to 0 to 100; written this way, a NaN fails both comparisons and becomes 0.
    amount = amount > 100.0f ? 100.0f : amount > 0.0f ? amount : 0.0f;
    if (amount == 0) return;
    float f = amount / 100.0f;
    float l = x1, t = y1, r = x2, b = y2;
    // One edge moves and the others stay. Direction 1 with x from 0 to 200 and amount 25 sets l to
    // 150, so the bar grows leftwards from x2; 2 grows from y1, 3 from y2, and other values from
    // x1.
    switch (direction) {
        case 1: l = x2 - (x2 - x1) * f; break;
        case 2: b = y1 + (y2 - y1) * f; break;
        case 3: t = y2 - (y2 - y1) * f; break;
        default: r = x1 + (x2 - x1) * f; break;
    }
    // Each half of the range has its own blend: 75 is halfway from middle to maximum colour, 25
    // halfway from minimum to middle. At 50 the lower blend ends on the middle colour, so there is
    // no jump.
    int32_t merged = amount > 50 ? GR_Colour_Merge(midColour, maxColour, (amount - 50) / 50)
                                 : GR_Colour_Merge(minColour, midColour, amount / 50);
    uint32_t c = WithDrawAlpha(merged);
    ColourRectangle(l, t, r, b, c, c, c, c, false);
    if (showBorder) {
        uint32_t black = WithDrawAlpha(0);
        ColourRectangle(l, t, r, b, black, black, black, black, true);
    }
}
