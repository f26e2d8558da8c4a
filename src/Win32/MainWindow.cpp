/*
 * Messages dispatched by PumpMessages arrive at MainWndProc, which hands keys, buttons and wheel
 * turns to small helpers that unpack them and call the IO_On* functions. CreateMainWindow sets up
 * the handle, focus, cursor and resize state that later messages read or change. Closing runs as a
 * chain: WM_CLOSE destroys the window, WM_DESTROY posts WM_QUIT, and the pump then clears RunFlag.
 */
#include "Win32/MainWindow.h"

#include <algorithm>

#include "Files/Base/VCL.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_Joystick.h"
#include "Files/Option/Option.h"
#include "Files/Runner/GameHeader.h"

using namespace HostWindow;

namespace {

Handle g_window;
Cursor g_cursor = Cursor::Arrow;
bool g_focus = true;
// CreateMainWindow sets this again for each window, so the first accepted WM_SIZE is swallowed
// instead of being raised as a resize.
bool g_skipFirstResize = true;
intptr_t g_rightShiftScanCode;  // the scan-code bits of the right Shift's key-down

bool KeyHeld(uint32_t virtualKey) { return GetKeyState(virtualKey) < 0; }

// Shift is 1, Alt (VK_MENU) 2 and Control 4, so Shift with Control held gives 1 | 4 = 5.
int ModifierBits() {
    return (KeyHeld(VK_SHIFT) ? 1 : 0) | (KeyHeld(VK_MENU) ? 2 : 0) | (KeyHeld(VK_CONTROL) ? 4 : 0);
}

void Window_KeyDown(int key, int repeat) { IO_OnKeyDown(key, ModifierBits(), repeat); }
void Window_KeyUp(int key) { IO_OnKeyUp(key, ModifierBits()); }

int MouseButton(uint32_t message) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: return 1;
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: return 2;
        default: return 3;
    }
}

void Window_MouseDown(uint32_t message, intptr_t lParam) {
    IO_OnMouseDown(MouseButton(message), LowWord(lParam), SignedHighWord(lParam));
}

void Window_MouseUp(uint32_t message, intptr_t lParam) {
    IO_OnMouseUp(MouseButton(message), LowWord(lParam), SignedHighWord(lParam));
}

// Returns 1 when no handler took the wheel message, else 0.
intptr_t Window_MouseWheel(int keyState, int delta, intptr_t lParam) {
    if (delta == 0) return 1;
    // Bits 1, 2 and 4 match ModifierBits and the buttons add 8, 16 and 32. Alt is asked of the
    // keyboard because the message's key state has no flag for it. Control with the left button
    // gives 4 | 8 = 12.
    int keys = ((keyState & MK_SHIFT) ? 1 : 0) | (KeyHeld(VK_MENU) ? 2 : 0) |
               ((keyState & MK_CONTROL) ? 4 : 0) | ((keyState & MK_LBUTTON) ? 8 : 0) |
               ((keyState & MK_RBUTTON) ? 16 : 0) | ((keyState & MK_MBUTTON) ? 32 : 0);
    bool handled = false;
    if (delta > 0)
        IO_OnWheelUp(keys, LowWord(lParam), HighWord(lParam), &handled);
    else
        IO_OnWheelDown(keys, LowWord(lParam), HighWord(lParam), &handled);
    return handled ? 0 : 1;
}

void KeyDownMessage(uintptr_t key, intptr_t lParam) {
    int repeat = (lParam & kKeyWasDown) ? 1 : 0;
    bool extended = (lParam & kKeyExtended) != 0;
    // Alt, Control and Shift are reported twice, first under the side-neutral code and then under
    // the left or right one, so that a check for either sees the press. KeyUpMessage keeps the
    // same order.
    switch (key) {
        case VK_MENU:
            Window_KeyDown(VK_MENU, repeat);
            Window_KeyDown(extended ? VK_RMENU : VK_LMENU, repeat);
            break;
        case VK_CONTROL:
            Window_KeyDown(VK_CONTROL, repeat);
            Window_KeyDown(extended ? VK_RCONTROL : VK_LCONTROL, repeat);
            break;
        case VK_SHIFT:
            Window_KeyDown(VK_SHIFT, repeat);
            // The side of Shift comes from the live state of the right key, because Windows does
            // not set the extended flag for right Shift. The scan-code bits are saved for the
            // key-up, when the key is no longer held and its state cannot tell the side.
            if (KeyHeld(VK_RSHIFT)) {
                g_rightShiftScanCode = lParam & 0xFF0000;
                Window_KeyDown(VK_RSHIFT, repeat);
            } else {
                Window_KeyDown(VK_LSHIFT, repeat);
            }
            break;
        default: Window_KeyDown(int(key), repeat); break;
    }
}

