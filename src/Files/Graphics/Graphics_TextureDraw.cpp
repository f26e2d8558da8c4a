// Textured quads from whole textures, parts of textures and texture page entries.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"

namespace {

enum { kTriangleList = 4, kTriangleFan = 6 };
// Indices into the corner arrays of a quad, clockwise from the top left.
enum { TL = 0, TR = 1, BR = 2, BL = 3 };
// Two triangles that share the diagonal from top left to bottom right.
constexpr int kListOrder[6] = {TL, TR, BR, BR, BL, TL};
constexpr int kFanOrder[4] = {TL, TR, BR, BL};
constexpr int kCornerNumbers[4] = {0, 1, 2, 3};
// Tiled page entries draw bottom-left first and number their corners from there.
constexpr int kTiledOrder[6] = {BL, TL, TR, TR, BR, BL};
// Indexed by corner, not by drawing order: bottom left is 0, top left 1, top right 2 and bottom
// right 3.
constexpr int kTiledCornerNumbers[4] = {1, 2, 3, 0};
// Parts of page entries.
constexpr int kPartOrder[6] = {TL, TR, BL, TR, BR, BL};
// The most tiles drawn across or down: smaller tiles than a pixel on the largest target show
// nothing more.
constexpr int kMaxTiles = 4096;
// The most vertices of one reservation of tiles.
constexpr int kMaxTileVertices = 65536;

bool g_cornerIds;

// One quad on its way to the batch. The corner arrays share one order, while the texture rectangle
// is stored by its edges because it is never rotated.
struct SQuad {
    float x[4], y[4];                  // corners TL, TR, BR, BL
    float left, top, right, bottom;    // texture coordinates
    uint32_t colour[4];
};

// Gives up the lowest bit of red and of blue, so a channel changes by at most 1. White 0xFFFFFFFF
// becomes 0xFFFEFFFE for corner 0, 0xFFFEFFFF for 1 and 0xFFFFFFFE for 2, and stays as it is for
// 3.
uint32_t WithCornerId(uint32_t colour, int number) {
    colour &= ~0x00010001u;
    if (number & 1) colour |= 0x1;
    if (number & 2) colour |= 0x10000;
    return colour;
}

// Null corner numbers keep the colour unmarked even while corner ids are on.
void SetColour(SQuad& q, uint32_t colour, const int* cornerNumbers) {
    if (!cornerNumbers || !g_cornerIds) {
        for (uint32_t& corner : q.colour) corner = colour;
        return;
    }
    for (int i = 0; i < 4; ++i) q.colour[i] = WithCornerId(colour, cornerNumbers[i]);
}

// Places local corners at (x, y) unrotated.
void Translate(SQuad& q, float x, float y, const float lx[4], const float ly[4]) {
    for (int i = 0; i < 4; ++i) q.x[i] = x + lx[i], q.y[i] = y + ly[i];
}

// Places local corners at (x, y), rotated about it unless the angle is below the threshold.
void Place(SQuad& q, float x, float y, const float lx[4], const float ly[4], float angle, float threshold) {
    if (std::fabs(angle) < threshold) {
        Translate(q, x, y, lx, ly);
        return;
    }
    // Positive angles turn counterclockwise on a screen whose y points down: at a quarter turn the
    // local corner (10, 0) lands at (0, -10) from the pivot.
    float s = std::sin(angle), c = std::cos(angle);
    for (int i = 0; i < 4; ++i) {
        q.x[i] = x + c * lx[i] + s * ly[i];
        q.y[i] = y - s * lx[i] + c * ly[i];
    }
}

// The quad's corners as vertices, in corner order (TL, TR, BR, BL), at the current depth.
struct SCorners {
    SVertex2DTexture at[4];
    explicit SCorners(const SQuad& q) {
        // The depth is read when the corners are built, so it has to be set before the draw call.
        const float z = g_3D.depth;
        at[TL] = {q.x[TL], q.y[TL], z, q.colour[TL], q.left, q.top};
        at[TR] = {q.x[TR], q.y[TR], z, q.colour[TR], q.right, q.top};
        at[BR] = {q.x[BR], q.y[BR], z, q.colour[BR], q.right, q.bottom};
        at[BL] = {q.x[BL], q.y[BL], z, q.colour[BL], q.left, q.bottom};
    }
    // Writes one vertex for each entry of Order, the corner it names (spelt out, one store each).
    template <const auto& Order>
    void Write(SVertex2DTexture* v) const {
        // Expands at compile time into one assignment per entry of the order. The destination
        // needs room for that many vertices.
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((v[I] = at[Order[I]]), ...);
        }(std::make_index_sequence<std::size(Order)>());
    }
};

