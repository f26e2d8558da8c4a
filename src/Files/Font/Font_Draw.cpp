// The drawing of one line of text with a font: glyph quads written straight into the vertex
// batch (one reservation per line), or sprite frames for sprite fonts, and the corner-coloured
// forms through the textured-quad drawing.
#include <cmath>

#include "Files/Base/Colour.h"
#include "Files/Font/Font_Class.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

enum { kTriangleList = 4, kTexturedLayout = 24 };
// Below this many degrees a text is drawn unrotated.
constexpr float kUnrotated = 0.001f;
constexpr float kDegreesToRadians = 0.01745329238474369f;
// Two triangles, top-left to top-right to bottom-right and back through bottom-left, share a
// diagonal. This is why a glyph takes 6 vertices.
constexpr int kListOrder[6] = {0, 1, 2, 2, 3, 0};

// Counts 16-bit units up to the terminator; null text counts as 0.
int32_t Length(const char16_t* text) {
    int32_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

// A glyph's quad: corners top-left, top-right, bottom-right, bottom-left.
struct SGlyphQuad {
    float x[4], y[4];
    float left, top, right, bottom;
};

void WriteQuad(SVertex2DTexture* v, const SGlyphQuad& q, uint32_t colour) {
    for (int i = 0; i < 6; ++i) {
        int corner = kListOrder[i];
        v[i].x = q.x[corner];
        v[i].y = q.y[corner];
        v[i].z = g_3D.depth;
        v[i].colour = GR_Texture_Corner_Colour(colour, corner);
        // Corners 0 and 3 lie on the left edge, 0 and 1 on the top edge, so the quad's four
        // texture bounds are enough for its corners.
        v[i].u = corner == 0 || corner == 3 ? q.left : q.right;
        v[i].v = corner == 0 || corner == 1 ? q.top : q.bottom;
    }
}

// Puts all six vertices on one point, giving triangles without area. It fills the reserved place
// of a character that cannot be drawn, so no unwritten vertices reach the batch.
void WriteEmpty(SVertex2DTexture* v, uint32_t colour) {
    for (int i = 0; i < 6; ++i) v[i] = SVertex2DTexture{0, 0, g_3D.depth, colour, 0, 0};
}

// What the glyph quads of a font are cut from.
struct SFontSheet {
    const STextureEntry* entry;
    const TPE* tpe;
    float h;

    // Texture coordinates of the glyph; false for a file-font glyph that holds no cache cell.
    bool Coordinates(const SFontGlyph& g, SGlyphQuad& q) const {
        // The -1 pair means a missing cell only for a font without a page entry.
        if (g.x == -1 && g.y == -1 && !tpe) return false;
        if (tpe) {
            // Widens the cut by h on each side, matching the margin the quads get on screen. For a
            // page x of 100, glyph x 20, width 8 and h 0.5, the cut runs from 119.5 to 128.5
            // before scaling to texture units.
            q.left = (float(tpe->x + g.x) - h) * entry->uScale;
            q.right = (float(tpe->x + g.x + g.width) + h) * entry->uScale;
            q.top = (float(tpe->y + g.y) - h) * entry->vScale;
            q.bottom = (float(tpe->y + g.y + g.height) + h) * entry->vScale;
        } else {
            // No margin is added here; OpenFace sets halfPixel to 0, so a file font's quads have
            // none either.
            q.left = float(g.x) * entry->uScale;
            q.right = float(g.x + g.width) * entry->uScale;
            q.top = float(g.y) * entry->vScale;
            q.bottom = float(g.y + g.height) * entry->vScale;
        }
        return true;
    }
};

// The sheet of a font with a page entry or a texture; false for a font with neither.
bool SheetOf(const TPE* tpe, int32_t texture, float h, SFontSheet* sheet) {
    sheet->tpe = tpe;
    sheet->h = h;
    // A page entry takes precedence over the font's own texture.
    sheet->entry = GR_Texture_Get(tpe ? tpe->page : texture);
    return sheet->entry != nullptr;
}

}  // namespace

