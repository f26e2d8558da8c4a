#pragma once
// The SDL side of the window table, shared by the window, message and cursor files of this
// backend and by the graphics device, which renders into the window's SDL surface.
#include <SDL.h>

#include "Host/Window/HostWindow.h"

namespace HostWindow::Sdl {

struct WindowData {
    SDL_Window* sdl;
    WindowProc proc;
    uint32_t style;
};

// Null for a handle that names no live window.
WindowData* Find(Handle window);
// The window an SDL event names; an event without a window goes to the oldest live window.
Handle FromSdlId(uint32_t windowId);
// The oldest live window, 0 when there is none.
Handle FirstWindow();
SDL_Window* SdlWindowOf(Handle window);
// Mesa's drivers do not unload cleanly: what they keep for the process is lost when the video
// system closes its display and the driver goes. Once loaded (by a window that can render, or
// a rendering context) they stay for the process, and a restart of the runner reuses them. The
// libraries they bring along stay too: thread-local blocks of an unloaded one are left behind
// and crash the leak checker at exit.
void KeepGlDriversLoaded();
// Releases the cursors SetCursor made, before the video system stops.
void FreeCursors();

}  // namespace HostWindow::Sdl
