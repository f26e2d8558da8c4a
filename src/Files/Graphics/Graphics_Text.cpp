/*
 * Turns a UTF-8 string into lines and then measures or draws them with one font. Splitting comes
 * first in each path: the text becomes a list of 16-bit lines, and measuring and drawing walk that
 * list, so they agree on where lines break. The draw font and both alignments are shared state set
 * beforehand. Alignment moves only what is drawn and never changes a measured size. Without a
 * usable draw font, a default font is built on first need and kept until shutdown.
 */
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Debug/DebugOverlay.h"

#include <cmath>

#include "Files/Base/Common.h"
#include "Files/Base/DebugFont.h"
#include "Files/Base/TStringList.h"
#include "Files/Base/UTF8.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kNoWrap = 10000000;
constexpr char16_t kReturn = 13, kLineFeed = 10, kSpace = 32;
constexpr float kPi = 3.14159265358979323846f;

// An index, not a pointer: it is looked up again for each layout, so an index that no longer names
// a font falls back to the default font.
int32_t g_drawFont = -1;
int32_t g_halign = 0, g_valign = 0;
CFontZX* g_defaultFont;

// Built once and then reused. The debug-font texture has to exist by the first call, because the
// id the wrap returns, -1 included, stays with the font.
CFontZX* DefaultFont() {
    if (!g_defaultFont) {
        int32_t texture = GR_Texture_Wrap(GraphicsAPI_DebugFontTexture, kDebugFontSheetWidth, kDebugFontSheetHeight);
        g_defaultFont = new CFontZX(&kDebugFontGlyphs[0][0], kDebugFontFirst, kDebugFontLast, texture);
    }
    return g_defaultFont;
}

// The draw font when it exists, else the default font.
CFontZX* CurrentFont() {
    CFontZX* font = Font_Get(g_drawFont);
    return font ? font : DefaultFont();
}

// The separation, or the font's line height when it is negative.
int32_t Separation(CFontZX* font, int32_t separation) { return separation < 0 ? font->TextHeight() : separation; }

// A laid-out text: its font, lines and line step.
struct SLayout {
    CFontZX* font;
    TStringList lines;
    int32_t step;

    // The font is chosen before the body runs, since splitting needs its advances and the step may
    // need its height. Drawing later uses this same font.
    SLayout(const char* text, int32_t separation, int32_t wrapWidth) : font(CurrentFont()) {
        GR_Text_Split(font, text, wrapWidth, &lines);
        step = Separation(font, separation);
    }
};

// The x offset of a line of that width for the horizontal alignment.
int32_t AlignOffset(int32_t width) { return g_halign == 1 ? -(width / 2) : g_halign == 2 ? -width : 0; }

float AlignOffsetScaled(int32_t width, float xscale) {
    return g_halign == 1 ? -float(width) * xscale * 0.5f : g_halign == 2 ? -float(width) * xscale : 0.0f;
}

// The plain and corner-coloured forms: lines stacked by the step, aligned as set.
template <typename DrawLine>
void DrawLines(float x, float y, SLayout& layout, DrawLine draw) {
    // The block's height counts a full step for the last line too. Three lines with a step of 15
    // make 45, and middle alignment raises them by 22 because the halving is in integers.
    int32_t n = layout.lines.Count();
    if (g_valign == 1) y -= float((n * layout.step) / 2);
    else if (g_valign == 2) y -= float(n * layout.step);
    for (const TStringList::Node* line = layout.lines.Head(); line; line = line->next) {
        // An empty line draws nothing, yet the step below still applies, so blank lines keep their
        // space.
        if (line->text[0]) draw(x + float(AlignOffset(layout.font->TextWidth(line->text))), y, line->text);
        y += float(layout.step);
    }
}

