#pragma once
// Drawing the running room once per frame: the application surface, the views following their
// instances, backgrounds, tiles and instances merged by depth, the post-draw and the GUI layer.
#include <cstdint>

class CRoom;
struct SCullRectangle;

struct SGuiSettings {
    int32_t width = -1, height = -1;  // -1: the window's size
    bool maximise = false;
    float xscale = 1.0f, yscale = 1.0f;
    float xoffset = 2147483648.0f, yoffset = 2147483648.0f;  // 2147483648: not set
};

struct SRoomDrawState {
    bool surfaceEnabled = true;       // application_surface_enable
    bool enabledLastFrame = true;
    bool surfaceAutoDraw = true;      // application_surface_draw_enable
    int32_t rememberedWidth = -1, rememberedHeight = -1;
    bool resizeRequested = false;
    int32_t resizeWidth = 0, resizeHeight = 0;
    float portScaleX = 1.0f, portScaleY = 1.0f;
    bool drawingGui = false;
    SGuiSettings gui;
};
extern SRoomDrawState g_RoomDraw;

// The instance whose own sprite is being drawn; null otherwise.
class CInstance;
extern CInstance* Draw_CurrentInstance;

// Puts the drawing state back to its start values (the room globals' initialisation).
void RoomDraw_Init();
// Sizes the back buffer after the current room's visible views (or the room).
void Room_ApplyWindowSize();
void DrawRoom();
void DrawTheRoom(const SCullRectangle& cull);
void Room_UpdateViews();
void DrawEventPass(const SCullRectangle& cull, int type, int subtype);
// Clears the target to the window colour right before the first instance that runs the event
// when clear is set; whether it cleared.
bool DrawEventPassWithClear(const SCullRectangle& cull, int type, int subtype, bool clear);
void DrawApplicationSurface(int32_t surface, float x, float y, float w, float h, bool keepAspect, bool interpolate,
                            bool resetStates);
void GUI_SetProjection();
