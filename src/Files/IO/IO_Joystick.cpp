/*
 * Passes joystick reads, rescans and closing through to HostMedia, keeping two axes and the
 * buttons of each position.
 */
#include "Files/IO/IO_Joystick.h"

#include "Host/Media/HostJoystick.h"

bool Joystick_Read(int joystick, SJoystickState* state) {
    HostMedia::JoystickPosition position;
    // On failure the caller's state is left unwritten.
    if (!HostMedia::GetJoystickPosition(joystick, &position)) return false;
    state->x = position.axes[0];
    state->y = position.axes[1];
    state->buttons = position.buttons;
    return true;
}

void Joystick_Detect() { HostMedia::RescanJoysticks(); }

void Joystick_Close() { HostMedia::CloseJoysticks(); }