// The transformed forms: lines stacked along the rotated vertical.
template <typename DrawLine>
void DrawLinesTransformed(float x, float y, SLayout& layout, float xscale, float yscale, float angle,
                          DrawLine draw) {
    // The angle arrives in degrees. With y pointing down, a line runs along (c, -s) and the next
    // line lies along (s, c): at 90 degrees text climbs the screen and further lines stack to the
    // right.
    float a = angle * kPi / 180.0f, s = std::sin(a), c = std::cos(a);
    float dx = s * yscale * float(layout.step), dy = c * yscale * float(layout.step);
    float n = float(layout.lines.Count());
    if (g_valign == 1) x -= n * dx * 0.5f, y -= n * dy * 0.5f;
    else if (g_valign == 2) x -= n * dx, y -= n * dy;
    for (const TStringList::Node* line = layout.lines.Head(); line; line = line->next) {
        // The alignment offset is applied along the line's own direction, so a centred line stays
        // centred on its anchor at any angle.
        float o = AlignOffsetScaled(layout.font->TextWidth(line->text), xscale);
        if (line->text[0]) draw(x + o * c, y - o * s, line->text);
        x += dx;
        y += dy;
    }
}

}  // namespace

void GR_Text_Set_Font(int32_t font) {
    if (Font_Exists(font)) {
        g_drawFont = font;
        return;
    }
    // The default font is created now rather than at the first draw.
    DefaultFont();
    g_drawFont = -1;
}

void GR_Text_Set_HAlign(int32_t value) { g_halign = value >= 0 && value <= 2 ? value : 0; }

void GR_Text_Set_VAlign(int32_t value) { g_valign = value >= 0 && value <= 2 ? value : 0; }

// Null text leaves the list empty. With a wrap width of 40 and advances of 10, "ab cde" stops
// measuring after four characters, inside "cde". The break goes back to the space, which gives
// "ab" and then "cde".
void GR_Text_Split(CFontZX* font, const char* text, int32_t wrapWidth, TStringList* lines) {
    lines->Clear();
    if (!text) return;
    const bool wrap = wrapWidth >= 0;
    const int32_t W = wrap ? wrapWidth : kNoWrap;
    // The script's own string is never changed: '#' is converted in a copy.
    char* copy = String_Duplicate(text);
    Text_HashToNewline(copy);
    // Counted as the decoder steps, which takes the bytes of a malformed sequence together.
    int32_t n = utf8_char_count(copy);
    // One unit more than the character count, for the terminator that the last line shares.
    auto* codes = static_cast<char16_t*>(MEM_ALLOC(sizeof(char16_t) * (size_t(n) + 1), false));
    const char* at = copy;
    for (int32_t k = 0; k < n; ++k) codes[k] = utf8_decode_char(at);
    codes[n] = 0;
    MemoryManager::Free(copy);
    // The list receives the buffer before it is cut into lines. From here on this function writes
    // terminators into it but does not free it.
    lines->SetText(codes);

    // s marks where the current line starts and i how far the scan has come.
    int32_t s = 0, i = 0;
    // The character at end is overwritten by the terminator, so the break or space there belongs
    // to no line. When end is n, both positions move past n and the loop finishes.
    auto endLine = [&](int32_t end) {
        codes[end] = 0;
        lines->Add(codes + s);
        s = i = end + 1;
    };
    // A break that is the very last character adds no empty line after it, since the scan then
    // already stands at n.
    while (i < n) {
        if (!wrap) {
            i = s;
            while (i < n && codes[i] != kReturn && codes[i] != kLineFeed) ++i;
            endLine(i);
            continue;
        }
        while (i < n && codes[i] == kSpace) ++i;
        // Counted from the first character that is not a space. Leading spaces stay in the line
        // but use up none of the width.
        int32_t w = 0;
        while (w < W && i < n && codes[i] != kReturn) w += font->GetCharShift(codes[i++]);
        // The last character overshot the width and is given back; an exact fit stays. With
        // advances of 8, a width of 20 keeps two characters and a width of 24 keeps three.
        if (w > W) --i;
        if (i < n && codes[i] == kReturn) {
            endLine(i);
            continue;
        }
        // Not even one character fits, as with a width of 0. Layout ends and the rest of the text
        // gets no line; without this the loop would never advance.
        if (i == s) break;
        if (i < n && codes[i] != kSpace) {
            // The break falls inside a word: back to the space before it, or, for a word wider
            // than the line, on to the space after it.
            int32_t j = i;
            while (j > s && codes[j] != kSpace) --j;
            if (codes[j] != kSpace)
                for (j = s; j < n && codes[j] != kSpace;) ++j;
            i = j;
        }
        while (i > s && codes[i - 1] == kSpace) --i;
        // Only spaces were left of the break. One is skipped without adding a line, and the scan
        // starts again behind it.
        if (i == s) {
            s = i = i + 1;
            continue;
        }
        endLine(i);
    }
}

