// The device's frame bracket, its reset for a new size, window mode or sample count, the return
// to a window before dialogs and the release at shutdown.
#include "Files/Base/EmbeddedImage.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/DebugOverlay.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Win32/ZorvexM.h"

// Brackets each frame and rebuilds the device when its size, window mode or sample count changes.
// The scene depth is 0 outside a frame and 1 inside it, and begin and end do nothing when it has
// the wrong value. Other code leaves its wishes in the global device record, and the reset turns
// them into present parameters, retries without multisampling on failure and clears the size
// request once it succeeds. A switch to windowed mode in mid-frame must therefore finish the
// frame, reset, and start a new one.
SD3DTexture* GraphicsAPI_DebugFontTexture;

namespace {

// Window styles the engine keeps for the window it presents into.
constexpr uint32_t kStyleSizeable = 0x10CF0000u;
constexpr uint32_t kStyleFixed = 0x10CA0000u;
constexpr uint32_t kStylePopup = 0x90000000u;

}  // namespace

void GraphicsAPI_InitDeviceState() {
    g_GraphicsDevice.sceneDepth = 0;
    DebugOverlay_Init();
    GraphicsAPI_ClearStateShadows();
    // The texture is made once per device. GraphicsAPI_ReleaseDevice nulls the pointer, so the
    // next device gets a new one.
    if (!GraphicsAPI_DebugFontTexture) {
        EmbeddedImage_SetTable();
        GraphicsAPI_DebugFontTexture = EmbeddedImage_CreateTexture(15);
    }
}

void GraphicsAPI_BeginScene() {
    SGraphicsDevice& g = g_GraphicsDevice;
    // The device is never lost here: its contents survive everything but a reset, which the
    // engine asks for itself.
    if (!HostGraphics::HasDevice() || g.sceneDepth != 0) return;
    // Starts from an empty target stack even if the last frame left something on it.
    GraphicsAPI_PopAllRenderTargets();
    // Read anew each frame, so a window resized by the user is noticed without a reset.
    HostWindow::GetClientSize(g.window, &g.clientWidth, &g.clientHeight);
    DebugOverlay_StartTotal();
    g.sceneDepth = 1;
}

void GraphicsAPI_EndScene() {
    SGraphicsDevice& g = g_GraphicsDevice;
    // An end without a matching begin is ignored.
    if (!HostGraphics::HasDevice() || g.sceneDepth != 1) return;
    GraphicsAPI_FlushBatch();
    DebugOverlay_Draw();
    g.sceneDepth = 0;
    // Draws what the overlay queued before the render target changes, so that it lands in this
    // frame's image.
    GraphicsAPI_FlushBatch();
    // The frame should end with exactly one target on the stack. Any other depth is dealt with
    // here, before the pop below.
    if (GraphicsAPI_RenderTargetDepth() != 1) GraphicsAPI_DropRenderTargets();
    GraphicsAPI_PopRenderTarget();
    GraphicsAPI_FlushBatch();
    GraphicsAPI_EndFrameBuffers();
    GraphicsAPI_PopAllRenderTargets();
}

bool GraphicsAPI_Present() {
    GraphicsAPI_ShowWindowOnce();
    return HostGraphics::Present();
}

bool GraphicsAPI_ShowWindowOnce() {
    SGraphicsDevice& g = g_GraphicsDevice;
    // The flag means that showing is still due: true makes this call show the window and clears
    // it, so later calls return false.
    if (!g.windowShown) return false;
    HostWindow::ShowWindow(g.window);
    PumpMessages();
    g.windowShown = false;
    return true;
}

