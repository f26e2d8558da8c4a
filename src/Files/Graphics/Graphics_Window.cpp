// The window colour, the cursor table, the client size, position and caption, and the pointer.
#include "Files/Graphics/Graphics_Window.h"

#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Option/Option.h"
#include "Files/Run/Run_Global.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"

namespace {

using HostWindow::Cursor;

bool g_colourSet = false;
uint32_t g_colour = 0;  // opaque 0xFFBBGGRR
int32_t g_cursor = 0;

// The cursor of a cr_* value (0 down to -22), Count for a value that names none.
Cursor CursorOf(int32_t cr) {
    // Indexed by the negated value, so -10 picks UpArrow and -22 the last entry, SizeAll. The
    // range check below must change together with the table's length.
    static constexpr Cursor kTable[] = {
        Cursor::Arrow,    Cursor::None,    Cursor::Arrow,  Cursor::Cross,      Cursor::IBeam,  Cursor::None,
        Cursor::SizeNESW, Cursor::SizeNS,  Cursor::SizeNWSE, Cursor::SizeWE,   Cursor::UpArrow, Cursor::Wait,
        Cursor::Hand,     Cursor::No,      Cursor::No,     Cursor::No,         Cursor::No,     Cursor::No,
        Cursor::No,       Cursor::AppStarting, Cursor::Help, Cursor::Hand,     Cursor::SizeAll,
    };
    return cr <= 0 && cr >= -22 ? kTable[-cr] : Cursor::Count;
}

}  // namespace

void GR_Window_Set_Colour(int32_t bgr) {
    // The top byte is forced opaque here and masked off again by the getter: 0x102030 is held as
    // 0xFF102030 and read back as 0x102030.
    g_colour = 0xFF000000u | uint32_t(bgr);
    g_colourSet = true;
}

int32_t GR_Window_Get_Colour() {
    uint32_t colour = g_colourSet ? g_colour : uint32_t(g_GameOptions.windowColour);
    return int32_t(colour & 0xFFFFFF);
}

void GR_Window_Set_Cursor(int32_t cr) {
    g_cursor = cr;
    Cursor cursor = CursorOf(cr);
    // For an unknown value the window keeps its present cursor, while the getter still returns the
    // value stored.
    if (cursor != Cursor::Count) MainWindow_SetCursor(cursor);
}

int32_t GR_Window_Get_Cursor() { return g_cursor; }

bool GR_Window_Get_Fullscreen() { return g_GraphicsDevice.fullscreenRequested; }

void GR_Window_Set_Fullscreen(bool on) {
    SGraphicsDevice& g = g_GraphicsDevice;
    if (on == g.fullscreenRequested) return;
    // The windowed size is saved only when leaving windowed mode, and before the flag flips.
    // Saving it on the way back would replace it with the full-screen back buffer's size.
    if (!g.fullscreenRequested) g.windowedWidth = g.backBufferWidth, g.windowedHeight = g.backBufferHeight;
    g.fullscreenRequested = on;
    Run_GraphicsResetPending = 1;
}

// Unlike GR_Window_Set_Size, this applies in either mode and fills the reset size, not the pending
// windowed size.
void GR_Window_Resized(int width, int height) {
    SGraphicsDevice& g = g_GraphicsDevice;
    g.resetWidth = width, g.resetHeight = height;
    g.keepPosition = true;
    Run_GraphicsResetPending = 1;
}

int GR_Window_Get_Width() {
    // Starting from 0 means a query that writes nothing reads as an empty client area, which the
    // position conversions check for.
    int width = 0, height = 0;
    HostWindow::GetClientSize(MainWindow_Handle(), &width, &height);
    return width;
}

int GR_Window_Get_Height() {
    int width = 0, height = 0;
    HostWindow::GetClientSize(MainWindow_Handle(), &width, &height);
    return height;
}

void GR_Window_Set_Caption(const char* caption, bool force) {
    if (!force && RunFlag == 0) return;
    // Replaced before both calls, so neither is handed a null pointer.
    if (!caption) caption = "";
    HostWindow::SetCaption(caption);
    HostWindow::SetWindowText(MainWindow_Handle(), caption);
}

const char* GR_Window_Get_Caption() { return HostWindow::Caption(); }

void GR_Window_Center() {
    const SGraphicsDevice& g = g_GraphicsDevice;
    // The first adapter's desktop is used when adapters are listed, otherwise the display size.
    int desktopWidth = g.adapterCount > 0 ? g.adapters[0].desktopWidth : GraphicsAPI_GetDisplayWidth();
    int desktopHeight = g.adapterCount > 0 ? g.adapters[0].desktopHeight : GraphicsAPI_GetDisplayHeight();
    int x, y, width, height;
    HostWindow::GetWindowRect(MainWindow_Handle(), &x, &y, &width, &height);
    // Uses the outer size, so the frame is centred too: a window 800 wide on a 1920 desktop goes
    // to x = 560. One wider than the desktop gets a negative x and overhangs both sides equally.
    HostWindow::SetWindowPosition(MainWindow_Handle(), (desktopWidth - width) / 2, (desktopHeight - height) / 2);
}

void GR_Window_Set_Position(int x, int y) { HostWindow::SetWindowPosition(MainWindow_Handle(), x, y); }

int GR_Window_Get_X() {
    int x, y, width, height;
    HostWindow::GetWindowRect(MainWindow_Handle(), &x, &y, &width, &height);
    return x;
}

int GR_Window_Get_Y() {
    int x, y, width, height;
    HostWindow::GetWindowRect(MainWindow_Handle(), &x, &y, &width, &height);
    return y;
}

void GR_Window_Set_Size(int width, int height) {
    SGraphicsDevice& g = g_GraphicsDevice;
    if (g.fullscreenRequested) return;
    g.pendingWindowedWidth = width, g.pendingWindowedHeight = height;
    // The size is stored even when it equals the current one, so it replaces an earlier request
    // still waiting. An equal size raises no reset, but does not cancel one already pending.
    if (width != GR_Window_Get_Width() || height != GR_Window_Get_Height()) Run_GraphicsResetPending = 1;
}

// The move is issued at once while the size waits for the reset. In full screen the size is
// dropped, yet the move is still issued.
void GR_Window_Set_Rectangle(int x, int y, int width, int height) {
    GR_Window_Set_Position(x, y);
    GR_Window_Set_Size(width, height);
}

void GR_Window_Mouse_Set(int x, int y) {
    // The focus test keeps the game from pulling the pointer away while the user works in another
    // window.
    if (MainWindow_HasFocus()) HostWindow::WarpMouseInWindow(MainWindow_Handle(), x, y);
}

bool GR_Window_Get_Visible() { return true; }