// The widest line, or 0 when there are no lines. The separation has no influence on it.
int32_t GR_Text_Width(const char* text, int32_t, int32_t wrapWidth) {
    CFontZX* font = CurrentFont();
    TStringList lines;
    GR_Text_Split(font, text, wrapWidth, &lines);
    int32_t width = 0;
    for (const TStringList::Node* line = lines.Head(); line; line = line->next) {
        int32_t w = font->TextWidth(line->text);
        if (w > width) width = w;
    }
    return width;
}

// The last line counts with the font's height and the others with the step: three lines of height
// 16 at a separation of 20 give 16 + 2 × 20 = 56.
int32_t GR_Text_Height(const char* text, int32_t separation, int32_t wrapWidth) {
    SLayout layout(text, separation, wrapWidth);
    int32_t n = layout.lines.Count();
    return n == 0 ? 0 : layout.font->TextHeight() + (n - 1) * layout.step;
}

// Colour and alpha are read once from the drawing state and hold for all lines. The timer's begin
// and end must stay paired around the work.
void GR_Text_Draw(float x, float y, const char* text, int32_t separation, int32_t wrapWidth) {
    FrameTimer_Begin(0x00FFFF00u, "Text");
    SLayout layout(text, separation, wrapWidth);
    int32_t colour = int32_t(GR_Draw_Get_Colour());
    float alpha = GR_Draw_Get_Alpha();
    DrawLines(x, y, layout, [&](float lx, float ly, const char16_t* line) {
        layout.font->Draw(lx, ly, line, colour, alpha);
    });
    FrameTimer_End();
}

void GR_Text_Draw_Transformed(float x, float y, const char* text, int32_t separation, int32_t wrapWidth,
                              float xscale, float yscale, float angle) {
    FrameTimer_Begin(0x00FFFF00u, "Text");
    SLayout layout(text, separation, wrapWidth);
    int32_t colour = int32_t(GR_Draw_Get_Colour());
    float alpha = GR_Draw_Get_Alpha();
    DrawLinesTransformed(x, y, layout, xscale, yscale, angle, [&](float lx, float ly, const char16_t* line) {
        layout.font->DrawTransformed(lx, ly, line, xscale, yscale, angle, colour, alpha);
    });
    FrameTimer_End();
}

// Takes its four corner colours and alpha from the caller; the current drawing colour and alpha
// play no part.
void GR_Text_Draw_Colour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, int32_t c1,
                         int32_t c2, int32_t c3, int32_t c4, float alpha) {
    SLayout layout(text, separation, wrapWidth);
    DrawLines(x, y, layout, [&](float lx, float ly, const char16_t* line) {
        layout.font->DrawColour(lx, ly, line, c1, c2, c3, c4, alpha);
    });
}

void GR_Text_Draw_Transformed_Colour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth,
                                     float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3,
                                     int32_t c4, float alpha) {
    SLayout layout(text, separation, wrapWidth);
    DrawLinesTransformed(x, y, layout, xscale, yscale, angle, [&](float lx, float ly, const char16_t* line) {
        layout.font->DrawTransformedColour(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
    });
}

void GR_Text_Free_Default_Font() {
    // If the default font was never built, nobody took the debug-font texture over, so the
    // device's pointer must stay as it is.
    if (!g_defaultFont) return;
    // The font took the device's debug-font texture over: it alone releases it.
    GraphicsAPI_DebugFontTexture = nullptr;
    delete g_defaultFont;
    g_defaultFont = nullptr;
}
