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
// The last caption set.
const char* GR_Window_Get_Caption();

// The window's outer rectangle: centred on the desktop, moved, its top-left corner.
void GR_Window_Center();
void GR_Window_Set_Position(int x, int y);
int GR_Window_Get_X();
int GR_Window_Get_Y();
// The client size the window is to get at the next graphics reset; ignored in full screen.
void GR_Window_Set_Size(int width, int height);
void GR_Window_Set_Rectangle(int x, int y, int width, int height);
// Puts the pointer at a point of the client area, only while the window has the focus.
void GR_Window_Mouse_Set(int x, int y);
// The window is never hidden by the game.
bool GR_Window_Get_Visible();
