// The view-to-port mapping table, the application rectangle and the conversions between window
// and room positions. No conversion divides by a zero size: an empty window (minimised) or port
// leaves the position unmapped.
#include "Files/Graphics/Graphics_ViewMapping.h"

#include <cmath>

#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Global.h"
#include "Files/Graphics/Graphics_Window.h"

namespace {

SViewPortMapping g_mappings[kViewMappings];
int g_portWidth = 0, g_portHeight = 0;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Round(double value) { return int(std::nearbyint(value)); }

// The right and bottom edges are excluded: a view at 0 with width 100 holds 0 to 99, so a
// neighbour starting at 100 shares no pixel with it.
bool InView(const SViewPortMapping& m, int x, int y) {
    return m.viewX <= float(x) && float(x) < m.viewX + m.viewW && m.viewY <= float(y) && float(y) < m.viewY + m.viewH;
}

}  // namespace

void GR_View_Set_Port_Mapping(int index, float portX, float portY, float portW, float portH, float viewX,
                              float viewY, float viewW, float viewH, float angle, int surface) {
    if (index < 0 || index >= kViewMappings) return;
    g_mappings[index] = {true, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surface};
}

void GR_View_Clear_Port_Mapping(int index) {
    // Only the flag is dropped. The old rectangles stay in the slot, so readers must test active
    // before using them.
    if (index >= 0 && index < kViewMappings) g_mappings[index].active = false;
}

void GR_View_Clear_All_Mappings() {
    for (SViewPortMapping& m : g_mappings) m.active = false;
}

const SViewPortMapping* GR_View_Get_Port_Mapping(int index) {
    return index >= 0 && index < kViewMappings ? &g_mappings[index] : nullptr;
}

void GR_Get_Application_Rect(int* left, int* top, int* right, int* bottom) {
    float bw = float(g_GraphicsDevice.backBufferWidth), bh = float(g_GraphicsDevice.backBufferHeight);
    float aw = float(g_ApplicationSurface.width), ah = float(g_ApplicationSurface.height);
    *left = 0, *top = 0, *right = int(bw), *bottom = int(bh);
    // Without an application surface of usable size, or without keep-aspect, the whole back buffer
    // set above stands. This test also guards the divisions below.
    if (!g_RoomDraw.surfaceEnabled || !g_GraphicsDevice.keepAspectRatio || aw <= 0 || ah <= 0) return;
    float r = aw / ah;
    // The buffer is taller than the surface's shape, so the bars go above and below. A 1000x1000
    // buffer with a 1600x800 surface has r = 2 and sh = 500, giving top 250 and bottom 750.
    if (bh > bw / r) {
        float sh = ah / aw * bw;
        *top = int((bh - sh) / 2);
        *bottom = int(float(*top) + sh);
    } else {
        // Here the bars go left and right: a 1000x500 buffer with a 400x400 surface gives sw =
        // 500, left 250 and right 750.
        float sw = bh * r;
        *left = int((bw - sw) / 2);
        *right = int(float(*left) + sw);
    }
}

int GR_Get_Port_Width() { return g_portWidth; }
int GR_Get_Port_Height() { return g_portHeight; }
void GR_Set_Port_Size(int width, int height) { g_portWidth = width, g_portHeight = height; }

void GR_Window_To_Room(int view, int wx, int wy, int* x, int* y) {
    const SViewPortMapping* m = GR_View_Get_Port_Mapping(view);
    if (!m || !m->active || m->portW == 0 || m->portH == 0) return;
    int ax, ay, right, bottom;
    GR_Get_Application_Rect(&ax, &ay, &right, &bottom);
    // The bar is taken off twice, once for each side, leaving the span the application area
    // covers.
    float spanW = float(GR_Window_Get_Width() - 2 * ax), spanH = float(GR_Window_Get_Height() - 2 * ay);
    float kx = g_RoomDraw.portScaleX, ky = g_RoomDraw.portScaleY;
    if (spanW <= 0 || spanH <= 0 || kx == 0 || ky == 0) return;
    float aw = float(g_ApplicationSurface.width), ah = float(g_ApplicationSurface.height);
    // Scales the window offset to surface pixels, divides out the port scale and makes the result
    // relative to the port. With a surface 800 wide, a span of 400, scale 1 and the port at 50, wx
    // = 100 becomes 200 - 50 = 150.
    float px = std::trunc(aw / spanW / kx * float(wx)) - std::trunc(m->portX);
    float py = std::trunc(ah / spanH / ky * float(wy)) - std::trunc(m->portY);
    // Port units to view units: 150 in a port 640 wide showing a view 320 wide becomes 75.
    float lx = px * m->viewW / m->portW, ly = py * m->viewH / m->portH;
    if (std::fabs(m->angle) < 0.01f) {
        *x = Round(m->viewX + lx);
        *y = Round(m->viewY + ly);
        return;
    }
    // A rotated view turns the point about the view's centre, with the sign opposite to
    // GR_Room_To_Window so that one undoes the other's turn. At 90 degrees a point 10 right of the
    // centre lands 10 below it.
    float a = -m->angle * kDegreesToRadians;
    float dx = lx - m->viewW / 2, dy = ly - m->viewH / 2;
    *x = Round(m->viewX + m->viewW / 2 + std::cos(a) * dx + std::sin(a) * dy);
    *y = Round(m->viewY + m->viewH / 2 - std::sin(a) * dx + std::cos(a) * dy);
}

