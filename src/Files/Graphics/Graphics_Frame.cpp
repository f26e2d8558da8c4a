// Start-up, frame bracket, reset, screen size, viewport and view, and shutdown of the graphics.
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Debug/Profiler.h"

#include <algorithm>
#include <cmath>

#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"

SCullRectangle g_CullRectangle;

namespace {

// The size is what was asked for after limiting it to the display. The viewport and view are kept
// so that the getters can return them without asking the device.
struct SScreenState {
    int width = 0, height = 0;
    int viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;
    SViewArea view{};
    int whiteTexture = -1;
    uint64_t presentTime = 0;
};
SScreenState g_screen;

void ClearAll() { GraphicsAPI_Clear(0, 1.0f, 0, 7); }

}  // namespace

// Brings the device up in dependent steps: display check, device, settings, clear, then viewport
// and view. A false return comes before any texture or setting is touched.
bool GR_D3D_Init(HostWindow::Handle window, int width, int height, uint32_t options) {
    SScreenState& s = g_screen;
    int desktopWidth = GraphicsAPI_GetDisplayWidth(), desktopHeight = GraphicsAPI_GetDisplayHeight();
    // A window larger than the desktop is cut to it, each dimension on its own.
    s.width = width < desktopWidth ? width : desktopWidth;
    s.height = height < desktopHeight ? height : desktopHeight;
    int depth = GraphicsAPI_GetDisplayColourDepth();
    if (depth != 16 && depth != 32) {
        ShowMessageBox("This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this "
                       "in your display properties and run again.");
        return false;
    }
    if (!GraphicsAPI_CreateDevice(window, s.width, s.height, options)) return false;
    float identity[16];
    Matrix_Identity(identity);
    // Slot 2 starts as the identity; slots 0 and 1 receive the view and projection in
    // GR_D3D_Set_View.
    GraphicsAPI_SetMatrix(2, identity);
    GR_Texture_Free_All();
    GR_Texture_Set_Interpolation_Option(g_GraphicsDevice.interpolate);
    GR_Restore_Render_Settings();
    ClearAll();
    // Viewport and view use the size the device reports for its back buffer, while the cull
    // rectangle below uses the limited screen size.
    int backWidth = g_GraphicsDevice.backBufferWidth, backHeight = g_GraphicsDevice.backBufferHeight;
    GR_D3D_Set_Viewport(0, 0, backWidth, backHeight);
    GR_D3D_Set_View(0, 0, float(backWidth), float(backHeight), 0);
    g_CullRectangle = {0, 0, s.width, s.height};
    GraphicsAPI_InitDeviceState();
    // Made only when absent. GR_D3D_Shutdown sets the id back to -1, so the next start creates it
    // again.
    if (s.whiteTexture < 0) {
        const uint32_t white = 0xFFFFFFFFu;
        s.whiteTexture = GR_Texture_Create_From_Pixels(1, 1, &white, 4);
    }
    return true;
}

// False without a device, in which case no scene was begun; GR_D3D_Finish_Frame makes the same
// test before ending one.
bool GR_D3D_Start_Frame() {
    ProfileScope profile(PROF_Start_Frame);
    if (!HostGraphics::HasDevice()) return false;
    GraphicsAPI_BeginScene();
    return true;
}

bool GR_D3D_Finish_Frame(bool present) {
    ProfileScope profile(PROF_End_Frame);
    if (!HostGraphics::HasDevice()) return false;
    GraphicsAPI_EndScene();
    // Only the present is timed, not the end of the scene. A frame that is not presented still
    // overwrites the last value, with nearly zero.
    int64_t t0 = Timing_GetTime();
    if (present) GraphicsAPI_Present();
    g_screen.presentTime = uint64_t(Timing_GetTime() - t0);
    return true;
}

