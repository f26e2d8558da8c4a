#pragma once
// The window settings of the graphics: full screen, the size the user gives the window, the
// colour behind the game and the cursor. Mode and size changes take effect through the graphics
// reset at the start of the next frame.
#include <cstdint>

// The colour behind the game (BGR); the game options' colour until one is set.
void GR_Window_Set_Colour(int32_t bgr);
int32_t GR_Window_Get_Colour();
// A cr_* value: shows its cursor; other values are only stored.
void GR_Window_Set_Cursor(int32_t cr);
int32_t GR_Window_Get_Cursor();

// The requested mode; switching raises the pending graphics reset.
bool GR_Window_Get_Fullscreen();
void GR_Window_Set_Fullscreen(bool on);
// The user resized the window's client area: the back buffer follows at the next reset.
void GR_Window_Resized(int width, int height);

// The window's client area.
int GR_Window_Get_Width();
int GR_Window_Get_Height();
// Sets the window's caption (null counts as empty). Unless forced (window creation), a change
// while the game is not running is ignored.
void GR_Window_Set_Caption(const char* caption, bool force);
