#pragma once
// The game window's platform side: windows with a window procedure, the message queue that
// feeds them, key and cursor state, cursors, caption, size, full screen and the message box.
#include <cstdint>
#include <string>

#include "Host/Window/HostMessages.h"

namespace HostWindow {

// A window is named by a number that is never reused; 0 names no window.
using Handle = uint32_t;
using WindowProc = intptr_t (*)(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Message {
    Handle window;  // 0 for a message to the thread (WM_QUIT)
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Style bits of CreateWindow.
enum : uint32_t {
    WS_POPUP = 0x80000000u,       // no frame; full screen when the device asks for it
    WS_THICKFRAME = 0x00040000u,  // the user can resize the window
    CS_DBLCLKS = 0x00000008u,     // a second click of the left button comes as WM_LBUTTONDBLCLK
};

struct CreateParams {
    const char* title;
    uint32_t style;
    int x, y;           // outer position; kCentred centres the window on the screen
    int width, height;  // client size
    WindowProc proc;
};
constexpr int kCentred = -0x7FFF;

// Starts the video system on first use; false when there is no display to open windows on.
bool StartVideo();
// Ends the video system once no window is left.
void StopVideo();

// The window is created hidden; null on failure.
Handle CreateWindow(const CreateParams& params);
// Sends WM_DESTROY to the procedure, then destroys the window. Unknown handles are ignored.
void DestroyWindow(Handle window);
bool IsWindow(Handle window);
// The platform's own window object (what scripts see as the window handle), null for none.
void* NativeWindow(Handle window);
void ShowWindow(Handle window);
void HideWindow(Handle window);
// Brings the window to the front of the desktop.
void RaiseWindow(Handle window);

// The size of the screen the window is (or would be) on.
void GetScreenSize(int* width, int* height);
void GetClientSize(Handle window, int* width, int* height);
void SetClientSize(Handle window, int width, int height);
// The outer rectangle on the screen, frame included (zeros for an unknown window).
void GetWindowRect(Handle window, int* x, int* y, int* width, int* height);
// Moves the outer rectangle's top-left to (x, y), keeping the size.
void SetWindowPosition(Handle window, int x, int y);
// Puts the pointer at a point of the client area.
void WarpMouseInWindow(Handle window, int x, int y);
bool IsFullscreen(Handle window);
// Full screen at the desktop's resolution, or back to the window; false when refused.
bool SetFullscreen(Handle window, bool fullscreen);

// Message queue: Peek takes the next message (posted ones first, then translated window
// events), Dispatch hands it to its window's procedure.
bool PeekMessage(Message* message);
intptr_t DispatchMessage(const Message& message);
// Calls the procedure at once, as a window-internal notification.
intptr_t SendMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage();

// Whether a virtual key (or mouse button VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) is down, as of the
// last message taken from the queue; bit 15 set when down, like the state word of the desktop.
int16_t GetKeyState(uint32_t virtualKey);
// Whether the system reports the virtual key (or mouse button) down right now, whatever the
// message queue holds.
bool GetAsyncKeyState(uint32_t virtualKey);
// Whether the system's Num Lock is on.
bool NumLockOn();
// The pointer's position on the screen, as of the last mouse message.
void GetCursorPos(int* x, int* y);

// The cursors windows can show; SetCursor shows one over the client area (None hides it).
enum class Cursor : uint8_t {
    Arrow, None, Cross, IBeam, SizeNESW, SizeNS, SizeNWSE, SizeWE, UpArrow, Wait, Hand, No,
    AppStarting, Help, SizeAll, Count
};
void SetCursor(Cursor cursor);

// A modal box with an OK button over the game window. Without a window (a headless run)
// the text goes to standard error instead. Returns 1, the answer of the OK button.
int ShowMessageBox(const char* text, const char* caption);

// The desktop's text clipboard (UTF-8). SetClipboardText with "" leaves an empty text there.
bool HasClipboardText();
std::string GetClipboardText();
bool SetClipboardText(const std::string& text);

// The caption that titles the game window and every prompt (UTF-8); SetCaption keeps a copy.
const char* Caption();
void SetCaption(const char* caption);
// The title bar text of a window (UTF-8).
void SetWindowText(Handle window, const char* text);

}  // namespace HostWindow
