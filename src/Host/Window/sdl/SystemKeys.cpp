/*
 * Reports keys, mouse buttons and clipboard text as SDL has them at the moment of the call, apart
 * from the key table that the message queue keeps. While the video system is not running, the
 * answers are false or empty.
 */
#include <SDL.h>

#include "Host/Window/HostWindow.h"
#include "Host/Window/sdl/KeyMap.h"

namespace HostWindow {

bool GetAsyncKeyState(uint32_t virtualKey) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    // Brings SDL's state up to date but leaves the events in SDL's queue for PeekMessage.
    SDL_PumpEvents();
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    switch (virtualKey) {
        case VK_LBUTTON: return (buttons & SDL_BUTTON_LMASK) != 0;
        case VK_RBUTTON: return (buttons & SDL_BUTTON_RMASK) != 0;
        case VK_MBUTTON: return (buttons & SDL_BUTTON_MMASK) != 0;
        default: break;
    }
    int count = 0;
    const uint8_t* state = SDL_GetKeyboardState(&count);
    bool numLock = NumLockOn();
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!state[scancode]) continue;
        auto code = SDL_Scancode(scancode);
        Sdl::VirtualKey key = Sdl::VirtualKeyFromSdl(SDL_GetKeyFromScancode(code), code, numLock);
        // Comparing both codes lets VK_SHIFT match either side and VK_LSHIFT only the left. The
        // test for 0 keeps unmapped keys from matching a request for code 0.
        if (key.code != 0 && (key.code == virtualKey || key.sideCode == virtualKey)) return true;
    }
    return false;
}

bool NumLockOn() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && (SDL_GetModState() & KMOD_NUM) != 0; }

bool HasClipboardText() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText() == SDL_TRUE; }

std::string GetClipboardText() {
    if (!HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

bool SetClipboardText(const std::string& text) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace HostWindow