// Inline, so that the quad's corners stay in registers on their way to the batch.
template <const auto& Order>
__attribute__((always_inline)) inline bool Emit(const SQuad& q, SD3DTexture* texture, int type) {
    // A vertex is six four-byte values (position, colour and texture coordinates), 24 bytes in
    // all. The vertices are written straight into the reserved space; without a reservation
    // nothing is drawn and the result is false.
    auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(type, texture, 24, int(std::size(Order))));
    if (!v) return false;
    SCorners(q).Write<Order>(v);
    return true;
}

bool EmitList(const SQuad& q, SD3DTexture* texture) { return Emit<kListOrder>(q, texture, kTriangleList); }
bool EmitFan(const SQuad& q, SD3DTexture* texture) { return Emit<kFanOrder>(q, texture, kTriangleFan); }

// A target width or height of 0 becomes 1 in the entry itself. Every entry lives in writable
// memory (the game image, the handle table or a resource's own entries).
void CorrectZeroTarget(const TPE* tpe) {
    if (!tpe) return;
    auto* entry = const_cast<TPE*>(tpe);
    // The change lasts beyond this call. TPE_Handle compares an entry byte for byte with the
    // table's copy, so an entry corrected after it got a handle receives a new one the next time.
    if (entry->targetW == 0) entry->targetW = 1;
    if (entry->targetH == 0) entry->targetH = 1;
}

// A page entry with its page; zero target sizes count as 1 in the copy.
const STextureEntry* PageOf(const TPE* tpe, TPE& local) {
    // Null for a null entry or for a page that is not a live texture; the copy is filled only on
    // success. After success both target sizes are nonzero, which the divisions in the part
    // drawing rely on.
    if (!tpe) return nullptr;
    const STextureEntry* page = GR_Texture_Get(tpe->page);
    if (!page) return nullptr;
    local = *tpe;
    if (local.targetW == 0) local.targetW = 1;
    if (local.targetH == 0) local.targetH = 1;
    return page;
}

// Page texels to texture coordinates: an entry at x 64 with width 32 on a page 256 wide runs from
// 0.25 to 0.375.
void SourceCoordinates(SQuad& q, const TPE& t, const STextureEntry& page) {
    q.left = float(t.x) * page.uScale;
    q.top = float(t.y) * page.vScale;
    q.right = float(t.x + t.w) * page.uScale;
    q.bottom = float(t.y + t.h) * page.vScale;
}

// Rounds where Colour_AlphaByte truncates: an alpha of 0.5 gives 128 here and 127 there. What is
// not a number gives 0.
uint32_t AlphaRounded(float alpha) {
    float a = alpha * 255.0f;
    return a >= 255.0f ? 255u : a > 0.0f ? uint32_t(std::lround(a)) : 0u;
}

// Cuts a part given in untrimmed-frame coordinates to the trimmed rectangle. False when nothing
// of the part is left.
struct SPart {
    // Position on the target, size in unscaled frame pixels, and how far into the trimmed
    // rectangle the part begins.
    float x, y, width, height, uOffset, vOffset;
};
// Expects p to hold the requested position and size, and narrows them in place. With targetX 10,
// targetW 12, scale 2 and no rotation, a part from 4 with width 20 loses the 6 empty pixels: x
// moves by 12 and the width becomes 14, then 12 by the limit below.
bool ClipPart(const TPE& t, float left, float top, float angle, float xscale, float yscale, SPart& p) {
    float s = std::sin(angle), c = std::cos(angle);
    p.uOffset = p.vOffset = 0;
    if (float(t.targetX) > left) {
        float d = float(t.targetX) - left;
        // The origin moves past the empty margin along the rotated axis, in whole target pixels.
        p.x += std::trunc(d * c * xscale);
        p.y -= std::trunc(d * s * yscale);
        p.width -= d;
    } else {
        // The part begins inside the trimmed rectangle, so the position stays and the source moves
        // instead: left 15 with targetX 10 gives an offset of 5.
        p.uOffset = left - float(t.targetX);
    }
    if (float(t.targetY) > top) {
        float d = float(t.targetY) - top;
        p.x += std::trunc(d * s * xscale);
        p.y += std::trunc(d * c * yscale);
        p.height -= d;
    } else {
        p.vOffset = top - float(t.targetY);
    }
    // Never past the trimmed rectangle, whose neighbours on the page are other images.
    p.width = std::min(p.width, float(t.targetW) - p.uOffset);
    p.height = std::min(p.height, float(t.targetH) - p.vOffset);
    // A part lying wholly in the margin, or beyond the trimmed rectangle, ends with a size of zero
    // or less.
    return p.width > 0 && p.height > 0;
}

