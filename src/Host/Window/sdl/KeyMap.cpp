/*
 * Translates an SDL key press into the virtual-key codes of the window messages. VirtualKeyFromSdl
 * tries the typed character first, then the function keys, the keypad, the modifiers and the kKeys
 * table, and falls back to the key's place on the keyboard through FromPosition. The order
 * matters: a key that types a known character gets that character's code wherever it sits, so the
 * key typing z gives 'Z' even where a US keyboard has Y.
 */
#include "Host/Window/sdl/KeyMap.h"

#include "Host/Window/HostMessages.h"

namespace HostWindow::Sdl {

namespace {

struct KeyEntry {
    SDL_Keycode key;
    uint32_t code;
    // Separates keys that share a code: Return and keypad Enter both give VK_RETURN, but only
    // Enter is extended.
    bool extended;
};

// Keys whose code does not follow from the character they type.
constexpr KeyEntry kKeys[] = {
    {SDLK_RETURN, VK_RETURN, false}, {SDLK_ESCAPE, VK_ESCAPE, false},
    {SDLK_BACKSPACE, VK_BACK, false}, {SDLK_TAB, VK_TAB, false}, {SDLK_SPACE, VK_SPACE, false},
    {SDLK_CAPSLOCK, VK_CAPITAL, false}, {SDLK_PRINTSCREEN, VK_SNAPSHOT, true},
    {SDLK_SCROLLLOCK, VK_SCROLL, false}, {SDLK_PAUSE, VK_PAUSE, false},
    {SDLK_INSERT, VK_INSERT, true}, {SDLK_HOME, VK_HOME, true}, {SDLK_PAGEUP, VK_PRIOR, true},
    {SDLK_DELETE, VK_DELETE, true}, {SDLK_END, VK_END, true}, {SDLK_PAGEDOWN, VK_NEXT, true},
    {SDLK_RIGHT, VK_RIGHT, true}, {SDLK_LEFT, VK_LEFT, true}, {SDLK_DOWN, VK_DOWN, true},
    {SDLK_UP, VK_UP, true}, {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDLK_KP_DIVIDE, VK_DIVIDE, true}, {SDLK_KP_MULTIPLY, VK_MULTIPLY, false},
    {SDLK_KP_MINUS, VK_SUBTRACT, false}, {SDLK_KP_PLUS, VK_ADD, false},
    {SDLK_KP_ENTER, VK_RETURN, true}, {SDLK_KP_COMMA, VK_SEPARATOR, false},
    {SDLK_APPLICATION, VK_APPS, true}, {SDLK_LGUI, VK_LWIN, true}, {SDLK_RGUI, VK_RWIN, true},
    {SDLK_HELP, VK_HELP, false}, {SDLK_SELECT, VK_SELECT, false},
    {SDLK_EXECUTE, VK_EXECUTE, false}, {SDLK_CLEAR, VK_CLEAR, false},
    {SDLK_CANCEL, VK_CANCEL, false}, {SDLK_SLEEP, VK_SLEEP, false},
    {SDLK_SEMICOLON, VK_OEM_1, false}, {SDLK_EQUALS, VK_OEM_PLUS, false},
    {SDLK_PLUS, VK_OEM_PLUS, false}, {SDLK_COMMA, VK_OEM_COMMA, false},
    {SDLK_MINUS, VK_OEM_MINUS, false}, {SDLK_PERIOD, VK_OEM_PERIOD, false},
    {SDLK_SLASH, VK_OEM_2, false}, {SDLK_BACKQUOTE, VK_OEM_3, false},
    {SDLK_LEFTBRACKET, VK_OEM_4, false}, {SDLK_BACKSLASH, VK_OEM_5, false},
    {SDLK_RIGHTBRACKET, VK_OEM_6, false}, {SDLK_QUOTE, VK_OEM_7, false},
    {SDLK_LESS, VK_OEM_102, false},
    {SDLK_AUDIONEXT, VK_MEDIA_NEXT_TRACK, true}, {SDLK_AUDIOPREV, VK_MEDIA_PREV_TRACK, true},
    {SDLK_AUDIOSTOP, VK_MEDIA_STOP, true}, {SDLK_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE, true},
    {SDLK_AUDIOMUTE, VK_VOLUME_MUTE, true}, {SDLK_VOLUMEDOWN, VK_VOLUME_DOWN, true},
    {SDLK_VOLUMEUP, VK_VOLUME_UP, true}, {SDLK_MAIL, VK_LAUNCH_MAIL, true},
    {SDLK_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT, true}, {SDLK_COMPUTER, VK_LAUNCH_APP1, true},
    {SDLK_CALCULATOR, VK_LAUNCH_APP2, true}, {SDLK_AC_BACK, VK_BROWSER_BACK, true},
    {SDLK_AC_FORWARD, VK_BROWSER_FORWARD, true}, {SDLK_AC_REFRESH, VK_BROWSER_REFRESH, true},
    {SDLK_AC_STOP, VK_BROWSER_STOP, true}, {SDLK_AC_SEARCH, VK_BROWSER_SEARCH, true},
    {SDLK_AC_BOOKMARKS, VK_BROWSER_FAVORITES, true}, {SDLK_AC_HOME, VK_BROWSER_HOME, true},
};

// The keypad's second meaning while Num Lock is off: 0 to 9, then the decimal point.
constexpr uint32_t kKeypadNavigation[] = {VK_INSERT, VK_END, VK_DOWN, VK_NEXT, VK_LEFT,
                                          VK_CLEAR, VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR, VK_DELETE};

// Keys of other layouts that type characters the table above does not know, by position on
// the US keyboard: their codes follow the key's place, as the desktop's do.
struct PositionEntry {
    SDL_Scancode scancode;
    uint32_t code;
};
// Two places, the US backslash and the extra key of non-US keyboards, share VK_OEM_5.
constexpr PositionEntry kPositions[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5}, {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

// For keys without a left and right variant: both codes are the same and the third value stays 0.
VirtualKey Plain(uint32_t code, bool extended = false) { return {code, code, 0, extended}; }

// Reached only for keys whose character is unknown. On a French layout the key typing & sits at
// SDL_SCANCODE_1 and so gives '1', code 0x31.
VirtualKey FromPosition(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return Plain('A' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return Plain('1' + (scancode - SDL_SCANCODE_1));
    // SDL numbers the scan code of 0 after that of 9, so it cannot join the range above, where '1'
    // is the base.
    if (scancode == SDL_SCANCODE_0) return Plain('0');
    for (const PositionEntry& entry : kPositions)
        if (entry.scancode == scancode) return Plain(entry.code);
    // A key found nowhere gives an empty VirtualKey.
    return {};
}

}  // namespace

VirtualKey VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, bool numLock) {
    // SDL key codes for letters are lower-case characters, virtual keys the upper-case ones:
    // SDLK_c is 2 past SDLK_a and gives 'C', 0x43.
    if (key >= SDLK_a && key <= SDLK_z) return Plain('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return Plain('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return Plain(VK_F1 + (key - SDLK_F1));
    // SDL's codes for F13 to F24 do not follow on from F12, hence a second range. F13 gives 0x70 +
    // 12 = 0x7C, and F24 gives 0x7C + 11 = 0x87, which is VK_F24.
    if (key >= SDLK_F13 && key <= SDLK_F24) return Plain(VK_F1 + 12 + (key - SDLK_F13));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        // Keypad 7 gives 0x60 + 7 = 0x67 with Num Lock on and kKeypadNavigation[7], VK_HOME, with
        // it off. That one is not extended, while the separate Home key in kKeys is, so the two
        // remain distinguishable.
        int digit = key - SDLK_KP_1 + 1;
        return Plain(numLock ? VK_NUMPAD0 + digit : kKeypadNavigation[digit]);
    }
    // SDL places keypad 0 after keypad 9, outside the range above.
    if (key == SDLK_KP_0) return Plain(numLock ? VK_NUMPAD0 : kKeypadNavigation[0]);
    if (key == SDLK_KP_PERIOD) return Plain(numLock ? VK_DECIMAL : kKeypadNavigation[10]);
    switch (key) {
        // Modifiers carry two codes, the general one and the one for their side. Both Control keys
        // share the third value, as both Alt keys do, and the extended flag marks the right one;
        // the Shift keys differ in the third value instead.
        case SDLK_LSHIFT: return {VK_SHIFT, VK_LSHIFT, 0x2A, false};
        case SDLK_RSHIFT: return {VK_SHIFT, VK_RSHIFT, 0x36, false};
        case SDLK_LCTRL: return {VK_CONTROL, VK_LCONTROL, 0x1D, false};
        case SDLK_RCTRL: return {VK_CONTROL, VK_RCONTROL, 0x1D, true};
        case SDLK_LALT: return {VK_MENU, VK_LMENU, 0x38, false};
        case SDLK_RALT: return {VK_MENU, VK_RMENU, 0x38, true};
        default: break;
    }
    for (const KeyEntry& entry : kKeys)
        if (entry.key == key) return Plain(entry.code, entry.extended);
    // The scan code counts only now; used earlier, it would override the character the user's
    // layout gives the key.
    return FromPosition(scancode);
}

}  // namespace HostWindow::Sdl