void KeyUpMessage(uintptr_t key, intptr_t lParam) {
    bool extended = (lParam & kKeyExtended) != 0;
    switch (key) {
        case VK_MENU:
            Window_KeyUp(VK_MENU);
            Window_KeyUp(extended ? VK_RMENU : VK_LMENU);
            break;
        case VK_CONTROL:
            Window_KeyUp(VK_CONTROL);
            Window_KeyUp(extended ? VK_RCONTROL : VK_LCONTROL);
            break;
        case VK_SHIFT:
            Window_KeyUp(VK_SHIFT);
            // Compares with the scan code saved at key-down. Until a right Shift has been pressed
            // the saved value is 0, so a release with a nonzero scan code counts as the left one.
            Window_KeyUp((lParam & 0xFF0000) != g_rightShiftScanCode ? VK_LSHIFT : VK_RSHIFT);
            break;
        default: Window_KeyUp(int(key)); break;
    }
}

void RaiseResizeRequest() { GR_Window_Resized(GR_Window_Get_Width(), GR_Window_Get_Height()); }

}  // namespace

Handle MainWindow_Handle() { return g_window; }

bool MainWindow_HasFocus() { return g_focus; }

void MainWindow_SetCursor(Cursor cursor) {
    g_cursor = cursor;
    SetCursor(cursor);
}

intptr_t MainWndProc(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_DESTROY: PostMessage(window, WM_QUIT, 0, 0); return 0;
        case WM_SIZE:
            // Minimizing and full-screen size changes raise no request, and they do not use up
            // g_skipFirstResize either.
            if (!GR_Window_Get_Fullscreen() && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)) {
                if (g_skipFirstResize)
                    g_skipFirstResize = false;
                else
                    RaiseResizeRequest();
            }
            return 0;
        case WM_ACTIVATE:
            // Pauses only when the window is deactivated and lParam names no other window.
            if ((wParam & 0xFFFF) == WA_INACTIVE && lParam == 0) Platform_SignalPause();
            return 0;
        case WM_SETFOCUS: g_focus = true; return 0;
        case WM_KILLFOCUS: g_focus = false; return 0;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_ACTIVATEAPP: g_focus = wParam != 0; return 0;
        case WM_SETCURSOR:
            if (LowWord(lParam) != HTCLIENT) return 0;
            SetCursor(g_cursor);
            return 1;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: KeyDownMessage(wParam, lParam); return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP: KeyUpMessage(wParam, lParam); return 0;
        case WM_CHAR: IO_OnChar(uint16_t(wParam)); return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_KEYMENU && lParam == 13 && GameOptions_FullScreenKey())
                GR_Window_Set_Fullscreen(!GR_Window_Get_Fullscreen());
            return 0;
        case WM_MOUSEMOVE: IO_OnMouseMove(SignedLowWord(lParam), SignedHighWord(lParam)); return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: Window_MouseDown(message, lParam); return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: Window_MouseUp(message, lParam); return 0;
        case WM_MOUSEWHEEL:
            return Window_MouseWheel(LowWord(intptr_t(wParam)), SignedHighWord(intptr_t(wParam)), lParam);
        case WM_DEVICECHANGE:
            Joystick_Detect();
            Gamepad_Enumerate();
            return 0;
        default: return 0;
    }
}

bool CreateMainWindow(int width, int height) {
    SHeaderWindow header = GameHeader_Window();
    int screenWidth, screenHeight;
    GetScreenSize(&screenWidth, &screenHeight);
    // A screen size of zero or less does not clamp. A width of 2560 on a 1920-wide screen becomes
    // 1920; the floor of 1 further down keeps a zero or negative size from reaching CreateWindow.
    if (screenWidth > 0) width = std::min(width, screenWidth);
    if (screenHeight > 0) height = std::min(height, screenHeight);

    // Full screen wins when both flags are set; with neither, the style stays 0.
    uint32_t style = 0;
    if (header.flags & kHeaderFullScreen)
        style = WS_POPUP;
    else if (header.flags & kHeaderResizable)
        style = WS_THICKFRAME;
    DebugConsole->Output("AdjustWindowRectEx\n");
    DebugConsole->Output("RegisterClassEx\n");
    DebugConsole->Output("CreateWindowEx\n");
    g_window = CreateWindow({"", style, kCentred, kCentred, std::max(width, 1), std::max(height, 1),
                             MainWndProc});
    if (!g_window) return false;
    g_focus = true;
    g_skipFirstResize = true;
    GR_Window_Set_Caption(header.caption, true);
    MainWindow_SetCursor((header.flags & kHeaderShowCursor) ? Cursor::Arrow : Cursor::None);
    return true;
}

void DestroyMainWindow() {
    // The window may have been closed already while g_window kept its old handle, so the handle is
    // checked before use.
    if (IsWindow(g_window)) DestroyWindow(g_window);
    g_window = 0;
}