// A count of tiles from a float, 1 to kMaxTiles (1 for what is not a number).
int TileCount(float count) { return count >= float(kMaxTiles) ? kMaxTiles : count >= 1.0f ? int(count) : 1; }

// First tile position at or before the area's start, or the position itself without tiling.
float FirstTile(float position, int size, bool tiled, float areaStart) {
    // The size must not be 0, because it divides below; the caller makes sure it is at least 1.
    int start = int(std::lround(position));
    if (!tiled) return float(start);
    // Brings the start to zero or one step below it. Position 70 with size 32 leaves 6, which
    // becomes -26; for an area starting at 100 the loop then steps through 6 and 38 to 70.
    start %= size;
    if (start > 0) start -= size;
    float first = float(start);
    // A distant area is reached in one jump instead of thousands of steps. The jump stops at least
    // one tile short, and the loop below does the rest.
    if (areaStart - first > float(size) * kMaxTiles) first += std::floor((areaStart - first) / float(size) - 1) * float(size);
    while (areaStart > first + float(size)) first += float(size);
    return first;
}

}  // namespace

// The script colour 0x0000FF, which is red, with an alpha of 0.5 becomes 0x7FFF0000.
uint32_t ColourToARGB(int32_t colour, float alpha) { return Colour_BGRToARGB(colour, Colour_AlphaByte(alpha)); }

void GR_Texture_Set_Corner_Ids(bool on) { g_cornerIds = on; }

uint32_t GR_Texture_Corner_Colour(uint32_t colour, int number) {
    return g_cornerIds ? WithCornerId(colour, number) : colour;
}

bool GR_Texture_Draw(int id, float x, float y) {
    const STextureEntry* e = GR_Texture_Get(id);
    if (!e) return false;
    SQuad q;
    const float w = float(e->width), h = float(e->height);
    const float lx[4] = {0, w, w, 0}, ly[4] = {0, 0, h, h};
    Translate(q, x, y, lx, ly);
    q.left = q.top = 0;
    // Below 1 when the image lies in a larger device texture, so the padding is never sampled.
    q.right = w * e->uScale;
    q.bottom = h * e->vScale;
    SetColour(q, GR_Draw_Get_White(), kCornerNumbers);
    return EmitList(q, e->texture);
}

bool GR_Texture_Draw_TPE(const TPE* tpe, float x, float y) {
    CorrectZeroTarget(tpe);
    TPE t;
    const STextureEntry* page = PageOf(tpe, t);
    if (!page) return false;
    SQuad q;
    // (x, y) is the corner of the untrimmed frame. The image is placed at its offset inside the
    // frame, so a trimmed image lands where the untrimmed one would.
    const float l = float(t.targetX), r = float(t.targetX + t.targetW);
    const float tp = float(t.targetY), b = float(t.targetY + t.targetH);
    const float lx[4] = {l, r, r, l}, ly[4] = {tp, tp, b, b};
    Translate(q, x, y, lx, ly);
    SourceCoordinates(q, t, *page);
    SetColour(q, GR_Draw_Get_White(), kCornerNumbers);
    return EmitList(q, page->texture);
}

bool GR_Texture_Draw_TPE_Pos(const TPE* tpe, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                             float y4, int32_t colour, float alpha) {
    TPE t;
    const STextureEntry* page = PageOf(tpe, t);
    if (!page) return false;
    // The caller's points are taken as top left, top right, bottom right and bottom left. The
    // whole source rectangle is stretched over them, and the frame offset is not applied.
    SQuad q{{x1, x2, x3, x4}, {y1, y2, y3, y4}, 0, 0, 0, 0, {}};
    SourceCoordinates(q, t, *page);
    SetColour(q, ColourToARGB(colour, alpha), kCornerNumbers);
    return EmitList(q, page->texture);
}

