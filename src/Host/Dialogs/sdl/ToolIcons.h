#pragma once
// The tool buttons' icons, drawn pixel by pixel into 16 x 15 pixels.
#include <SDL.h>

#include "Host/Dialogs/DialogWindow.h"

namespace HostDialogs {

// Draws the icon with its top-left corner at (x, y).
void DrawToolIcon(SDL_Surface* surface, int x, int y, ToolIcon icon);

}  // namespace HostDialogs
