#pragma once
// Drawing for the SDL-drawn windows of the dialogs: filled rectangles and lines of UTF-8 text
// (FreeType glyphs blended onto a window's surface) in the one font they share.
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

namespace HostDialogs {

constexpr int kFontPixels = 14;

struct SdlRect {
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The dialogs' font; Face is null when none of the system's fonts could be loaded.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    FT_Face Face() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

class Painter {
public:
    explicit Painter(FT_Face face) : m_face(face) {}
    static void Fill(SDL_Surface* surface, const SdlRect& rect, uint8_t grey);
    static void Fill(SDL_Surface* surface, const SdlRect& rect, uint8_t r, uint8_t g, uint8_t b);
    // A one-pixel frame inside the rectangle.
    static void Frame(SDL_Surface* surface, const SdlRect& rect, uint8_t grey);
    // Draws one line of UTF-8 text with its top at y, darkening the surface under the glyphs
    // (only inside clip when one is given); returns the x after it.
    int Text(SDL_Surface* surface, int x, int y, const std::string& text, const SdlRect* clip = nullptr);
    // The width of one line of UTF-8 text.
    int Width(const std::string& text);

private:
    template <class Use>
    void ForEachGlyph(const std::string& text, FT_Int32 flags, Use use);
    FT_Face m_face;
};

}  // namespace HostDialogs
