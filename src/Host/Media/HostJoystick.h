#pragma once
// The two joysticks of the media layer: the first two joysticks the system knows, read by their
// capabilities and positions.
#include <cstdint>
#include <string>

namespace HostMedia {

constexpr int kJoystickAxes = 6;          // x, y, z, r, u, v
constexpr uint32_t kPovCentred = 0xFFFF;  // the hat's position when it is not pushed

struct JoystickCaps {
    std::string name;  // at most 32 bytes
    int axes;
    int buttons;
    bool hasPov;
};

struct JoystickPosition {
    uint32_t axes[kJoystickAxes];  // 0 to 65,535, centred at 32,767
    uint32_t buttons;              // bit b - 1 for button b
    uint32_t pov;                  // hundredths of a degree clockwise from up, or kPovCentred
};

// joystick 0 or 1; false when there is no such joystick.
bool GetJoystickCaps(int joystick, JoystickCaps* caps);
bool GetJoystickPosition(int joystick, JoystickPosition* position);
// Looks for joysticks again (a device came or went).
void RescanJoysticks();
// Closes the joysticks and the joystick system.
void CloseJoysticks();

}  // namespace HostMedia