bool GR_Texture_Draw_Ext(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, float angle,
                         int32_t colour, float alpha) {
    STextureEntry* e = GR_Texture_Get(id);
    if (!e) return false;
    // An image without a size becomes one of 8 × 8 texels.
    if (e->width == 0 || e->height == 0) {
        // Written to the table entry itself, so later calls and size queries see 8 × 8 as well.
        e->width = e->height = 8;
        e->uScale = e->vScale = 0.125f;
    }
    const float w = float(e->width), h = float(e->height), ru = e->uScale, rv = e->vScale;
    // Corners relative to the origin, which lies at (x, y) and is the pivot. An image 32 wide with
    // xorig 16 and scale 2 reaches from -32 to 32.
    float left = -xscale * xorig, top = -yscale * yorig;
    float right = xscale * w + left, bottom = yscale * h + top;
    SQuad q;
    const float lx[4] = {left, right, right, left}, ly[4] = {top, top, bottom, bottom};
    Place(q, x, y, lx, ly, angle, 0.001f);
    q.left = q.top = 0;
    q.right = w * ru;
    q.bottom = h * rv;
    SetColour(q, ColourToARGB(colour, alpha), nullptr);
    return EmitList(q, e->texture);
}

bool GR_Texture_Draw_TPE_Ext(const TPE* tpe, float xorig, float yorig, float x, float y, float xscale, float yscale,
                             float angle, int32_t colour, float alpha) {
    CorrectZeroTarget(tpe);
    TPE t;
    const STextureEntry* page = PageOf(tpe, t);
    if (!page) return false;
    // The origin is given in untrimmed-frame pixels, so the trim offset is taken off first: xorig
    // 16 with targetX 4 and scale 2 puts the left edge at -24.
    float left = (xorig - float(t.targetX)) * -xscale, top = (yorig - float(t.targetY)) * -yscale;
    float right = xscale * float(t.targetW) + left, bottom = yscale * float(t.targetH) + top;
    SQuad q;
    const float lx[4] = {left, right, right, left}, ly[4] = {top, top, bottom, bottom};
    Place(q, x, y, lx, ly, angle, 0.001f);
    SourceCoordinates(q, t, *page);
    SetColour(q, ColourToARGB(colour, alpha), kCornerNumbers);
    return EmitList(q, page->texture);
}

bool GR_Texture_Draw_Part(int id, float left, float top, float width, float height, float x, float y, float xscale,
                          float yscale, float angle, int32_t colour, float alpha) {
    const STextureEntry* e = GR_Texture_Get(id);
    if (!e) return false;
    // The part's top-left corner is both the position and the pivot. The part is not cut to the
    // image, so a rectangle reaching past it also samples past it.
    float dw = width * xscale, dh = height * yscale;
    SQuad q;
    const float lx[4] = {0, dw, dw, 0}, ly[4] = {0, 0, dh, dh};
    Place(q, x, y, lx, ly, angle, 0.001f);
    q.left = left * e->uScale;
    q.top = top * e->vScale;
    q.right = (left + width) * e->uScale;
    q.bottom = (top + height) * e->vScale;
    SetColour(q, ColourToARGB(colour, alpha), nullptr);
    return EmitFan(q, e->texture);
}

bool GR_Texture_Draw_TPE_Part(const TPE* tpe, float left, float top, float width, float height, float x, float y,
                              float xscale, float yscale, float angle, int32_t colour, float alpha) {
    TPE t;
    const STextureEntry* page = PageOf(tpe, t);
    if (!page) return false;
    SPart p{x, y, width, height, 0, 0};
    // A part with nothing left is a success with nothing to draw, unlike an entry without a page.
    if (!ClipPart(t, left, top, angle, xscale, yscale, p)) return true;
    float dw = p.width * xscale, dh = p.height * yscale;
    SQuad q;
    const float lx[4] = {0, dw, dw, 0}, ly[4] = {0, 0, dh, dh};
    Place(q, p.x, p.y, lx, ly, angle, 0.001f);
    // Converts frame pixels to page texels where an image was stored at another size: a source 32
    // wide shown 64 wide has a ratio of 0.5, so an offset of 10 skips 5 texels.
    float ratioU = float(t.w) / float(t.targetW), ratioV = float(t.h) / float(t.targetH);
    q.left = (float(t.x) + ratioU * p.uOffset) * page->uScale;
    q.right = (float(t.x) + ratioU * p.uOffset + ratioU * p.width) * page->uScale;
    q.top = (float(t.y) + ratioV * p.vOffset) * page->vScale;
    q.bottom = (float(t.y) + ratioV * p.vOffset + ratioV * p.height) * page->vScale;
    SetColour(q, ColourToARGB(colour, alpha), kCornerNumbers);
    return Emit<kPartOrder>(q, page->texture, kTriangleList);
}

