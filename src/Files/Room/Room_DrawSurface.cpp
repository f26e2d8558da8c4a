// The application surface's copy to the back buffer and the GUI layer's view matrix.
#include <cmath>
#include <initializer_list>

#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics/RenderStateCache.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Graphics/Graphics_Window.h"

namespace {

// Ids handed to GraphicsAPI_SetRenderState; the two filter ids below go to
// GraphicsAPI_SetSamplerState instead.
enum : int { kZEnable = 1, kAlphaTest = 5, kCullMode = 8, kAlphaBlend = 12, kFogEnable = 13, kLighting = 21,
             kStencilEnable = 25 };
enum : int { kMagFilter = 0, kMinFilter = 1 };

}  // namespace

void DrawApplicationSurface(int32_t surface, float x, float y, float w, float h, bool keepAspect, bool interpolate,
                            bool resetStates) {
    // Draws still queued belong to the states in force now, so they go out before those change.
    // This happens even when the surface turns out to be missing and nothing is copied.
    GraphicsAPI_FlushBatch();
    const SSurface* record = GR_Surface_Get(surface);
    if (!record || !GR_Texture_Get_API_Texture(record->texture)) return;
    if (resetStates) {
        GraphicsAPI_SaveRenderStates();
        // With blending and the alpha test off, the copy replaces the target's pixels whatever
        // alpha the surface holds.
        for (int id : {kCullMode, kZEnable, kLighting, kFogEnable, kAlphaBlend, kAlphaTest, kStencilEnable})
            GraphicsAPI_SetRenderState(id, 0);
        GraphicsAPI_SetSamplerState(0, kMagFilter, interpolate ? 0 : 1);
        GraphicsAPI_SetSamplerState(0, kMinFilter, interpolate ? 0 : 1);
    }
    // The largest rectangle of the surface's shape that fits in w by h, centred. A 320x240 surface
    // in 800x480 would need a height of 600, so the width shrinks to 640 and left becomes 80. A
    // 1920x1080 surface in 800x600 keeps its width, is 450 high and starts at top 75.
    float left = 0, top = 0, drawnW = w, drawnH = h;
    if (keepAspect && record->width > 0 && record->height > 0) {
        float sw = float(record->width), sh = float(record->height), r = sw / sh;
        if (h > w / r) {
            drawnH = w * sh / sw;
            top = (h - drawnH) / 2;
        } else if (w / r > h) {
            drawnW = h * r;
            left = (w - drawnW) / 2;
        }
    }
    GR_Surface_Draw_Stretched(surface, x + left, y + top, drawnW, drawnH, 0xFFFFFF, 1.0f);
    if (resetStates) g_RenderStateCache.ForceDefaults();
}

void GUI_SetProjection() {
    const SGuiSettings& gui = g_RoomDraw.gui;
    float sx, sy, tx, ty;
    // Without maximise the GUI size is stretched over the application rectangle: a 640x360 GUI on
    // 1280x720 gives scale 2 and translation -640, -360, so GUI x 0 to 640 lands on -640 to 640
    // around the origin.
    if (!gui.maximise) {
        int left, top, right, bottom;
        GR_Get_Application_Rect(&left, &top, &right, &bottom);
        float pw = float(right - left), ph = float(bottom - top);
        // A size of -1 or 0 means one GUI unit per pixel, which also keeps zero out of the
        // division.
        sx = gui.width == -1 || gui.width == 0 ? 1.0f : pw / float(gui.width);
        sy = gui.height == -1 || gui.height == 0 ? 1.0f : ph / float(gui.height);
        // Rounded to whole pixels: a width of 1281 gives -640, not -640.5.
        tx = -std::floor(pw / 2), ty = -std::floor(ph / 2);
    } else {
        sx = gui.xscale, sy = gui.yscale;
        tx = -std::floor(float(GR_Window_Get_Width()) / 2), ty = -std::floor(float(GR_Window_Get_Height()) / 2);
        // The unset marker is a power of two and exact as a float, so comparing for equality is
        // reliable.
        if (gui.xoffset != 2147483648.0f) tx += gui.xoffset;
        if (gui.yoffset != 2147483648.0f) ty += gui.yoffset;
    }
    // A scale, then a translation: row vectors, so the translation sits in the last row.
    const float view[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, tx, ty, 1, 1};
    GraphicsAPI_SetMatrix(0, view);
}
