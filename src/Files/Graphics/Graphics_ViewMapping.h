#pragma once
// The view-to-port mappings of the running room's enabled views, the application area of the
// back buffer, and the mapping of window positions to room positions and back through them.

constexpr int kViewMappings = 32;

struct SViewPortMapping {
    bool active;
    float viewX, viewY, viewW, viewH;
    float portX, portY, portW, portH;
    float angle;
    int surface;  // -1 for the screen
};

void GR_View_Set_Port_Mapping(int index, float portX, float portY, float portW, float portH, float viewX,
                              float viewY, float viewW, float viewH, float angle, int surface);
void GR_View_Clear_Port_Mapping(int index);
void GR_View_Clear_All_Mappings();
// The mapping of a view, null for an index outside the table.
const SViewPortMapping* GR_View_Get_Port_Mapping(int index);

// Where the application area lies in the back buffer (letterboxed with keep-aspect).
void GR_Get_Application_Rect(int* left, int* top, int* right, int* bottom);
int GR_Get_Port_Width();
int GR_Get_Port_Height();
void GR_Set_Port_Size(int width, int height);

// A window position relative to the application area's top-left to a room position through one
// view; nothing is written unless the view's mapping is active with a non-empty port.
void GR_Window_To_Room(int view, int wx, int wy, int* x, int* y);
// A room position to a window position through one view.
void GR_Room_To_Window(int view, float x, float y, int* wx, int* wy);
// A window position to a room position through the view that shows it.
void GR_Mouse_To_Room(int wx, int wy, int* x, int* y);
// A mouse device's position in room coordinates; 0 for a device outside 0 to 9.
int GR_Mouse_Get_X(int device);
int GR_Mouse_Get_Y(int device);