bool GraphicsAPI_ResetDevice() {
    SGraphicsDevice& g = g_GraphicsDevice;
    // A waiting windowed size is taken over only when the target mode is a window. In fullscreen
    // it stays waiting for a later reset.
    if (!g.fullscreenRequested && g.pendingWindowedWidth != -1) {
        g.resetWidth = g.pendingWindowedWidth;
        g.resetHeight = g.pendingWindowedHeight;
        g.pendingWindowedWidth = g.pendingWindowedHeight = -1;
    }
    DebugConsole->Output("--Reset Begin\n");
    DebugConsole->Output("Restore Target\n");
    GraphicsAPI_PopAllRenderTargets();
    if (!HostGraphics::HasDevice()) return false;
    DebugConsole->Output("Check Display Mode\n");
    HostGraphics::DisplayMode desktop;
    int desktopX, desktopY;
    if (!HostGraphics::DisplayDesktop(0, &desktop, &desktopX, &desktopY)) return false;
    // An unsupported sample count falls back to none, with the swap effect that goes with it.
    if (!HostGraphics::MultisampleSupported(g.multisampleType)) {
        g.multisampleType = 0;
        g.swapEffect = 3;
    }
    HostGraphics::PresentParams& p = g.present;
    p.vsync = g.vsync;
    DebugConsole->Output("Free Screen Texture\n");
    DebugConsole->Output("Toggle Fullscreen/windowed mode settings\n");
    // The width alone decides whether a size was requested, so both fields must be set together.
    bool resetSize = g.resetWidth != -1;
    int width = resetSize ? g.resetWidth : g.backBufferWidth;
    int height = resetSize ? g.resetHeight : g.backBufferHeight;
    if (!g.fullscreenRequested) {
        p.windowed = true;
        g.windowStyle = g.sizeableWindow ? kStyleSizeable : kStyleFixed;
        if (g.fullscreenActive) HostWindow::SetFullscreen(g.window, false);
        g.fullscreenActive = false;
        // Without a request the window returns to its remembered size, not to the back buffer's,
        // which may be the desktop size after fullscreen.
        if (!resetSize) {
            width = g.windowedWidth;
            height = g.windowedHeight;
            g.clientWidth = width;
            g.clientHeight = height;
        }
    } else {
        g.windowStyle = kStylePopup;
        HostWindow::SetFullscreen(g.window, true);
        g.fullscreenActive = true;
        p.windowed = false;
        // Fullscreen presents at the desktop size even when another size was requested.
        if (g.adapterCount > 0) {
            width = g.adapters[0].desktopWidth;
            height = g.adapters[0].desktopHeight;
        }
        g.backBufferWidth = width;
        g.backBufferHeight = height;
    }
    p.width = width;
    p.height = height;
    p.multisample = g.multisampleType;
    DebugConsole->Output("Execute Reset()\n");
    if (!HostGraphics::ResetDevice(p)) {
        DebugConsole->Output("Reset() Failed: %X\n", 0x80004005u);
        // The second attempt drops multisampling and uses swap effect 1. If it fails too, the
        // requested size remains in the record for the next call.
        g.multisampleType = p.multisample = 0;
        g.swapEffect = 1;
        DebugConsole->Output("Change SWAP+Multisample type effect, try Reset() again\n");
        if (!HostGraphics::ResetDevice(p)) return false;
    }
    if (resetSize) {
        // In fullscreen this replaces the desktop size set above: with a 1920x1080 desktop and a
        // request for 1280x720, the device presents at the former and the record holds the latter.
        g.backBufferWidth = g.resetWidth;
        g.backBufferHeight = g.resetHeight;
        GR_D3D_Set_Screen_Size(g.resetWidth, g.resetHeight);
    }
    if (!g.fullscreenRequested) {
        DebugConsole->Output("WindowedMode: Setup window prefs\n");
        if (resetSize) {
            g.windowedWidth = g.resetWidth;
            g.windowedHeight = g.resetHeight;
        }
        g.clientWidth = g.backBufferWidth = g.windowedWidth;
        g.clientHeight = g.backBufferHeight = g.windowedHeight;
        // Skips resizing the window for this one reset, as the flag is cleared right after.
        if (!g.keepPosition) {
            HostWindow::SetClientSize(g.window, g.backBufferWidth, g.backBufferHeight);
            GR_D3D_Set_Screen_Size(g.backBufferWidth, g.backBufferHeight);
        }
        g.keepPosition = false;
    } else if (resetSize) {
        // The size is remembered in fullscreen too, so a later switch to a window can use it.
        g.windowedWidth = g.resetWidth;
        g.windowedHeight = g.resetHeight;
    }
    GraphicsAPI_Clear(0, 1.0f, 0, 7);
    g.resetWidth = g.resetHeight = -1;
    DebugConsole->Output("--Reset End\n");
    // A reset loses the device's states, so they are set again once the new buffers exist.
    GR_Restore_Render_Settings();
    return true;
}

void GraphicsAPI_LeaveFullscreenForDialog() {
    SGraphicsDevice& g = g_GraphicsDevice;
    GraphicsAPI_ShowWindowOnce();
    if (!g.fullscreenRequested) return;
    // Must change before the reset, which reads this field to choose the mode.
    g.fullscreenRequested = false;
    if (g.sceneDepth > 0) {
        // The open frame is finished first because the reset empties the target stack. Starting
        // another afterwards leaves the caller inside a frame, as it was before.
        GR_D3D_Finish_Frame(true);
        GraphicsAPI_ResetDevice();
        GR_D3D_Start_Frame();
    } else {
        GraphicsAPI_ResetDevice();
    }
}

void GraphicsAPI_ReleaseDevice() {
    GraphicsAPI_PopAllRenderTargets();
    GraphicsAPI_FreeTexture(GraphicsAPI_DebugFontTexture);
    GraphicsAPI_DebugFontTexture = nullptr;
    HostGraphics::ReleaseDevice();
    GraphicsAPI_FreeAdapters();
    // Wipes the window handle, sizes and capabilities as well. The adapter list must be freed
    // before this, or its pointer would be lost.
    g_GraphicsDevice = SGraphicsDevice{};
}
