#pragma once
// Joysticks 1 and 2 (indices 0 and 1) for the joystick events and built-ins.
#include <cstdint>

// One joystick's position (0 to 65,535 on both axes) and held buttons (bit b - 1 for button b);
// false when the joystick cannot be read.
struct SJoystickState {
    uint32_t x, y, buttons;
};
bool Joystick_Read(int joystick, SJoystickState* state);
// A device came or went: the joysticks are looked for again.
void Joystick_Detect();
// Releases the joysticks (game-side shutdown of the input).
void Joystick_Close();
