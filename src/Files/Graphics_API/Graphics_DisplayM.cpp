// Device creation, the adapter list, adapter quirks, capabilities and the desktop's display.
#include <algorithm>
#include "Files/Debug/DebugOverlay.h"
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Files/Base/VCL.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Platform/MemoryManager.h"
#include "Win32/MainWindow.h"
#include "Zorvex.h"

// Fills and reads one global device record shared by the graphics code. Creation stores the flags,
// starts the video layer, rebuilds the adapter list, derives quirks from its first entry, creates
// the device from freshly built present parameters, and reads the capabilities last. Later
// questions about the desktop or its modes go to the host layer again and not to the stored list.
// The vsync and multisample setters change only the record, so their values reach the device at
// its next reset.
SGraphicsDevice g_GraphicsDevice;

namespace {

// Keeps at most 511 characters plus the terminator, and turns a null text into an empty string.
void CopyText(char (&field)[512], const char* text) { std::snprintf(field, sizeof field, "%s", text ? text : ""); }

// Whether a mode carries every field given as a positive number.
bool ModeMatches(const HostGraphics::DisplayMode& mode, int width, int height, int frequency, int bits) {
    // Zero or a negative number acts as a wildcard: 1920, 1080, 0, 0 matches every 1920x1080 mode,
    // whatever its refresh rate and depth.
    return (width <= 0 || mode.width == width) && (height <= 0 || mode.height == height) &&
           (frequency <= 0 || mode.refresh == frequency) && (bits <= 0 || mode.bits == bits);
}

}  // namespace

void GraphicsAPI_FreeAdapters() {
    SGraphicsDevice& g = g_GraphicsDevice;
    // The mode arrays go first, because the only pointers to them live in the adapter array that
    // is freed next.
    for (int i = 0; i < g.adapterCount; ++i) MemoryManager::Free(g.adapters[i].modes);
    MemoryManager::Free(g.adapters);
    // Pointer and count are cleared together, so a later call loops over nothing and callers that
    // test the count see an empty list.
    g.adapters = nullptr;
    g.adapterCount = 0;
}

void GraphicsAPI_EnumerateAdapters() {
    SGraphicsDevice& g = g_GraphicsDevice;
    GraphicsAPI_FreeAdapters();
    int count = HostGraphics::DisplayCount();
    // With no display the list stays empty, which is why users of entry 0 test adapterCount first.
    if (count == 0) return;
    // modeCount, modes and flags are used below without being assigned first, so this code relies
    // on the block starting out zeroed.
    g.adapters = static_cast<SAdapterInfo*>(MEM_ALLOC(sizeof(SAdapterInfo) * size_t(count), true));
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        SAdapterInfo& a = g.adapters[ordinal];
        CopyText(a.description, HostGraphics::DisplayName(ordinal));
        CopyText(a.deviceName, HostGraphics::DisplayName(ordinal));
        a.groupSize = 1;
        a.ordinal = ordinal;
        HostGraphics::DisplayMode desktop;
        if (HostGraphics::DisplayDesktop(ordinal, &desktop, &a.desktopX, &a.desktopY)) {
            a.desktopWidth = desktop.width;
            a.desktopHeight = desktop.height;
            a.bitsPerPixel = desktop.bits;
            a.refreshRate = desktop.refresh;
        } else {
            // A desktop that cannot be read gets a usable substitute at the origin, so the size
            // fields are filled either way.
            a.desktopX = a.desktopY = 0;
            a.desktopWidth = 640, a.desktopHeight = 480, a.bitsPerPixel = 8, a.refreshRate = 60;
        }
        int modes = HostGraphics::DisplayModeCount(ordinal);
        HostGraphics::DisplayMode mode;
        // The first pass only counts the 16 and 32 bit modes, so that the array can be allocated
        // at its exact size.
        for (int n = 0; n < modes; ++n)
            if (HostGraphics::DisplayModeAt(ordinal, n, &mode) && (mode.bits == 16 || mode.bits == 32)) ++a.modeCount;
        if (a.modeCount > 0) {
            a.modes = static_cast<SDisplayMode*>(MEM_ALLOC(sizeof(SDisplayMode) * size_t(a.modeCount), true));
            int kept = 0;
            // The second pass applies the same filter. The bound on kept stops it from writing
            // past the array should the host now report more usable modes than were counted.
            for (int n = 0; n < modes && kept < a.modeCount; ++n) {
                if (!HostGraphics::DisplayModeAt(ordinal, n, &mode) || (mode.bits != 16 && mode.bits != 32)) continue;
                // The fields are narrow: a refresh rate of 360 is stored as 255. The index n
                // counts the host's unfiltered modes, so it can differ from the position in this
                // array.
                a.modes[kept++] = {uint16_t(mode.width), uint16_t(mode.height), uint8_t(mode.bits),
                                   uint8_t(std::min(mode.refresh, 255)), uint16_t(n), uint32_t(ordinal)};
            }
        }
        // Bit 0 marks a desktop that is taller than wide, such as 1080x1920.
        if (a.desktopWidth < a.desktopHeight) a.flags |= 1;
    }
    // The count is set only after each entry has been filled.
    g.adapterCount = count;
}