bool Graphics::Reset() {
    DebugConsole->Output("Free all surfaces\n");
    // Surfaces go before the device is reset, and stay freed even if the reset fails.
    GR_Surface_Free_All();
    DebugConsole->Output("Graphics::Reset()\n");
    if (!GraphicsAPI_ResetDevice()) return false;
    DebugConsole->Output("Graphics::Clear()\n");
    ClearAll();
    DebugConsole->Output("D3D Settings Init\n");
    GR_Restore_Render_Settings();
    return true;
}

// Releases what belongs to the device first and the device last.
void GR_D3D_Shutdown() {
    SScreenState& s = g_screen;
    if (s.whiteTexture >= 0) GR_Texture_Free(s.whiteTexture);
    s.whiteTexture = -1;
    GR_Surface_Free_All();
    GraphicsAPI_FreeBatchBuffers();
    GraphicsAPI_ReleaseDevice();
}

void GR_D3D_Set_Screen_Size(int width, int height) {
    SScreenState& s = g_screen;
    width = std::min(width, GraphicsAPI_GetDisplayWidth());
    height = std::min(height, GraphicsAPI_GetDisplayHeight());
    // An unchanged size returns early, which leaves a viewport or view set by other callers in
    // place.
    if (width == s.width && height == s.height) return;
    s.width = width;
    s.height = height;
    GR_D3D_Set_Viewport(0, 0, width, height);
    GR_D3D_Set_View(0, 0, float(width), float(height), 0);
}

void GR_D3D_Get_Screen_Size(int* width, int* height) {
    *width = g_screen.width;
    *height = g_screen.height;
}

void GR_D3D_Set_Viewport(int x, int y, int w, int h) {
    if (!HostGraphics::HasDevice()) return;
    // Vertices already batched belong to the old viewport and must be drawn before it changes.
    GraphicsAPI_FlushBatch();
    SScreenState& s = g_screen;
    s.viewportX = x, s.viewportY = y, s.viewportW = w, s.viewportH = h;
    GraphicsAPI_SetViewport(x, y, w, h);
}

void GR_D3D_Get_Viewport(int* x, int* y, int* w, int* h) {
    const SScreenState& s = g_screen;
    *x = s.viewportX, *y = s.viewportY, *w = s.viewportW, *h = s.viewportH;
}

// Aims a camera at the middle of the area and builds a projection that shows exactly w by h units
// at depth 0, with or without perspective.
void GR_D3D_Set_View(float x, float y, float w, float h, float angle) {
    g_screen.view = {x, y, w, h, angle};
    float cx = w * 0.5f + x, cy = h * 0.5f + y;
    // The angle is negated and turned into the camera's up direction; 0 gives (0, 1, 0).
    float a = -angle * kDegreesToRadians;
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    const float target[3] = {cx, cy, 0.0f};
    float view[16], projection[16];
    bool perspective = g_3D.mode && g_3D.perspective;
    // The perspective is 1 unit wide at distance 1, so at distance w it is w wide: a 640 by 480
    // view seen from z = -640 shows 640 by 480 at depth 0. Without perspective, the eye at -16000
    // makes depths from -15999 to 16000 visible.
    const float eye[3] = {cx, cy, perspective ? -w : -16000.0f};
    Matrix_BuildLookAt(view, eye, target, up);
    // Outside 3D mode the height is negative, which turns the picture over so that y grows
    // downwards.
    if (perspective)
        Matrix_BuildPerspective(projection, 1.0f, h / w, 1.0f, 32000.0f);
    else
        Matrix_BuildOrtho(projection, w, g_3D.mode ? h : -h, 1.0f, 32000.0f);
    // The depth range and the kind of projection are stored in the shared 3D state and must agree
    // with the matrices built above.
    g_3D.zNear = 1.0f;
    g_3D.zFar = 32000.0f;
    g_3D.orthographic = !perspective;
    GraphicsAPI_SetMatrix(0, view);
    GraphicsAPI_SetMatrix(1, projection);
}

const SViewArea& GR_D3D_Get_View() { return g_screen.view; }

uint64_t GR_D3D_Get_Present_Time() { return g_screen.presentTime; }

int GR_D3D_Get_White_Texture() { return g_screen.whiteTexture; }