bool GR_Texture_Draw_General(int id, float left, float top, float width, float height, float x, float y, float xscale,
                             float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha) {
    const STextureEntry* e = GR_Texture_Get(id);
    if (!e) return false;
    uint32_t alphaByte = Colour_AlphaByte(alpha);
    float dw = width * xscale, dh = height * yscale;
    SQuad q;
    // A rotated quad gets its left and top edges moved out by half a pixel before it is turned.
    // Below the threshold the edges stay at 0, and the angle is passed as 0.
    bool rotated = std::fabs(angle) >= 0.01f;
    float edge = rotated ? -0.5f : 0.0f;
    const float lx[4] = {edge, dw, dw, edge}, ly[4] = {edge, edge, dh, dh};
    Place(q, x, y, lx, ly, rotated ? angle : 0.0f, 0.01f);
    q.left = left * e->uScale;
    q.top = top * e->vScale;
    q.right = (left + width) * e->uScale;
    q.bottom = (top + height) * e->vScale;
    const int32_t colours[4] = {c1, c2, c3, c4};
    // One alpha serves all four corners, and the colours go in without corner ids.
    for (int i = 0; i < 4; ++i) q.colour[i] = Colour_BGRToARGB(colours[i], alphaByte);
    return EmitFan(q, e->texture);
}

bool GR_Texture_Draw_TPE_General(const TPE* tpe, float left, float top, float width, float height, float x, float y,
                                 float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3,
                                 int32_t c4, float alpha) {
    TPE t;
    const STextureEntry* page = PageOf(tpe, t);
    if (!page) return false;
    SPart p{x, y, width, height, 0, 0};
    if (!ClipPart(t, left, top, angle, xscale, yscale, p)) return true;
    // Alpha is rounded here, whereas the form for whole textures truncates it, so the two can
    // differ by one step.
    uint32_t alphaByte = AlphaRounded(alpha);
    const int32_t colours[4] = {c1, c2, c3, c4};
    SQuad q;
    for (int i = 0; i < 4; ++i) {
        uint32_t c = Colour_BGRToARGB(colours[i], alphaByte);
        // The loop index serves as the corner number, since the colours are given in corner order.
        q.colour[i] = g_cornerIds ? WithCornerId(c, i) : c;
    }
    float dw = p.width * xscale, dh = p.height * yscale;
    const float lx[4] = {0, dw, dw, 0}, ly[4] = {0, 0, dh, dh};
    Place(q, p.x, p.y, lx, ly, angle, 0.01f);
    q.left = (float(t.x) + p.uOffset) * page->uScale;
    q.right = (float(t.x) + p.uOffset + p.width) * page->uScale;
    q.top = (float(t.y) + p.vOffset) * page->vScale;
    q.bottom = (float(t.y) + p.vOffset + p.height) * page->vScale;
    return EmitList(q, page->texture);
}

bool GR_Texture_Draw_Tiled(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, bool htiled,
                           bool vtiled, float areaX, float areaY, float areaW, float areaH, int32_t colour,
                           float alpha) {
    const STextureEntry* e = GR_Texture_Get(id);
    if (!e) return false;
    float W = float(e->width), H = float(e->height);
    // Tiles advance by whole pixels, so the step is truncated. The negated test below also turns
    // away a size that is not a number, along with scales that are negative or leave less than one
    // pixel.
    float tileW = std::trunc(W * xscale), tileH = std::trunc(H * yscale);
    if (!(tileW >= 1 && tileH >= 1)) return false;
    // The bound keeps the conversion to int within range for huge scales.
    int TW = int(std::min(tileW, 1e9f)), TH = int(std::min(tileH, 1e9f));
    SQuad q;
    SetColour(q, Colour_BGRToARGB(colour, AlphaRounded(alpha)), nullptr);
    q.left = q.top = 0;
    q.right = W * e->uScale;
    q.bottom = H * e->vScale;
    // The quad keeps its untruncated size while the step is whole: a tile of 33.6 advances by 33,
    // so neighbours overlap slightly instead of leaving gaps.
    float ox = -xscale * xorig, rx = W * xscale + ox;
    float oy = -yscale * yorig, by = H * yscale + oy;
    float x0 = FirstTile(x, TW, htiled, areaX);
    // The area ends before the first column begins, so there is nothing to draw.
    if (areaX + areaW <= x0) return true;
    float y0 = FirstTile(y, TH, vtiled, areaY);
    for (int column = 0; column < kMaxTiles; ++column) {
        // Computed from the index rather than added up, so rounding errors do not grow across the
        // area.
        float cx = x0 + float(column) * float(TW);
        // The first column has passed the test above; further ones need horizontal tiling and a
        // start inside the area.
        if (column > 0 && !(htiled && areaX + areaW > cx)) break;
        for (int row = 0; row < kMaxTiles; ++row) {
            float cy = y0 + float(row) * float(TH);
            // Applies to the first row as well, so a single row that starts at or below the area's
            // bottom is not drawn.
            if (!(areaY + areaH > cy)) break;
            const float lx[4] = {ox, rx, rx, ox}, ly[4] = {oy, oy, by, by};
            Translate(q, cx, cy, lx, ly);
            if (!EmitFan(q, e->texture)) return true;
            if (!vtiled) break;
        }
    }
    return true;
}

