/*
 * Lays out and draws text in a bitmap font, two textured triangles for each visible character. The
 * formatted forms build their string and pass it to DebugFont_DrawText, which walks the
 * characters, fills reserved vertices and returns the distance advanced. Without a graphics device
 * the same walk runs and only the vertices are left out.
 */
#include "Files/Debug/DebugFont_Draw.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "Files/Base/DebugFont.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Host/Graphics/HostGraphics.h"

namespace {

enum { kTriangleList = 4, kTexturedLayout = 24 };
constexpr float kTextDepth = 0.7f;
constexpr int kTabWidth = 64;

uint32_t DeviceColour(uint32_t colour) {
    // Swaps the lowest and third bytes and keeps the other two: 0xFF112233 becomes 0xFF332211.
    return (colour & 0xFF00FF00u) | (colour & 0xFFu) << 16 | (colour >> 16 & 0xFFu);
}

// A glyph is four bytes: x and y in the sheet, then width and height. Characters outside the font
// give null and take no room.
const uint8_t* Glyph(unsigned char c) {
    return c >= kDebugFontFirst && c <= kDebugFontLast ? kDebugFontGlyphs[c - kDebugFontFirst] : nullptr;
}

}  // namespace

int DebugFont_LineHeight() { return Glyph('@')[3] + 2; }

// A negative n draws up to the terminator; otherwise at most n characters are taken.
int DebugFont_DrawText(float x, float y, float xscale, float yscale, uint32_t colour, const char* text, int n) {
    if (!text) return 0;
    size_t length = 0;
    while (text[length] && (n < 0 || int(length) < n)) ++length;
    const float startX = std::trunc(x);
    float at = startX;
    y = std::trunc(y);
    // Six vertices per character is an upper bound, as tabs, spaces and unknown characters draw
    // nothing.
    auto* v = static_cast<SVertex2DTexture*>(
        length && HostGraphics::HasDevice() ? GraphicsAPI_ReserveVertices(kTriangleList, GraphicsAPI_DebugFontTexture, kTexturedLayout,
                                             int(6 * length))
               : nullptr);
    const uint32_t c = DeviceColour(colour);
    size_t quads = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\t') {
            // Tab stops are multiples of 64 in x itself, not from the start of the text: 70 moves
            // to 128, while 64 stays.
            at = float((int(at) + kTabWidth - 1) / kTabWidth * kTabWidth);
            continue;
        }
        const uint8_t* g = Glyph(ch);
        if (!g) continue;
        if (ch == ' ') {
            at += float(g[2]);
            continue;
        }
        const float w = float(g[2]) * xscale, h = float(g[3]) * yscale;
        if (v) {
            const float u0 = float(g[0]) / kDebugFontSheetWidth, v0 = float(g[1]) / kDebugFontSheetHeight;
            const float u1 = float(g[0] + g[2]) / kDebugFontSheetWidth, v1 = float(g[1] + g[3]) / kDebugFontSheetHeight;
            SVertex2DTexture* q = v + 6 * quads;
            q[0] = {at, y, kTextDepth, c, u0, v0};
            q[1] = {at + w, y, kTextDepth, c, u1, v0};
            q[2] = {at, y + h, kTextDepth, c, u0, v1};
            q[3] = {at + w, y, kTextDepth, c, u1, v0};
            q[4] = {at + w, y + h, kTextDepth, c, u1, v1};
            q[5] = {at, y + h, kTextDepth, c, u0, v1};
            ++quads;
        }
        at += w;
    }
    // Gives back the unused tail: "a b" reserves 18 vertices, fills 12 and returns 6.
    if (v && quads < length) GraphicsAPI_UnreserveVertices(int(6 * (length - quads)));
    return int(at - startX);
}

// Measures at scale 1 with tab stops counted from 0; null text has width 0.
int DebugFont_TextWidth(const char* text) {
    int width = 0;
    for (; text && *text; ++text) {
        unsigned char ch = static_cast<unsigned char>(*text);
        if (ch == '\t') {
            width = (width + kTabWidth - 1) / kTabWidth * kTabWidth;
        } else if (const uint8_t* g = Glyph(ch)) {
            width += g[2];
        }
    }
    return width;
}

int DebugFont_DrawTextf(float x, float y, uint32_t colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    return DebugFont_DrawText(x, y, 1.0f, 1.0f, colour, text.c_str(), -1);
}

int DebugFont_DrawOutlinedTextf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    const float offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 2}};
    // The outline copies go first so that the text proper covers them.
    for (const auto& o : offsets) DebugFont_DrawText(x + o[0], y + o[1], 1.0f, 1.0f, outline, text.c_str(), -1);
    return DebugFont_DrawText(x, y, 1.0f, 1.0f, colour, text.c_str(), -1) + 2;
}

int DebugFont_DrawTextfCentredIn(float y, float width, uint32_t colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    // Text wider than the given width starts at a negative x, overhanging both sides equally.
    float x = (width - float(DebugFont_TextWidth(text.c_str()))) / 2.0f;
    return DebugFont_DrawText(x, y, 1.0f, 1.0f, colour, text.c_str(), -1);
}
