/*
 * Reads up to two SDL joysticks and reports their capabilities and current state in fixed ranges.
 * The device handles sit in two global slots, numbered as SDL numbers its devices when they are
 * opened. The first query starts SDL's joystick subsystem and opens what is there; later queries
 * reuse the slots, so a stick plugged in afterwards appears only once RescanJoysticks has run.
 * CloseJoysticks empties the slots and stops the subsystem, and a later query starts it again.
 */
#include <SDL.h>

#include "Host/Media/HostJoystick.h"

namespace HostMedia {

namespace {

SDL_Joystick* g_joysticks[2];
bool g_started;

void Open() {
    if (!g_started) {
        // A failed start leaves g_started false, so the next query tries again.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
        g_started = true;
    }
    int count = SDL_NumJoysticks();
    for (int i = 0; i < 2; ++i)
        if (!g_joysticks[i] && i < count) g_joysticks[i] = SDL_JoystickOpen(i);
}

SDL_Joystick* Joystick(int joystick) {
    if (joystick < 0 || joystick > 1) return nullptr;
    if (!g_started) Open();
    SDL_Joystick* device = g_joysticks[joystick];
    // An unplugged stick reads as absent, but its handle stays in the slot until a rescan or
    // close.
    return device && SDL_JoystickGetAttached(device) ? device : nullptr;
}

// SDL's hat directions, clockwise from up, in hundredths of a degree.
uint32_t HatAngle(uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return kPovCentred;
    }
}

}  // namespace

bool GetJoystickCaps(int joystick, JoystickCaps* caps) {
    SDL_Joystick* device = Joystick(joystick);
    if (!device) return false;
    const char* name = SDL_JoystickName(device);
    caps->name = name ? std::string(name).substr(0, 32) : std::string();
    int axes = SDL_JoystickNumAxes(device);
    caps->axes = axes < 0 ? 0 : axes > kJoystickAxes ? kJoystickAxes : axes;
    int buttons = SDL_JoystickNumButtons(device);
    caps->buttons = buttons < 0 ? 0 : buttons > 32 ? 32 : buttons;
    caps->hasPov = SDL_JoystickNumHats(device) > 0;
    return true;
}

bool GetJoystickPosition(int joystick, JoystickPosition* position) {
    SDL_Joystick* device = Joystick(joystick);
    if (!device) return false;
    SDL_JoystickUpdate();
    int axes = SDL_JoystickNumAxes(device);
    // SDL's -32768..32767 becomes 0..65535; an axis the device lacks reads 32767, about the
    // middle.
    for (int a = 0; a < kJoystickAxes; ++a)
        position->axes[a] = a < axes ? uint32_t(int32_t(SDL_JoystickGetAxis(device, a)) + 32768) : 32767;
    position->buttons = 0;
    int buttons = SDL_JoystickNumButtons(device);
    for (int b = 0; b < buttons && b < 32; ++b)
        if (SDL_JoystickGetButton(device, b)) position->buttons |= 1u << b;
    position->pov = SDL_JoystickNumHats(device) > 0 ? HatAngle(SDL_JoystickGetHat(device, 0)) : kPovCentred;
    return true;
}

void RescanJoysticks() {
    for (SDL_Joystick*& device : g_joysticks) {
        if (device && !SDL_JoystickGetAttached(device)) {
            SDL_JoystickClose(device);
            device = nullptr;
        }
    }
    Open();
}

void CloseJoysticks() {
    // Handles are closed while the subsystem that owns them is still running.
    for (SDL_Joystick*& device : g_joysticks) {
        if (device) SDL_JoystickClose(device);
        device = nullptr;
    }
    if (g_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    g_started = false;
}

}  // namespace HostMedia