void GraphicsAPI_DetectAdapterQuirks() {
    SGraphicsDevice& g = g_GraphicsDevice;
    // Looks at the first adapter only, so the list must be enumerated and skipQuirkDetection set
    // before this call.
    if (g.skipQuirkDetection || g.adapterCount == 0) return;
    char description[512];
    std::memcpy(description, g.adapters[0].description, sizeof description);
    // Lowercasing a local copy makes the search ignore case while the stored description stays as
    // reported. The cast matters because tolower is undefined for negative character values.
    for (char& c : description) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (std::strstr(description, "intel")) {
        g.manualClears = g.freshBufferPerFlush = true;
        DebugConsole->Output("Switching to manual clears\n");
    }
}

// The flags are independent bits: 0x43, for example, asks for fullscreen, vsync and a sizeable
// window. A failure shows a message box and returns false, with the fields set so far left in the
// record.
bool GraphicsAPI_CreateDevice(HostWindow::Handle window, int width, int height, uint32_t flags) {
    SGraphicsDevice& g = g_GraphicsDevice;
    g.window = window;
    g.vsync = (flags & 0x2) != 0;
    bool software = (flags & 0x4) != 0 || Switches.softwareVertices;
    g.interpolate = (flags & 0x8) != 0;
    g.keepAspectRatio = (flags & 0x10) != 0;
    g.sizeableWindow = (flags & 0x40) != 0;
    // An explicit request for the workarounds holds even when detection is skipped, since
    // detection only turns these two fields on and never off.
    if (Switches.adapterWorkarounds) g.manualClears = g.freshBufferPerFlush = true;
    g.skipQuirkDetection = Switches.vanillaGraphics;

    DebugConsole->Output("Create D3D9 interface\n");
    if (!HostWindow::StartVideo()) {
        GraphicsAPI_MessageBox("Failed to create Direct3D 9 device");
        return false;
    }
    g.managedPool = true;
    DebugConsole->Output("Enumerate Adapters\n");
    GraphicsAPI_EnumerateAdapters();
    GraphicsAPI_DetectAdapterQuirks();

    bool fullscreen = (flags & 0x1) != 0;
    // Fullscreen replaces the caller's size with the first adapter's desktop size. With an empty
    // list the caller's size stays.
    if (fullscreen && g.adapterCount > 0) {
        width = g.adapters[0].desktopWidth;
        height = g.adapters[0].desktopHeight;
    }
    DebugConsole->Output("Selected Resolution: %dx%d\n", width, height);
    DebugConsole->Output("Get Current Desktop Display Mode\n");
    HostGraphics::DisplayMode desktop;
    int desktopX, desktopY;
    if (!HostGraphics::DisplayDesktop(0, &desktop, &desktopX, &desktopY)) {
        GraphicsAPI_MessageBox("Failed to retrieve display mode.");
        return false;
    }

    DebugConsole->Output("Prepare to create device\n");
    HostGraphics::PresentParams& p = g.present;
    // Starting from default values keeps settings of an earlier device out of this one.
    p = HostGraphics::PresentParams{};
    p.width = width;
    p.height = height;
    p.depthFormat = HostGraphics::Format::D24S8;
    p.windowed = !fullscreen;
    p.vsync = g.vsync;
    g.multisampleType = 0;
    g.swapEffect = 3;
    // One field is the wish and the other the present state. They start equal, and a later reset
    // acts on the first and updates the second.
    g.fullscreenRequested = g.fullscreenActive = fullscreen;
    if (fullscreen) HostWindow::SetFullscreen(window, true);

    DebugConsole->Output("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                         software ? "Software vertex processing" : "Hardware vertex processing");
    if (!HostGraphics::CreateDevice(window, p)) {
        // The second attempt differs only in its 16 bit depth buffer. The format that worked stays
        // in g.present, so resets reuse it.
        p.depthFormat = HostGraphics::Format::D16;
        DebugConsole->Output("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n");
        if (!HostGraphics::CreateDevice(window, p)) {
            DebugConsole->Output("%s\n", HostGraphics::LastError());
            GraphicsAPI_MessageBox(
                "Failed to create Direct3D Screen requirements and that your drivers are up-to-date. If your graphics "
                "card has little memory, try switching your computer to a lower resolution.");
            return false;
        }
    }
    DebugConsole->Output("Creating screen render target\n");
    g.backBufferWidth = width;
    g.backBufferHeight = height;
    // A fullscreen start records the desktop size here too, so a later return to a window uses
    // that size unless another was requested.
    g.windowedWidth = width;
    g.windowedHeight = height;
    DebugConsole->Output("Get Device Caps\n");
    HostGraphics::GetCaps(&g.caps);
    g.multisampleMask = 0;
    // The bit position is the sample count itself: support for 2 and 4 samples gives 4 + 16 = 20.
    for (int n : {2, 4, 8, 16})
        if (HostGraphics::MultisampleSupported(n)) g.multisampleMask |= 1u << n;
    g.renderTargetCount = std::min(4, g.caps.simultaneousTargets);
    // A width of -1 means that no new size is waiting for the next reset.
    g.resetWidth = g.resetHeight = -1;
    DebugConsole->Output("Graphics initialisation end...\n");
    return true;
}

int GraphicsAPI_MessageBox(const char* text) { return HostWindow::ShowMessageBox(text, HostWindow::Caption()); }

int GraphicsAPI_GetDisplayWidth() {
    int width, height;
    HostWindow::GetScreenSize(&width, &height);
    return width;
}

int GraphicsAPI_GetDisplayHeight() {
    int width, height;
    HostWindow::GetScreenSize(&width, &height);
    return height;
}

int GraphicsAPI_GetDisplayFrequency() {
    HostGraphics::DisplayMode mode;
    int x, y;
    // A result of -1 tells the caller that the desktop mode could not be read.
    return HostGraphics::DisplayDesktop(0, &mode, &x, &y) ? mode.refresh : -1;
}

int GraphicsAPI_GetDisplayColourDepth() {
    HostGraphics::DisplayMode mode;
    int x, y;
    return HostGraphics::DisplayDesktop(0, &mode, &x, &y) ? mode.bits : -1;
}

// The desktop's mode is never changed: a request succeeds only when the desktop already has
// what it asks for.
bool GraphicsAPI_SetDisplayMode(int width, int height, int frequency, int bits) {
    HostGraphics::DisplayMode mode;
    int x, y;
    return HostGraphics::DisplayDesktop(0, &mode, &x, &y) && ModeMatches(mode, width, height, frequency, bits);
}

// Searches all modes the first display offers, including depths the adapter list leaves out,
// whereas GraphicsAPI_SetDisplayMode compares with the current desktop alone.
bool GraphicsAPI_TestDisplayMode(int width, int height, int frequency, int bits) {
    HostGraphics::DisplayMode mode;
    int count = HostGraphics::DisplayModeCount(0);
    for (int n = 0; n < count; ++n)
        if (HostGraphics::DisplayModeAt(0, n, &mode) && ModeMatches(mode, width, height, frequency, bits)) return true;
    return false;
}

// The zeros make the shared check ignore the fields the caller did not name.
bool GraphicsAPI_SetDisplaySize(int width, int height) { return GraphicsAPI_SetDisplayMode(width, height, 0, 0); }
bool GraphicsAPI_SetDisplayFrequency(int frequency) { return GraphicsAPI_SetDisplayMode(0, 0, frequency, 0); }
bool GraphicsAPI_SetDisplayColourDepth(int bits) { return GraphicsAPI_SetDisplayMode(0, 0, 0, bits); }

int GraphicsAPI_GetMouseX() {
    int x, y;
    HostWindow::GetCursorPos(&x, &y);
    return x;
}

int GraphicsAPI_GetMouseY() {
    int x, y;
    HostWindow::GetCursorPos(&x, &y);
    return y;
}

void GraphicsAPI_SetMousePosition(int x, int y) {
    // The pointer stays where it is while the window lacks focus, so other programs are not
    // disturbed.
    if (MainWindow_HasFocus()) HostGraphics::WarpPointer(x, y);
}

// Counts other than 2, 4, 8 and 16 turn multisampling off, and the swap effect follows: 1 with
// samples, 3 without. Device support is checked later, in GraphicsAPI_ResetDevice.
void GraphicsAPI_SetMultisample(int samples) {
    SGraphicsDevice& g = g_GraphicsDevice;
    bool valid = samples == 2 || samples == 4 || samples == 8 || samples == 16;
    g.multisampleType = valid ? samples : 0;
    g.swapEffect = valid ? 1 : 3;
}

void GraphicsAPI_SetVsync(bool on) { g_GraphicsDevice.vsync = on; }

void GraphicsAPI_SetViewport(int x, int y, int width, int height) {
    if (HostGraphics::HasDevice()) HostGraphics::SetViewport(x, y, width, height, 0.0f, 1.0f);
}

bool GraphicsAPI_ShadersSupported() {
    const HostGraphics::Caps& caps = g_GraphicsDevice.caps;
    // The version sits in the low 16 bits with the major number in the upper byte, so 0xFFFE0300
    // is read as 0x300 and passes the test for 2.0.
    return (caps.vertexShaderVersion & 0xFFFF) >= 0x200 && (caps.pixelShaderVersion & 0xFFFF) >= 0x200;
}

int GraphicsAPI_GetFogSupport() {
    uint32_t raster = g_GraphicsDevice.caps.rasterCaps;
    // Bit 0x100 is tested first, so capabilities with both bits, 0x180, give 1 and those with 0x80
    // alone give 2.
    return raster & 0x100 ? 1 : raster & 0x80 ? 2 : 0;
}

void GraphicsAPI_PostInit() {}

void GraphicsAPI_Finish() { DebugOverlay_LogFPS(); }
