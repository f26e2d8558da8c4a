/*
 * Keeps the table from handles to SDL windows and carries out window operations through it.
 * CreateWindow starts the video system when needed and adds an entry; DestroyWindow removes it,
 * and StopVideo acts only once the table is empty. Operations on a handle look it up first;
 * without an entry they do nothing or give zero, null or false.
 */
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <map>

#include "Host/Window/sdl/SdlWindows.h"

namespace HostWindow {

namespace {

// Ordered by handle, and new handles count upwards, so the first entry is the oldest live window.
// Pointers returned by Find stay good while other windows come and go.
std::map<Handle, Sdl::WindowData> g_windows;
Handle g_lastHandle;

}  // namespace

namespace Sdl {

WindowData* Find(Handle window) {
    auto it = g_windows.find(window);
    return it == g_windows.end() ? nullptr : &it->second;
}

Handle FromSdlId(uint32_t windowId) {
    for (auto& [handle, data] : g_windows)
        if (SDL_GetWindowID(data.sdl) == windowId) return handle;
    return FirstWindow();
}

void KeepGlDriversLoaded() {
    // Visits each library in the process. RTLD_NOLOAD loads nothing new, and RTLD_NODELETE marks a
    // library already present so that it is never unloaded.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* path = info->dlpi_name;
            if (path && *path)
                dlopen(path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Any other value would end the walk early.
            return 0;
        },
        nullptr);
}

Handle FirstWindow() { return g_windows.empty() ? 0 : g_windows.begin()->first; }

SDL_Window* SdlWindowOf(Handle window) {
    WindowData* data = Find(window);
    return data ? data->sdl : nullptr;
}

}  // namespace Sdl

bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    // Closing the last window is the window procedure's business, not a quit request; SDL_QUIT
    // then only comes from a termination signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void StopVideo() {
    // Ignored while a window is open, so the call cannot pull the video system from under it.
    if (!g_windows.empty() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    Sdl::FreeCursors();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Handle CreateWindow(const CreateParams& params) {
    if (!StartVideo()) return 0;
    // The graphics device draws depth and stencil into surfaces of its own: the window needs
    // colour alone.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // SDL reads these attributes when it creates the window, so all of them must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // A window of the offscreen driver is never shown, so an alpha channel cannot make it
    // translucent; with one the device can keep its back buffer, alpha and all, in the window.
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, driver && SDL_strcmp(driver, "offscreen") == 0 ? 8 : 0);
    // The window starts hidden and appears only with ShowWindow.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    if (params.style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
    if (params.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    int x = params.x == kCentred ? int(SDL_WINDOWPOS_CENTERED) : params.x;
    int y = params.y == kCentred ? int(SDL_WINDOWPOS_CENTERED) : params.y;
    SDL_Window* sdl = SDL_CreateWindow(params.title ? params.title : "", x, y, params.width,
                                       params.height, flags);
    if (!sdl) return 0;
    // Has to follow the creation, which brings in the OpenGL driver: only libraries already loaded
    // are kept.
    Sdl::KeepGlDriversLoaded();
    // Counting starts at 1, which leaves 0 to mean no window.
    Handle handle = ++g_lastHandle;
    g_windows[handle] = {sdl, params.proc, params.style};
    // Without text input switched on, SDL sends no SDL_TEXTINPUT events and printable keys would
    // give no WM_CHAR.
    SDL_StartTextInput();
    return handle;
}

void DestroyWindow(Handle window) {
    Sdl::WindowData* data = Sdl::Find(window);
    if (!data) return;
    // Sent directly while the entry and the SDL window still exist, so the procedure can still use
    // the handle.
    SendMessage(window, WM_DESTROY, 0, 0);
    SDL_DestroyWindow(data->sdl);
    // Comes last because data points into this entry.
    g_windows.erase(window);
}

bool IsWindow(Handle window) { return Sdl::Find(window) != nullptr; }

void* NativeWindow(Handle window) { return Sdl::SdlWindowOf(window); }

void ShowWindow(Handle window) {
    if (SDL_Window* sdl = Sdl::SdlWindowOf(window)) SDL_ShowWindow(sdl);
}

void HideWindow(Handle window) {
    if (SDL_Window* sdl = Sdl::SdlWindowOf(window)) SDL_HideWindow(sdl);
}

void RaiseWindow(Handle window) {
    if (SDL_Window* sdl = Sdl::SdlWindowOf(window)) SDL_RaiseWindow(sdl);
}

void GetScreenSize(int* width, int* height) {
    SDL_DisplayMode mode;
    // Starts the video system if need be and leaves it running; on failure the size is 0 by 0.
    if (StartVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    } else {
        *width = *height = 0;
    }
}

void GetClientSize(Handle window, int* width, int* height) {
    *width = *height = 0;
    if (SDL_Window* sdl = Sdl::SdlWindowOf(window)) SDL_GetWindowSize(sdl, width, height);
}

void SetClientSize(Handle window, int width, int height) {
    if (SDL_Window* sdl = Sdl::SdlWindowOf(window)) SDL_SetWindowSize(sdl, width, height);
}

void GetWindowRect(Handle window, int* x, int* y, int* width, int* height) {
    *x = *y = *width = *height = 0;
    SDL_Window* sdl = Sdl::SdlWindowOf(window);
    if (!sdl) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right);  // stays 0 where unknown
    // SDL reports the client area, so the borders are added around it. A client area of 800x600 at
    // 100,80 with borders of 4 and 30 on top gives 808x634 at 96,50.
    SDL_GetWindowPosition(sdl, x, y);
    SDL_GetWindowSize(sdl, width, height);
    *x -= left, *y -= top;
    *width += left + right, *height += top + bottom;
}

void SetWindowPosition(Handle window, int x, int y) {
    SDL_Window* sdl = Sdl::SdlWindowOf(window);
    if (!sdl) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right);
    // The reverse of GetWindowRect: x and y are the outer corner and SDL places the client area,
    // so 96,50 becomes 100,80 with the borders above.
    SDL_SetWindowPosition(sdl, x + left, y + top);
}

void WarpMouseInWindow(Handle window, int x, int y) {
    if (SDL_Window* sdl = Sdl::SdlWindowOf(window)) SDL_WarpMouseInWindow(sdl, x, y);
}

bool IsFullscreen(Handle window) {
    SDL_Window* sdl = Sdl::SdlWindowOf(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SetFullscreen(Handle window, bool fullscreen) {
    SDL_Window* sdl = Sdl::SdlWindowOf(window);
    // The desktop kind of fullscreen covers the screen at its current resolution, without a change
    // of display mode.
    return sdl && SDL_SetWindowFullscreen(sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void SetWindowText(Handle window, const char* text) {
    if (SDL_Window* sdl = Sdl::SdlWindowOf(window)) SDL_SetWindowTitle(sdl, text ? text : "");
}

}  // namespace HostWindow
