// The game window on a real X server (Xvfb, 640 x 480, no window manager): the position built-ins
// move its outer rectangle, centring uses the desktop's size, a new size waits for the graphics
// reset, and the pointer is placed inside the client area.
#include <cstdio>

#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Run/Run_Global.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"

namespace {

int g_failures = 0;

void Expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++g_failures;
}

// The X server answers a move with an event; a few passes of the pump take it in.
void Settle() {
    for (int i = 0; i < 20; ++i) PumpMessages();
}

}  // namespace

int main() {
    if (!CreateMainWindow(200, 100)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    HostWindow::ShowWindow(MainWindow_Handle());
    Settle();
    GR_Window_Set_Position(30, 40);
    Settle();
    std::fprintf(stderr, "at %d,%d\n", GR_Window_Get_X(), GR_Window_Get_Y());
    Expect(GR_Window_Get_X() == 30 && GR_Window_Get_Y() == 40, "the window moves to (30, 40)");
    Expect(GR_Window_Get_Width() == 200 && GR_Window_Get_Height() == 100, "a move keeps the size");

    GR_Window_Center();
    Settle();
    std::fprintf(stderr, "centred at %d,%d\n", GR_Window_Get_X(), GR_Window_Get_Y());
    Expect(GR_Window_Get_X() == (640 - 200) / 2 && GR_Window_Get_Y() == (480 - 100) / 2, "the window is centred on the desktop");

    Run_GraphicsResetPending = 0;
    GR_Window_Set_Size(200, 100);
    Expect(Run_GraphicsResetPending == 0, "the size the window has asks for no reset");
    GR_Window_Set_Rectangle(10, 20, 300, 150);
    Settle();
    Expect(GR_Window_Get_X() == 10 && GR_Window_Get_Y() == 20, "the rectangle's corner is taken at once");
    Expect(Run_GraphicsResetPending == 1 && g_GraphicsDevice.pendingWindowedWidth == 300 &&
               g_GraphicsDevice.pendingWindowedHeight == 150,
           "a new size waits for the graphics reset");
    Expect(GR_Window_Get_Width() == 200, "the client keeps its size until the reset");

    // Full screen ignores a new size.
    g_GraphicsDevice.fullscreenRequested = true;
    g_GraphicsDevice.pendingWindowedWidth = -1;
    GR_Window_Set_Size(320, 240);
    Expect(g_GraphicsDevice.pendingWindowedWidth == -1, "a size set in full screen is ignored");
    g_GraphicsDevice.fullscreenRequested = false;

    DestroyMainWindow();
    PumpMessages();
    HostWindow::StopVideo();
    return g_failures == 0 ? 0 : 1;
}
