#pragma once
// Surfaces: off-screen images named by ids that are never reused, each a render-target texture
// of the texture table; the application surface is one of them. A surface becomes the target of
// drawing through a stack that restores the previous target, viewport, view and culling switch.
#include <cstdint>
#include <vector>

class IBitmap;

struct SSurface {
    int32_t id;
    int32_t texture;  // -1 while the surface has no texture
    int32_t width, height;
};

// The id the application surface has while it does not exist.
constexpr int32_t kNoApplicationSurface = int32_t(0xFEEEDEAD);

// The application surface: its id and its requested size (-1 × -1 until a size is known).
struct SApplicationSurface {
    int32_t id = kNoApplicationSurface;
    int32_t width = -1, height = -1;
};
extern SApplicationSurface g_ApplicationSurface;
// The application surface's id (application_surface).
int32_t GR_Surface_Get_Application_Surface();

// With id < 0 a new surface; with an existing surface's id a new texture for it. The id, or -1.
int32_t GR_Surface_Create(int width, int height, int32_t id);
// The application surface is kept unless force.
void GR_Surface_Free(int32_t id, bool force);
bool GR_Surface_Resize(int32_t id, int width, int height);
bool GR_Surface_Exists(int32_t id);
SSurface* GR_Surface_Get(int32_t id);
// The ids of the live surfaces, in the table's order.
std::vector<int32_t> GR_Surface_Ids();
int GR_Surface_Get_Width(int32_t id);
int GR_Surface_Get_Height(int32_t id);
int GR_Surface_Get_Texture(int32_t id);
bool GR_Surface_Set_Target(int32_t id);
bool GR_Surface_Set_Target_Ext(int slot, int32_t id);
bool GR_Surface_Reset_Target();
// Whether a surface is slot 0's target through the stack (an unbalanced stack after drawing).
bool GR_Surface_Stack_Empty();
void GR_Surface_Free_All();
IBitmap* GR_Surface_Grab_Bitmap(int32_t id, int x, int y, int w, int h);

bool GR_Surface_Draw(int32_t id, float x, float y);
bool GR_Surface_Draw_Ext(int32_t id, float x, float y, float xscale, float yscale, float angle, int32_t colour,
                         float alpha);
bool GR_Surface_Draw_Stretched(int32_t id, float x, float y, float w, float h, int32_t colour, float alpha);
bool GR_Surface_Draw_Part(int32_t id, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, int32_t colour, float alpha);
bool GR_Surface_Draw_General(int32_t id, float left, float top, float width, float height, float x, float y,
                             float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                             float alpha);
bool GR_Surface_Draw_Tiled(int32_t id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                           float areaX, float areaY, float areaW, float areaH, int32_t colour, float alpha);
