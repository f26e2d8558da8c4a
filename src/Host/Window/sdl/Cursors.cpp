/*
 * Shows the system cursors through SDL. SetCursor creates each one on first use and keeps it in
 * g_cursors, and FreeCursors releases them and clears the slots, so a later SetCursor creates them
 * anew.
 */
#include <iterator>

#include "Host/Window/sdl/SdlWindows.h"

namespace HostWindow {

namespace {

// The nearest system cursor where SDL has no exact one (up arrow and help show the arrow).
constexpr SDL_SystemCursor kSystemCursors[] = {
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,
    SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
    SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_SIZEALL,
};
// The table is indexed by the Cursor value, so its order must follow the enum; this check catches
// a wrong length, not a wrong order.
static_assert(std::size(kSystemCursors) == size_t(Cursor::Count));

SDL_Cursor* g_cursors[size_t(Cursor::Count)];

}  // namespace

namespace Sdl {

void FreeCursors() {
    for (SDL_Cursor*& cursor : g_cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
}

}  // namespace Sdl

void SetCursor(Cursor cursor) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || cursor >= Cursor::Count) return;
    if (cursor == Cursor::None) {
        SDL_ShowCursor(SDL_DISABLE);
        // The slot for None is never filled; its table entry only keeps the later indexes aligned.
        return;
    }
    SDL_Cursor*& sdl = g_cursors[size_t(cursor)];
    if (!sdl) sdl = SDL_CreateSystemCursor(kSystemCursors[size_t(cursor)]);
    if (sdl) SDL_SetCursor(sdl);
    // Makes the pointer visible again after an earlier None.
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace HostWindow
