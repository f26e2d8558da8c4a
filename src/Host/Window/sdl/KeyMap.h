#pragma once
// SDL keys to virtual-key codes.
#include <SDL.h>

#include <cstdint>

namespace HostWindow::Sdl {

struct VirtualKey {
    uint32_t code;      // what the key message carries (VK_SHIFT, VK_CONTROL, VK_MENU for either side)
    uint32_t sideCode;  // the key's own code (VK_LSHIFT, VK_RCONTROL, ...); code for other keys
    uint8_t scanCode;   // the keyboard's scan code where the window procedure reads it (Shift), else 0
    bool extended;      // right Alt and Control, the navigation block, keypad Enter and divide
};

// code 0 for a key that has no virtual key. Keypad digits give navigation keys while Num Lock is off.
VirtualKey VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, bool numLock);

}  // namespace HostWindow::Sdl
