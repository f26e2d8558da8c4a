/*
 * Turns SDL events into window messages and hands them out in order. PeekMessage empties the queue
 * before it polls SDL; Translate passes each event to a helper, which posts no message, one or
 * several. The helpers share the key table and the last mouse position, so a message carries the
 * state as of its place in the event stream, not that of the hardware. SendMessage and
 * DispatchMessage call the window's procedure directly and never touch the queue.
 */
#include <deque>

#include "Host/Window/sdl/KeyMap.h"
#include "Host/Window/sdl/SdlWindows.h"

namespace HostWindow {

namespace {

std::deque<Message> g_queue;
uint8_t g_keyDown[256];  // by virtual key, 1 while held, as of the last translated event
int g_mouseX, g_mouseY;  // client position of the last mouse event
// Window of the last mouse event. g_mouseX and g_mouseY are relative to it, so NoteMouse sets the
// three together.
Handle g_mouseWindow;

void Post(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    g_queue.push_back({window, message, wParam, lParam});
}

bool Down(uint32_t virtualKey) { return g_keyDown[virtualKey & 0xFF] != 0; }

void SetDown(uint32_t virtualKey, bool down) {
    g_keyDown[virtualKey & 0xFF] = down;
    // The side-neutral entries are worked out again from both sides on each change: with both
    // Shift keys held, releasing the left one leaves VK_SHIFT down. Callers must pass side codes,
    // as a bare VK_SHIFT would be overwritten here at once.
    g_keyDown[VK_SHIFT] = Down(VK_LSHIFT) || Down(VK_RSHIFT);
    g_keyDown[VK_CONTROL] = Down(VK_LCONTROL) || Down(VK_RCONTROL);
    g_keyDown[VK_MENU] = Down(VK_LMENU) || Down(VK_RMENU);
}

uintptr_t MouseKeyState() {
    uintptr_t state = 0;
    if (Down(VK_LBUTTON)) state |= MK_LBUTTON;
    if (Down(VK_RBUTTON)) state |= MK_RBUTTON;
    if (Down(VK_SHIFT)) state |= MK_SHIFT;
    if (Down(VK_CONTROL)) state |= MK_CONTROL;
    if (Down(VK_MBUTTON)) state |= MK_MBUTTON;
    return state;
}

// The character a key press types where text input reports nothing.
uint16_t ControlCharacter(uint32_t virtualKey) {
    switch (virtualKey) {
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_RETURN: return 13;
        case VK_ESCAPE: return 27;
        default: return 0;
    }
}

void TranslateKey(const SDL_KeyboardEvent& event) {
    Handle window = Sdl::FromSdlId(event.windowID);
    Sdl::VirtualKey key = Sdl::VirtualKeyFromSdl(event.keysym.sym, event.keysym.scancode,
                                                 (event.keysym.mod & KMOD_NUM) != 0);
    if (key.code == 0) return;
    bool press = event.type == SDL_KEYDOWN;
    // Read before SetDown changes the table, since the message reports the state before this
    // event. A release normally finds its key down here.
    bool wasDown = Down(key.sideCode) || event.repeat != 0;
    // Alt turns key messages into system key messages, unless Control is held with it (AltGr).
    bool altHeld = Down(VK_MENU) || (press && key.code == VK_MENU);
    // Also settled before SetDown: when Alt itself is released, VK_MENU still counts as held, so
    // the release goes out as WM_SYSKEYUP. VK_F1 + 9 is F10, a system key even without Alt.
    bool system = (altHeld && !Down(VK_CONTROL)) || key.code == VK_F1 + 9;
    SetDown(key.sideCode, press);
    // The low word is a repeat count of 1 and the scan code starts at bit 16: scan code 0x2A alone
    // gives 0x2A0001.
    intptr_t lParam = 1 | (intptr_t(key.scanCode) << 16) | (key.extended ? kKeyExtended : 0) |
                      (wasDown ? kKeyWasDown : 0) | (press ? 0 : kKeyGoingUp);
    if (press) {
        Post(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key.code, lParam);
        uint16_t character = ControlCharacter(key.code);
        // Printable characters come from TranslateText; posting them here as well would type them
        // twice.
        if (character != 0 && !system) Post(window, WM_CHAR, character, lParam);
        // Alt+Enter types nothing: it posts the system key message and then this command.
        if (character == 13 && system) Post(window, WM_SYSCOMMAND, SC_KEYMENU, 13);
    } else {
        Post(window, system ? WM_SYSKEYUP : WM_KEYUP, key.code, lParam);
    }
}

// Text input arrives as UTF-8; each character becomes one WM_CHAR, or two (a surrogate pair)
// beyond the 16-bit range.
void TranslateText(const SDL_TextInputEvent& event) {
    Handle window = Sdl::FromSdlId(event.windowID);
    const auto* p = reinterpret_cast<const unsigned char*>(event.text);
    while (*p) {
        uint32_t code = *p;
        // The lead byte tells how many bytes follow, and the next line strips its length bits. For
        // E2 82 AC, extra is 2 and code starts as 2; the loop makes it 0x82 and then 0x20AC.
        int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        code &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        ++p;
        // Stops at the first byte that does not continue the character. The closing zero is such a
        // byte, so a cut sequence cannot carry p past the end of the text.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) code = code << 6 | (*p & 0x3F);
        if (extra > 0) continue;  // a cut sequence types nothing
        if (code >= 0x10000) {
            // The 20 bits left after the subtraction are split in two halves of ten. 0x1F600
            // becomes 0xF600, which gives 0xD83D and then 0xDE00.
            code -= 0x10000;
            Post(window, WM_CHAR, 0xD800 | (code >> 10), 1);
            Post(window, WM_CHAR, 0xDC00 | (code & 0x3FF), 1);
        } else {
            Post(window, WM_CHAR, code, 1);
        }
    }
}

void NoteMouse(uint32_t windowId, int x, int y) {
    g_mouseWindow = Sdl::FromSdlId(windowId);
    g_mouseX = x;
    g_mouseY = y;
}

void TranslateButton(const SDL_MouseButtonEvent& event) {
    uint32_t virtualKey, down, up;
    switch (event.button) {
        case SDL_BUTTON_LEFT: virtualKey = VK_LBUTTON, down = WM_LBUTTONDOWN, up = WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: virtualKey = VK_RBUTTON, down = WM_RBUTTONDOWN, up = WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: virtualKey = VK_MBUTTON, down = WM_MBUTTONDOWN, up = WM_MBUTTONUP; break;
        // Other buttons leave before the key table or the mouse position is touched.
        default: return;
    }
    bool press = event.type == SDL_MOUSEBUTTONDOWN;
    NoteMouse(event.windowID, event.x, event.y);
    // Must come before MouseKeyState below: a left press then carries MK_LBUTTON and its release
    // does not.
    SetDown(virtualKey, press);
    // Every second click of a quick series is a double click, for windows that ask for them.
    const Sdl::WindowData* data = Sdl::Find(g_mouseWindow);
    if (virtualKey == VK_LBUTTON && event.clicks % 2 == 0 && data && (data->style & CS_DBLCLKS))
        down = WM_LBUTTONDBLCLK;
    Post(g_mouseWindow, press ? down : up, MouseKeyState(), MakeLParam(event.x, event.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& event) {
    // A purely sideways scroll posts nothing.
    if (event.y == 0) return;
    int delta = event.y * 120 * (event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
    Handle window = Sdl::FromSdlId(event.windowID);
    int x, y;
    // The wheel message carries a screen position, unlike the other mouse messages here, which
    // carry the client position.
    GetCursorPos(&x, &y);
    // The signed delta goes in the high word, masked to 16 bits so that its sign does not spill
    // over: one step of -120 becomes 0xFF88, and wParam is 0xFF880000 with no key held.
    Post(window, WM_MOUSEWHEEL, (MouseKeyState() & 0xFFFF) | (uintptr_t(delta & 0xFFFF) << 16),
         MakeLParam(x, y));
}

uint32_t SizeKind(SDL_Window* sdl) {
    Uint32 flags = sdl ? SDL_GetWindowFlags(sdl) : 0;
    // Minimized is tested first and wins when both flags are set. A missing window counts as
    // restored.
    if (flags & SDL_WINDOW_MINIMIZED) return SIZE_MINIMIZED;
    return (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    Handle window = Sdl::FromSdlId(event.windowID);
    int width, height;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: Post(window, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_MOVED: Post(window, WM_MOVE, 0, MakeLParam(event.data1, event.data2)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(window, WM_ACTIVATE, WA_ACTIVE, 0);
            Post(window, WM_ACTIVATEAPP, 1, 0);
            Post(window, WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(window, WM_ACTIVATE, WA_INACTIVE, 0);
            Post(window, WM_ACTIVATEAPP, 0, 0);
            Post(window, WM_KILLFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MINIMIZED:
            // Size and state are read from the window now, not from the event, so these four cases
            // can share the code. One change may therefore post several WM_SIZE with equal values.
            GetClientSize(window, &width, &height);
            Post(window, WM_SIZE, SizeKind(Sdl::SdlWindowOf(window)), MakeLParam(width, height));
            break;
        case SDL_WINDOWEVENT_ENTER:
            Post(window, WM_SETCURSOR, window, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
            break;
        default: break;
    }
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(event.key); break;
        case SDL_TEXTINPUT: TranslateText(event.text); break;
        case SDL_MOUSEMOTION:
            NoteMouse(event.motion.windowID, event.motion.x, event.motion.y);
            Post(g_mouseWindow, WM_MOUSEMOVE, MouseKeyState(), MakeLParam(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
        case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
        // Device events name no window, so they go to the oldest live one.
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED: Post(Sdl::FirstWindow(), WM_DEVICECHANGE, 0, 0); break;
        case SDL_QUIT:
            // A termination request closes the game window the way its close button does.
            if (Handle window = Sdl::FirstWindow())
                Post(window, WM_CLOSE, 0, 0);
            else
                PostQuitMessage();
            break;
        default: break;
    }
}

}  // namespace

bool PeekMessage(Message* message) {
    SDL_Event event;
    // An event may translate to no message, so polling goes on until one is queued or SDL has no
    // more. Queued messages, WM_QUIT among them, are still delivered after the video system has
    // stopped.
    while (g_queue.empty()) {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_PollEvent(&event) == 0) return false;
        Translate(event);
    }
    *message = g_queue.front();
    g_queue.pop_front();
    return true;
}

intptr_t DispatchMessage(const Message& message) {
    return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

intptr_t SendMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Sdl::WindowData* data = Sdl::Find(window);
    // A handle without a live window, such as the 0 that WM_QUIT carries, yields 0.
    return data && data->proc ? data->proc(window, message, wParam, lParam) : 0;
}

void PostMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Post(window, message, wParam, lParam);
}

// The quit message queues behind those already waiting, so they are handled first.
void PostQuitMessage() { Post(0, WM_QUIT, 0, 0); }

int16_t GetKeyState(uint32_t virtualKey) {
    // The cast makes the held state negative, so a caller can test the sign or the high bit. The
    // low bit is never set, so toggle state is not reported.
    return virtualKey < 256 && Down(virtualKey) ? int16_t(0x8000) : 0;
}

void GetCursorPos(int* x, int* y) {
    int left = 0, top = 0;
    // With the window at 100,50 and the mouse at 20,30 inside it, the result is 120,80. If that
    // window is gone, the origin stays 0,0 and the bare client position comes back.
    if (SDL_Window* sdl = Sdl::SdlWindowOf(g_mouseWindow)) SDL_GetWindowPosition(sdl, &left, &top);
    *x = left + g_mouseX;
    *y = top + g_mouseY;
}

}  // namespace HostWindow