void GR_Room_To_Window(int view, float x, float y, int* wx, int* wy) {
    *wx = Round(x), *wy = Round(y);
    const SViewPortMapping* m = GR_View_Get_Port_Mapping(view);
    // The rounded input is already stored, so an unmapped view hands the room position back
    // unchanged.
    if (!m || !m->active || m->viewW == 0 || m->viewH == 0) return;
    float lx = (x - m->viewX) * m->portW / m->viewW, ly = (y - m->viewY) * m->portH / m->viewH;
    if (std::fabs(m->angle) < 0.01f) {
        *wx = Round(m->portX + lx);
        *wy = Round(m->portY + ly);
        return;
    }
    float a = m->angle * kDegreesToRadians;
    float dx = lx - m->portW / 2, dy = ly - m->portH / 2;
    *wx = Round(m->portX + m->portW / 2 + std::cos(a) * dx + std::sin(a) * dy);
    *wy = Round(m->portY + m->portH / 2 - std::sin(a) * dx + std::cos(a) * dy);
}

void GR_Mouse_To_Room(int wx, int wy, int* x, int* y) {
    int ax, ay, right, bottom;
    GR_Get_Application_Rect(&ax, &ay, &right, &bottom);
    const CRoom* room = Run_Room;
    bool eligible[8] = {};
    bool any = false;
    if (room && room->views_enabled) {
        for (int k = 0; k < 8; ++k) {
            const RoomView* v = room->views[k];
            // Views drawn to a surface other than the screen cannot be under the pointer, so they
            // do not take part.
            eligible[k] = g_mappings[k].active && v && v->visible && g_mappings[k].surface == -1;
            any = any || eligible[k];
        }
    }
    if (any) {
        // The highest view index wins where ports overlap. If no view contains the point, the last
        // conversion that wrote a result stands, normally that of the lowest eligible view.
        for (int k = 7; k >= 0; --k) {
            if (!eligible[k]) continue;
            GR_Window_To_Room(k, wx - ax, wy - ay, x, y);
            if (InView(g_mappings[k], *x, *y)) return;
        }
        return;
    }
    // With no eligible view the whole room is stretched over the application area. For a room 1000
    // wide, a span of 500 and a bar of 10, window x 60 becomes 100. An empty span uses scale 1.
    float spanW = float(GR_Window_Get_Width() - 2 * ax), spanH = float(GR_Window_Get_Height() - 2 * ay);
    float sx = room && spanW > 0 ? float(room->width) / spanW : 1.0f;
    float sy = room && spanH > 0 ? float(room->height) / spanH : 1.0f;
    *x = int(float(wx - ax) * sx);
    *y = int(float(wy - ay) * sy);
}

namespace {

// A mouse device's window position mapped into the room (unmapped without a room); false for a
// device outside 0 to 9.
bool MouseInRoom(int device, int* x, int* y) {
    if (device < 0 || device >= kMouseDevices) return false;
    *x = InputStep.deviceX[device], *y = InputStep.deviceY[device];
    // The same variables serve as input and output, so a conversion that writes nothing leaves the
    // window position in place.
    if (Run_Room) GR_Mouse_To_Room(*x, *y, x, y);
    return true;
}

}  // namespace

// Both coordinates are converted even though one is returned, because in a rotated view each
// depends on the other.
int GR_Mouse_Get_X(int device) {
    int x, y;
    return MouseInRoom(device, &x, &y) ? x : 0;
}

int GR_Mouse_Get_Y(int device) {
    int x, y;
    return MouseInRoom(device, &x, &y) ? y : 0;
}
