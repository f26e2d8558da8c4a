// Game pads on SDL's game controllers.
#include <SDL2/SDL.h>

#include <algorithm>

#include "Host/Gamepad/HostGamepad.h"

namespace HostGamepad {
namespace {

bool g_loaded = false;
// Owned handles; null marks a free slot.
SDL_GameController* g_pads[kSlots] = {};

// Long enough to bridge one frame at the slowest usual room speeds; renewed every poll.
constexpr uint32_t kRumbleMilliseconds = 100;

// Clearing the entry frees the slot for Rescan and keeps the handle from being closed twice.
void Close(int slot) {
    if (g_pads[slot]) SDL_GameControllerClose(g_pads[slot]);
    g_pads[slot] = nullptr;
}

// The gate for every slot number from a caller: it checks the range and, as a side effect, closes
// a pad that has been unplugged, so merely asking can free the slot.
bool Live(int slot) {
    if (!g_loaded || slot < 0 || slot >= kSlots || !g_pads[slot]) return false;
    if (SDL_GameControllerGetAttached(g_pads[slot])) return true;
    Close(slot);
    return false;
}

// Compares instance ids, which stay with a pad while it is connected; device indexes shift as
// others come and go.
bool Holds(SDL_JoystickID id) {
    for (int s = 0; s < kSlots; ++s) {
        if (Live(s) && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_pads[s])) == id) return true;
    }
    return false;
}

// Scales 0 to 32767 down to 0 to 255, rounding down: 16384 gives 127. Negative readings count as
// 0.
uint8_t Trigger(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    int value = std::max<int>(0, SDL_GameControllerGetAxis(pad, axis));
    return uint8_t(value * 255 / 32767);
}

// SDL's y grows downwards, so the sign flips. -32768 would become 32768, which does not fit, hence
// the cap.
int16_t Up(int16_t sdlY) { return int16_t(std::min(32767, -int(sdlY))); }

}  // namespace

bool Load() {
    // SDL counts subsystem starts, so a repeated call must not add one that Unload's single quit
    // would leave open.
    if (g_loaded) return true;
    // Lets pads report input while the window lacks focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    g_loaded = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return g_loaded;
}

bool Loaded() { return g_loaded; }

void Unload() {
    if (!g_loaded) return;
    // Pads are closed while the subsystem that serves them is still running.
    for (int s = 0; s < kSlots; ++s) Close(s);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_loaded = false;
}

void Rescan() {
    if (!g_loaded) return;
    SDL_GameControllerUpdate();
    // Called for its side effect: slots of departed pads become free before new pads are placed.
    for (int s = 0; s < kSlots; ++s) Live(s);
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // Without the Holds test a pad already in a slot would be opened into a second one.
        if (!SDL_IsGameController(index) || Holds(SDL_JoystickGetDeviceInstanceID(index))) continue;
        int slot = 0;
        while (slot < kSlots && g_pads[slot]) ++slot;
        // With all slots taken, further pads wait for a later Rescan.
        if (slot == kSlots) return;
        // A failed open stores null, so the slot stays free for the next device.
        g_pads[slot] = SDL_GameControllerOpen(index);
    }
}

// Refreshes the readings GetState returns; placing new pads is left to Rescan.
void Update() {
    if (g_loaded) SDL_GameControllerUpdate();
}

bool GetState(int slot, State* state) {
    // On failure the caller's state is left untouched.
    if (!Live(slot)) return false;
    SDL_GameController* pad = g_pads[slot];
    static constexpr struct {
        SDL_GameControllerButton button;
        uint16_t bit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadRight},
        {SDL_CONTROLLER_BUTTON_START, Start},
        {SDL_CONTROLLER_BUTTON_BACK, Back},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, RightStick},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, RightShoulder},
        {SDL_CONTROLLER_BUTTON_A, FaceA},
        {SDL_CONTROLLER_BUTTON_B, FaceB},
        {SDL_CONTROLLER_BUTTON_X, FaceX},
        {SDL_CONTROLLER_BUTTON_Y, FaceY},
    };
    state->buttons = 0;
    for (const auto& b : kButtons) {
        if (SDL_GameControllerGetButton(pad, b.button)) state->buttons |= b.bit;
    }
    state->leftTrigger = Trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    state->rightTrigger = Trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // Raises -32768 to -32767 so both directions have the same reach.
    state->leftX = std::max<int16_t>(-32767, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    state->leftY = Up(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    state->rightX = std::max<int16_t>(-32767, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
    state->rightY = Up(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    return true;
}

bool GetSubtype(int slot, int* subtype) {
    if (!Live(slot)) return false;
    *subtype = kSubtypeGamepad;
    return true;
}

void SetVibration(int slot, uint16_t left, uint16_t right) {
    // SDL ends the rumble itself when the time runs out, so the motors stop if calls cease; a new
    // call replaces the running one, and zeros stop it at once.
    if (Live(slot)) SDL_GameControllerRumble(g_pads[slot], left, right, kRumbleMilliseconds);
}

}  // namespace HostGamepad
