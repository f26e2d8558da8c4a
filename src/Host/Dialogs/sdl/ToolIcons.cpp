#include "Host/Dialogs/sdl/ToolIcons.h"

#include <cstdlib>

namespace HostDialogs {

namespace {

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kGreen{0, 150, 0}, kBlue{0, 0, 190}, kRed{200, 0, 0}, kBrown{150, 100, 0}, kGrey{110, 110, 110};

// Whether the icon covers the pixel (column c, row r), and in which colour.
bool Covers(ToolIcon icon, int c, int r, Colour* colour) {
    const int fromMiddle = std::abs(r - 7);
    switch (icon) {
        case ToolIcon::Play:  // a triangle pointing right
            *colour = kGreen;
            return r >= 1 && r <= 13 && c >= 4 && c <= 10 - fromMiddle;
        case ToolIcon::Pause:  // two bars
            *colour = kBlue;
            return r >= 2 && r <= 12 && ((c >= 4 && c <= 6) || (c >= 9 && c <= 11));
        case ToolIcon::Step:  // a small triangle before a bar
            *colour = kGreen;
            return r >= 3 && r <= 11 && ((c >= 3 && c <= 7 - fromMiddle + 1) || (c >= 10 && c <= 11));
        case ToolIcon::Restart: {  // a ring open at the top right, with an arrowhead there
            *colour = kBlue;
            const int dx = c - 7, dy = r - 7, d2 = dx * dx + dy * dy;
            const bool ring = d2 >= 16 && d2 <= 30 && !(dx > 0 && dy < 0);
            const bool head = r >= 1 && r <= 4 && c >= 8 && c <= 13 && c - 8 <= r;
            return ring || head;
        }
        case ToolIcon::Stop:  // a square
            *colour = kRed;
            return r >= 2 && r <= 11 && c >= 3 && c <= 12;
        case ToolIcon::Add:  // a plus
            *colour = kGreen;
            return (r >= 6 && r <= 8 && c >= 2 && c <= 12) || (c >= 6 && c <= 8 && r >= 2 && r <= 12);
        case ToolIcon::Edit:  // a pencil lying from the bottom left to the top right
            *colour = kBrown;
            return r >= 1 && r <= 13 && std::abs((c - 1) - (13 - r)) <= 1;
        case ToolIcon::Remove:  // a cross
            *colour = kRed;
            return r >= 2 && r <= 12 && c >= 2 && c <= 12 && (std::abs(c - r) <= 1 || std::abs(c + r - 14) <= 1);
        case ToolIcon::Clear: {  // a sheet struck through
            const bool sheet = (c == 2 || c == 12 || r == 1 || r == 13) && c >= 2 && c <= 12 && r >= 1 && r <= 13;
            const bool stroke = r >= 3 && r <= 11 && c == 4 + (r - 3) * 6 / 8;
            *colour = stroke ? kRed : kGrey;
            return sheet || stroke;
        }
    }
    return false;
}

}  // namespace

void DrawToolIcon(SDL_Surface* surface, int x, int y, ToolIcon icon) {
    for (int r = 0; r < kToolIconHeight; ++r) {
        for (int c = 0; c < kToolIconWidth; ++c) {
            Colour colour;
            if (!Covers(icon, c, r, &colour)) continue;
            SDL_Rect pixel{x + c, y + r, 1, 1};
            SDL_FillRect(surface, &pixel, SDL_MapRGB(surface->format, colour.r, colour.g, colour.b));
        }
    }
}

}  // namespace HostDialogs