// The area arguments are ignored: the tiles cover the current view instead.
bool GR_Texture_Draw_TPE_Tiled(const TPE* tpe, float xorig, float yorig, float x, float y, float xscale, float yscale,
                               bool htiled, bool vtiled, float, float, float, float, int32_t colour, float alpha) {
    TPE t;
    const STextureEntry* page = tpe ? PageOf(tpe, t) : nullptr;
    if (!page || xscale < 0.0001f || yscale < 0.0001f) return false;
    // Without tiling this is a single unrotated image, and the result is true whatever that call
    // returns.
    if (!htiled && !vtiled) {
        GR_Texture_Draw_TPE_Ext(tpe, xorig, yorig, x, y, xscale, yscale, 0, colour, alpha);
        return true;
    }
    const SViewArea& view = GR_D3D_Get_View();
    // The step is the untrimmed frame, so the empty margins around a trimmed image stay between
    // the tiles.
    float TW = float(t.frameW) * xscale, TH = float(t.frameH) * yscale;
    if ((htiled && !(TW > 0)) || (vtiled && !(TH > 0))) return false;  // no frame to step by
    int columns = 1, rows = 1;
    if (htiled) {
        // Enough columns for the view plus the start to its left. A view 640 wide with 64 pixel
        // tiles gives a span of 831 and 12 columns, 768 pixels in all.
        float span = std::trunc(((TW - 1 + view.w) / TW + 2) * TW);
        columns = TileCount(std::trunc(span / TW));
        // The remainder has the sign of its dividend, so the start lies less than two tiles left
        // of the view and never inside it. In the example the 12 columns still reach the right
        // edge from the farthest start.
        x = std::fmod(x - view.x, TW) + view.x - TW;
    }
    if (vtiled) {
        float span = std::trunc(((TH - 1 + view.h) / TH + 2) * TH);
        rows = TileCount(std::trunc(span / TH));
        y = std::fmod(y - view.y, TH) + view.y - TH;
    }
    SQuad q;
    // Colour and texture coordinates are the same for all tiles, so they are set once and only the
    // corners change in the loop.
    SetColour(q, ColourToARGB(colour, alpha), kTiledCornerNumbers);
    SourceCoordinates(q, t, *page);
    float w = float(t.targetW) * xscale, h = float(t.targetH) * yscale;
    int limit = std::min(GraphicsAPI_GetMaxBatchVertices(), kMaxTileVertices);
    // Whole rows are grouped to fit the limit: 12 columns take 72 vertices a row, so 65536
    // vertices hold 910 rows. At least one row is requested at a time, so the outer loop always
    // advances.
    int rowsPerReservation = std::max(1, std::min(rows, limit / (columns * 6)));
    for (int firstRow = 0; firstRow < rows; firstRow += rowsPerReservation) {
        int count = std::min(rowsPerReservation, rows - firstRow);
        auto* v = static_cast<SVertex2DTexture*>(
            GraphicsAPI_ReserveVertices(kTriangleList, page->texture, 24, count * columns * 6));
        if (!v) return true;
        for (int j = firstRow; j < firstRow + count; ++j)
            for (int i = 0; i < columns; ++i) {
                float left = x + float(t.targetX) * xscale + float(i) * TW;
                // The row index runs on across reservations, so each group continues where the
                // last one stopped.
                float top = y + float(t.targetY) * yscale + float(j) * TH;
                const float lx[4] = {0, w, w, 0}, ly[4] = {0, 0, h, h};
                Translate(q, left, top, lx, ly);
                SCorners(q).Write<kTiledOrder>(v);
                // Six vertices for each tile, matching the count reserved above; the two must
                // change together.
                v += 6;
            }
    }
    return true;
}
