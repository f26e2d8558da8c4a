/*
 * Draws boxes and black text directly into an SDL surface's pixels. Font opens FreeType and one
 * face from a fixed list of paths. Painter only borrows a face, so the face's owner must outlive
 * it. Text and Width share one walk over the string, ForEachGlyph, which loads each character into
 * the face's single glyph slot; a callback must therefore finish with a glyph before the next one
 * loads.
 */
#include "Host/Dialogs/sdl/Painter.h"

#include <algorithm>
#include <cstring>

namespace HostDialogs {

namespace {

const char* const kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// Darkens the surface under the glyph's coverage, inside the clip rectangle.
void Blend(SDL_Surface* surface, int left, int top, const FT_Bitmap& bitmap, const SdlRect& clip) {
    // Pixels are read and written as four bytes each, so the surface must have a 32-bit format.
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        int y = top + int(row);
        // Testing against both surface and clip keeps writes inside the pixel memory even when the
        // clip hangs over an edge.
        if (y < std::max(0, clip.y) || y >= std::min(surface->h, clip.y + clip.h)) continue;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            int x = left + int(column);
            if (x < std::max(0, clip.x) || x >= std::min(surface->w, clip.x + clip.w)) continue;
            uint8_t coverage = bitmap.buffer[row * unsigned(bitmap.pitch) + column];
            auto* pixel = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            uint32_t value;
            std::memcpy(&value, pixel, 4);
            uint8_t r, g, b;
            SDL_GetRGB(value, surface->format, &r, &g, &b);
            // Coverage 0 keeps the channel and 255 makes it black; 200 under coverage 128 becomes
            // 200 - 100 = 100.
            auto mix = [coverage](uint8_t c) { return uint8_t(c - c * coverage / 255); };
            value = SDL_MapRGB(surface->format, mix(r), mix(g), mix(b));
            std::memcpy(pixel, &value, 4);
        }
    }
}

}  // namespace

Font::Font() {
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        return;
    }
    // The first path that opens wins, since a set m_face skips the rest.
    for (const char* path : kFontPaths)
        if (!m_face && FT_New_Face(m_library, path, 0, &m_face) != 0) m_face = nullptr;
    if (m_face && FT_Set_Pixel_Sizes(m_face, 0, kFontPixels) != 0) {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
}

Font::~Font() {
    // The face goes first because closing the library also frees its faces.
    if (m_face) FT_Done_Face(m_face);
    if (m_library) FT_Done_FreeType(m_library);
}

void Painter::Fill(SDL_Surface* surface, const SdlRect& rect, uint8_t grey) { Fill(surface, rect, grey, grey, grey); }

void Painter::Fill(SDL_Surface* surface, const SdlRect& rect, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
    SDL_FillRect(surface, &area, SDL_MapRGB(surface->format, r, g, b));
}

void Painter::Frame(SDL_Surface* surface, const SdlRect& rect, uint8_t grey) {
    Fill(surface, {rect.x, rect.y, rect.w, 1}, grey);
    Fill(surface, {rect.x, rect.y + rect.h - 1, rect.w, 1}, grey);
    Fill(surface, {rect.x, rect.y, 1, rect.h}, grey);
    Fill(surface, {rect.x + rect.w - 1, rect.y, 1, rect.h}, grey);
}

template <class Use>
void Painter::ForEachGlyph(const std::string& text, FT_Int32 flags, Use use) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
    while (*p) {
        uint32_t code = *p;
        // The lead byte tells how many bytes follow: C3 A9 gives extra 1 and bits 3, then (3 << 6)
        // | 0x29 = 0xE9.
        int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        code &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        ++p;
        // A truncated sequence ends at the first non-continuation byte; the closing zero is one,
        // so p stays inside the string.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) code = (code << 6) | (*p & 0x3F);
        if (FT_Load_Char(m_face, code, flags) == 0) use(m_face->glyph);
    }
}

int Painter::Text(SDL_Surface* surface, int x, int y, const std::string& text, const SdlRect* clip) {
    const SdlRect area = clip ? *clip : SdlRect{0, 0, surface->w, surface->h};
    ForEachGlyph(text, FT_LOAD_RENDER, [&](FT_GlyphSlot glyph) {
        // Beyond the clip's right edge drawing stops but x still advances, so the result covers
        // the whole text. The baseline lies kFontPixels below y.
        if (x < area.x + area.w)
            Blend(surface, x + glyph->bitmap_left, y + kFontPixels - glyph->bitmap_top, glyph->bitmap, area);
        // Advances come in 64ths of a pixel: 576 moves x by 9.
        x += int(glyph->advance.x >> 6);
    });
    return x;
}

int Painter::Width(const std::string& text) {
    int width = 0;
    ForEachGlyph(text, FT_LOAD_DEFAULT, [&](FT_GlyphSlot glyph) { width += int(glyph->advance.x >> 6); });
    return width;
}

}  // namespace HostDialogs