void CFontZX::DrawSprite(float x, float y, const char16_t* text, float sx, float sy, float angle, int32_t colour,
                         float alpha) {
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return;
    // Tiny angles count as unrotated, which lets the pen advance along x alone.
    bool rotated = std::fabs(angle) >= kUnrotated;
    float c = std::cos(angle * kDegreesToRadians), sn = std::sin(angle * kDegreesToRadians);
    for (; *text; ++text) {
        const SFontGlyph* g = FindGlyph(*text);
        if (!g) continue;
        if (!rotated) {
            // A sprite glyph's width field is the frame number. A space draws nothing but still
            // advances the pen below.
            if (g->character != 32) s->Draw(g->width, x + float(g->offset) * sx, y, sx, sy, angle, colour, alpha);
            x += float(g->shift) * sx;
            continue;
        }
        if (g->character != 32)
            s->Draw(g->width, x + c * sx * float(g->offset), y - sn * sx * float(g->offset), sx, sy, angle, colour,
                    alpha);
        // Screen y grows downwards, so a positive angle turns the line counter-clockwise. At 90
        // degrees a shift of 10 at scale 1 moves the pen 10 up and not sideways.
        x += c * sx * float(g->shift);
        y -= sn * sx * float(g->shift);
    }
}

// Reserves 6 vertices per character and fills all of them, using empty quads where needed, so
// nothing has to be handed back as in DrawTransformed.
void CFontZX::Draw(float x, float y, const char16_t* text, int32_t colour, float alpha) {
    int32_t n = Length(text);
    if (sprite >= 0) return DrawSprite(x, y, text, xscale, yscale, 0, colour, alpha);
    SFontSheet sheet;
    // Testing n first also covers null text, and avoids reserving vertices for an empty line.
    if (n < 1 || !SheetOf(tpe, texture, halfPixel, &sheet)) return;
    uint32_t plain = Colour_BGRToARGB(colour, Colour_AlphaByte(alpha));
    auto* v = static_cast<SVertex2DTexture*>(
        GraphicsAPI_ReserveVertices(kTriangleList, sheet.entry->texture, kTexturedLayout, 6 * n));
    if (!v) return;
    const float h = halfPixel;
    for (int32_t i = 0; i < n; ++i, v += 6) {
        const SFontGlyph* g = FindGlyph(text[i]);
        SGlyphQuad q;
        if (!g || !sheet.Coordinates(*g, q)) {
            WriteEmpty(v, plain);
            // A known glyph without a cell still takes up its room; an unknown character takes
            // none.
            if (g) x += float(g->shift) * xscale;
            continue;
        }
        // The margin h is added after scaling, so it stays the same at any scale. With x 100,
        // offset 1, width 8, scale 2 and h 0.5, the quad runs from 101.5 to 118.5.
        float left = x + float(g->offset) * xscale - h, right = x + float(g->offset) * xscale + float(g->width) * xscale + h;
        float top = y - h, bottom = y + float(g->height) * yscale + h;
        q.x[0] = q.x[3] = left, q.x[1] = q.x[2] = right;
        q.y[0] = q.y[1] = top, q.y[2] = q.y[3] = bottom;
        WriteQuad(v, q, plain);
        x += float(g->shift) * xscale;
    }
}

// Uses the scales passed in and ignores the font's own xscale and yscale. Drawn glyphs are packed
// at the front of the reservation and the unused rest is returned.
void CFontZX::DrawTransformed(float x, float y, const char16_t* text, float sx, float sy, float angle,
                              int32_t colour, float alpha) {
    int32_t n = Length(text);
    if (sprite >= 0) return DrawSprite(x, y, text, sx, sy, angle, colour, alpha);
    SFontSheet sheet;
    if (n < 1 || !SheetOf(tpe, texture, halfPixel, &sheet)) return;
    uint32_t plain = Colour_BGRToARGB(colour, Colour_AlphaByte(alpha));
    auto* v = static_cast<SVertex2DTexture*>(
        GraphicsAPI_ReserveVertices(kTriangleList, sheet.entry->texture, kTexturedLayout, 6 * n));
    if (!v) return;
    const float h = halfPixel;
    bool rotated = std::fabs(angle) >= kUnrotated;
    float c = std::cos(angle * kDegreesToRadians), s = std::sin(angle * kDegreesToRadians);
    int32_t used = 0;
    for (int32_t i = 0; i < n; ++i) {
        const SFontGlyph* g = FindGlyph(text[i]);
        if (!g) continue;
        SGlyphQuad q;
        bool drawn = sheet.Coordinates(*g, q);
        float w = float(g->width), ht = float(g->height);
        if (!rotated) {
            float left = x + float(g->offset) * sx - h, right = x + float(g->offset) * sx + w * sx + h;
            q.x[0] = q.x[3] = left, q.x[1] = q.x[2] = right;
            q.y[0] = q.y[1] = y - h, q.y[2] = q.y[3] = y + ht * sy + h;
            x += float(g->shift) * sx;
        } else {
            float px = x + c * sx * float(g->offset), py = y - s * sx * float(g->offset);
            // The corners follow the rotated baseline and its perpendicular from the pen. At 90
            // degrees, with width 8, height 16, scale 1 and h 0, the top-right corner is 8 above
            // the top-left and the bottom-left is 16 to its right.
            q.x[0] = px - h, q.y[0] = py - h;
            q.x[1] = px + c * w * sx - h, q.y[1] = py - s * w * sx - h;
            q.x[2] = px + c * w * sx + s * ht * sy + h, q.y[2] = py - s * w * sx + c * ht * sy + h;
            q.x[3] = px + s * ht * sy + h, q.y[3] = py + c * ht * sy + h;
            x += c * sx * float(g->shift);
            y -= s * sx * float(g->shift);
        }
        // Comes after the pen has moved, so a glyph that cannot be drawn still leaves its gap.
        if (!drawn) continue;
        // Indexes by used, not i, so skipped characters leave no holes among the vertices.
        WriteQuad(v + 6 * used, q, plain);
        ++used;
    }
    // Gives back the unwritten end of the reservation: 10 characters with 2 skipped return 12
    // vertices. Without this the batch would draw vertices that were never filled in.
    if (used < n) GraphicsAPI_UnreserveVertices(6 * (n - used));
}

