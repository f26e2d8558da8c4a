#pragma once
// The gamepad_* built-ins.
// Registers the gamepad group, in its fixed order.
void InitGamepadFunctions();
