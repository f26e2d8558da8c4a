#pragma once
// The engine's driver of the graphics device: start-up, the frame bracket, the full reset, the
// screen size with the device viewport and the view area, reading the current target back, and
// shutdown.
#include <cstdint>

#include "Host/Window/HostWindow.h"

class IBitmap;

struct SViewArea {
    float x, y, w, h, angle;
};

// The rectangle of what is being drawn, which the room drawer sets before each view, the GUI
// layer and every draw-event pass; the whole screen after start-up.
struct SCullRectangle {
    int32_t left, top, right, bottom;
};
extern SCullRectangle g_CullRectangle;

bool GR_D3D_Init(HostWindow::Handle window, int width, int height, uint32_t options);
bool GR_D3D_Start_Frame();
bool GR_D3D_Finish_Frame(bool present);
void GR_D3D_Shutdown();

namespace Graphics {
// Frees the surfaces, resets the device, clears it and applies every setting again.
bool Reset();
}  // namespace Graphics

void GR_D3D_Set_Screen_Size(int width, int height);
void GR_D3D_Get_Screen_Size(int* width, int* height);
void GR_D3D_Set_Viewport(int x, int y, int w, int h);
// The viewport last given to GR_D3D_Set_Viewport.
void GR_D3D_Get_Viewport(int* x, int* y, int* w, int* h);
void GR_D3D_Set_View(float x, float y, float w, float h, float angle);
// The view area last given to GR_D3D_Set_View.
const SViewArea& GR_D3D_Get_View();
// Microseconds spent in the last present.
uint64_t GR_D3D_Get_Present_Time();
// The 1 × 1 white texture's id, -1 when absent.
int GR_D3D_Get_White_Texture();

// Copies h rows of w 32-bit pixels (rows top to bottom, no padding) into the bitmap at its
// row pitch.
void GR_Bitmap_CopyPixels(IBitmap* bitmap, const uint32_t* pixels, int w, int h);
// A rectangle of the current target as a new 32-bit bitmap, cut to the size of the cull
// rectangle; null when nothing of it lies inside.
IBitmap* GR_Screen_Grab_Bitmap(int x, int y, int w, int h);
// One pixel of the current target as 0xAABBGGRR (red and blue exchanged); 0 when unreadable.
uint32_t GR_Screen_Get_Pixel(int x, int y);