void CFontZX::DrawColour(float x, float y, const char16_t* text, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                         float alpha) {
    // Passes the font's own scales, as Draw does, with no rotation.
    DrawTransformedColour(x, y, text, xscale, yscale, 0, c1, c2, c3, c4, alpha);
}

// Spreads the four corner colours over the whole line, so the width is measured before anything is
// drawn.
void CFontZX::DrawTransformedColour(float x, float y, const char16_t* text, float sx, float sy, float angle,
                                    int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha) {
    if (!text) return;
    const CSprite* s = sprite >= 0 ? Sprite_Get(sprite) : nullptr;
    if (sprite >= 0 && !s) return;
    SFontSheet sheet;
    if (!s && !SheetOf(tpe, texture, halfPixel, &sheet)) return;
    // A text of no width has no fractions to spread the colours by: every glyph takes 0.
    float total = float(TextWidth(text));
    float c = std::cos(angle * kDegreesToRadians), sn = std::sin(angle * kDegreesToRadians);
    // The texture functions below take radians, while the sprite drawing gets the angle in
    // degrees.
    float radians = angle * kDegreesToRadians;
    int32_t pos = 0;
    for (; *text; ++text) {
        const SFontGlyph* g = FindGlyph(*text);
        if (!g) continue;
        // Fractions use unscaled shifts, so scale does not affect the colours. With shifts 10, 20
        // and 10, the second glyph spans 0.25 to 0.75.
        float f0 = total != 0 ? float(pos) / total : 0.0f, f1 = total != 0 ? float(pos + g->shift) / total : 0.0f;
        // The top edge blends c1 to c2 and the bottom c4 to c3. A glyph's right fraction is the
        // next one's left, so the gradient continues without a step.
        int32_t tl = Colour_Merge(c1, c2, f0), tr = Colour_Merge(c1, c2, f1);
        int32_t br = Colour_Merge(c4, c3, f1), bl = Colour_Merge(c4, c3, f0);
        float gx = x + c * float(g->offset) * sx, gy = y - sn * float(g->offset) * sx;
        if (s) {
            if (g->character != 32)
                s->DrawGeneral(g->width, 0, 0, float(s->width), float(s->height), gx, gy, sx, sy, angle, tl, tr, br,
                               bl, alpha);
        } else if (sheet.tpe) {
            GR_Texture_Draw_TPE_General(sheet.tpe, g->x, g->y, g->width, g->height, gx, gy, sx, sy, radians, tl, tr,
                                        br, bl, alpha);
        } else if (!(g->x == -1 && g->y == -1)) {
            GR_Texture_Draw_General(texture, g->x, g->y, g->width, g->height, gx, gy, sx, sy, radians, tl, tr, br, bl,
                                    alpha);
        }
        // pos stays in unscaled units to match total, while x and y move by the scaled, rotated
        // advance.
        pos += g->shift;
        x += c * float(g->shift) * sx;
        y -= sn * float(g->shift) * sx;
    }
}
