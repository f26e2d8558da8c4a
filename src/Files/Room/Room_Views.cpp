// The views of the running room: the window size they ask for at room start, following their
// instances, and the port mappings with the port scale onto the application surface.
#include <algorithm>
#include <cmath>

#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Global.h"

namespace {

// Accepts null, so a failed lookup can be passed in without a separate test.
bool Usable(const CInstance* instance) { return instance && !instance->i_marked && !instance->i_deactivated; }

// Numbers from 100000 are instance ids and lower ones are object indices. For an object the first
// usable instance in list order is followed, descendants included.
CInstance* FollowedInstance(int32_t object) {
    if (object >= 100000) {
        CInstance* instance = Instance_FindById(object);
        return Usable(instance) ? instance : nullptr;
    }
    CObject* found = Object_FindByIndex(object);
    if (!found) return nullptr;
    for (auto* node = found->instances_recursive.Head(); node; node = node->next)
        if (Usable(node->item)) return node->item;
    return nullptr;
}

// One axis of following: the view start, its size, the border, the instance's position, the
// room's size and the speed limit (negative: none).
float Follow(float start, float size, float border, float at, float roomSize, float speed) {
    // With start 0, size 640, border 100 and the instance at 600, the far edge of the border (700)
    // passes 640, so the view wants to start at 60. A speed limit of 4 lets it reach only 4 in
    // this step.
    float candidate = start;
    if (2 * border >= size)
        candidate = at - size / 2;
    else if (start > at - border)
        candidate = at - border;
    else if (at + border > start + size)
        candidate = at + border - size;
    // The far edge is clamped after the near one and wins when the view is larger than the room:
    // size 640 in a room of 500 gives -140.
    if (candidate < 0) candidate = 0;
    if (candidate + size > roomSize) candidate = roomSize - size;
    // The speed limit comes last, so it also slows the return into the room. A limit of 0 holds
    // the view still.
    if (speed >= 0) candidate = std::clamp(candidate, start - speed, start + speed);
    return candidate;
}

}  // namespace

void Room_ApplyWindowSize() {
    const CRoom* room = Run_Room;
    if (!room) return;
    // Without views the window takes the room's size. With them it reaches from the origin to the
    // furthest port edges: ports 640 wide at x 0 and 320 wide at x 640 ask for 960. It is at least
    // 8 by 8 before the display limit.
    int width = room->width, height = room->height;
    if (room->views_enabled) {
        width = height = 8;
        for (const RoomView* v : room->views) {
            if (!v || !v->visible) continue;
            width = std::max(width, v->xport + v->wport);
            height = std::max(height, v->yport + v->hport);
        }
    }
    width = std::min(width, GraphicsAPI_GetDisplayWidth());
    height = std::min(height, GraphicsAPI_GetDisplayHeight());
    if (width != GR_Get_Port_Width() || height != GR_Get_Port_Height()) GR_D3D_Set_Screen_Size(width, height);
}

void Room_UpdateViews() {
    CRoom* room = Run_Room;
    if (!room) return;
    if (!room->views_enabled) {
        for (int k = 0; k < 8; ++k) GR_View_Clear_Port_Mapping(k);
        return;
    }
    // Following runs as a pass of its own before the mappings are set, so that they carry this
    // step's view positions.
    for (RoomView* v : room->views) {
        if (!v || !v->visible || v->object < 0) continue;
        CInstance* instance = FollowedInstance(v->object);
        if (!instance) continue;
        if (instance->i_bboxdirty) Compute_BoundingBox(instance);
        // Whole positions keep movement of less than a pixel from scrolling the view.
        float ix = std::nearbyint(instance->i_x), iy = std::nearbyint(instance->i_y);
        v->xview = Follow(v->xview, v->wview, float(v->hborder), ix, float(room->width), float(v->hspeed));
        v->yview = Follow(v->yview, v->hview, float(v->vborder), iy, float(room->height), float(v->vspeed));
    }
    // These start values lose to any ordinary port. If no view is visible, the maximum stays below
    // the minimum, which the extent tests at the end rely on.
    int minX = 999999, minY = 999999, maxX = -999999, maxY = -999999;
    for (int k = 0; k < 8; ++k) {
        // Cleared before the visibility test, so a view that was just hidden does not keep its old
        // mapping.
        GR_View_Clear_Port_Mapping(k);
        const RoomView* v = room->views[k];
        if (!v || !v->visible) continue;
        GR_View_Set_Port_Mapping(k, float(v->xport), float(v->yport), float(v->wport), float(v->hport), v->xview,
                                 v->yview, v->wview, v->hview, v->angle, v->surface_id);
        minX = std::min(minX, v->xport), minY = std::min(minY, v->yport);
        maxX = std::max(maxX, v->xport + v->wport), maxY = std::max(maxY, v->yport + v->hport);
    }
    // No visible view, or ports of no extent, leave the scale as it is.
    if (maxX > minX) g_RoomDraw.portScaleX = float(g_ApplicationSurface.width) / float(maxX - minX);
    if (maxY > minY) g_RoomDraw.portScaleY = float(g_ApplicationSurface.height) / float(maxY - minY);
}
