#pragma once
// The SDL side of the window table, shared by the window, message and cursor files of this
// backend and by the graphics device, which renders into the window's SDL surface.
#include <SDL.h>

#include "Host/Window/HostWindow.h"

namespace HostWindow::Sdl {

struct WindowData {
    SDL_Window* sdl;
    WindowProc proc;
};

// Null for a handle that names no live window.
WindowData* Find(Handle window);
// The window an SDL event names; an event without a window goes to the oldest live window.
Handle FromSdlId(uint32_t windowId);
// The oldest live window, 0 when there is none.
Handle FirstWindow();
SDL_Window* SdlWindowOf(Handle window);
// Releases the cursors SetCursor made, before the video system stops.
void FreeCursors();

}  // namespace HostWindow::Sdl
