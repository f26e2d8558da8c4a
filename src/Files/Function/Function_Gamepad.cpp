// The gamepad group of built-ins over the pad devices.
#include <cstdint>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/Function/Function_Value.h"
#include "Files/IO/IO_Gamepad.h"
#include "Host/Gamepad/HostGamepad.h"

namespace {

using Args = ScriptValue*;

// Said once per run by the first built-in that needs the pads while support is missing.
void WarnIfUnsupported() {
    // One flag shared by all callers, so the message comes once in total, not once per built-in.
    static bool warned = false;
    // The flag is set only when the message is really printed; calls made while support is loaded
    // do not use it up.
    if (HostGamepad::Loaded() || warned) return;
    warned = true;
    DebugConsole->Output("xinput1_3.dll not found. Gamepad support disabled\n");
}

// Can give null, so each caller tests the pointer and chooses its own answer for a missing pad.
CGamepad* Device(const ScriptValue& index) { return Gamepad_Get(Value_Rounded(index)); }

void SetBool(ScriptValue& result, bool value) { ScriptValue_SetReal(result, value ? 1 : 0); }

void F_IsSupported(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetBool(result, HostGamepad::Loaded());
}
void F_GetDeviceCount(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    // The fixed number of device slots, whatever is plugged in; a script finds the pads in use by
    // asking gamepad_is_connected for each.
    ScriptValue_SetReal(result, GamepadCount);
}
void F_IsConnected(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CGamepad* pad = Device(args[0]);
    SetBool(result, pad && pad->connected);
}
void F_GetDescription(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CGamepad* pad = Device(args[0]);
    // The result gets a duplicate, so neither the pad's own text nor the literal is handed to the
    // script value. A missing pad reads as empty text.
    ScriptValue_SetString(result, String_Duplicate(pad ? pad->description : ""));
}
void F_GetButtonThreshold(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CGamepad* pad = Device(args[0]);
    // Only a missing device gives 0. The connected flag is not consulted, so a threshold can be
    // read and set on an unplugged pad.
    ScriptValue_SetReal(result, pad ? pad->buttonThreshold : 0);
}
void F_SetButtonThreshold(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CGamepad* pad = Device(args[0]);
    if (!pad) return;
    double t = Value_Number(args[1]);
    // Both ends are allowed, and the test is made on the double before it is narrowed. A value
    // such as 1.2 leaves the old threshold in place and prints the message; so does NaN, which
    // fails both comparisons.
    if (t >= 0 && t <= 1)
        pad->buttonThreshold = float(t);
    else
        DebugConsole->Output("Button threshold is outside the accepted range\n");
}
void F_GetAxisDeadzone(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CGamepad* pad = Device(args[0]);
    ScriptValue_SetReal(result, pad ? pad->axisDeadZone : 0);
}
void F_SetAxisDeadzone(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CGamepad* pad = Device(args[0]);
    if (!pad) return;
    double d = Value_Number(args[1]);
    // Same rule as the button threshold: 0 to 1 inclusive, otherwise the previous dead zone stays.
    if (d >= 0 && d <= 1)
        pad->axisDeadZone = float(d);
    else
        DebugConsole->Output("Axis dead zone is outside the accepted range\n");
}
void F_ButtonCount(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CGamepad* pad = Device(args[0]);
    // Counts are given only for a connected pad, unlike the threshold and dead zone, so an
    // unplugged one reports 0 buttons.
    ScriptValue_SetReal(result, pad && pad->connected ? pad->buttonCount : 0);
}
void F_AxisCount(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CGamepad* pad = Device(args[0]);
    ScriptValue_SetReal(result, pad && pad->connected ? pad->axisCount : 0);
}

// The pad and the code of a (device, code) built-in, after the missing-support warning.
CGamepad* PadForCode(Args args, int* code) {
    // Warns before the device is looked up, so the message appears even when the index is bad. The
    // code is written whether or not a pad is found, which is why callers can leave their variable
    // uninitialised.
    WarnIfUnsupported();
    *code = Value_Rounded(args[1]);
    return Device(args[0]);
}
void F_ButtonCheck(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int code;
    CGamepad* pad = PadForCode(args, &code);
    // The null test must come first; a missing pad then answers false for any code.
    SetBool(result, pad && pad->ButtonDown(code));
}
void F_ButtonCheckPressed(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int code;
    CGamepad* pad = PadForCode(args, &code);
    SetBool(result, pad && pad->ButtonPressed(code));
}
void F_ButtonCheckReleased(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int code;
    CGamepad* pad = PadForCode(args, &code);
    SetBool(result, pad && pad->ButtonReleased(code));
}
void F_ButtonValue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int code;
    CGamepad* pad = PadForCode(args, &code);
    // A missing pad reads as 0, the same as a control at rest.
    ScriptValue_SetReal(result, pad ? pad->ButtonValue(code) : 0);
}
void F_AxisValue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int code;
    CGamepad* pad = PadForCode(args, &code);
    ScriptValue_SetReal(result, pad ? pad->AxisValue(code) : 0);
}
void F_SetVibration(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    WarnIfUnsupported();
    // Both strengths are narrowed to float and passed on without a range test, unlike the
    // threshold setters.
    if (CGamepad* pad = Device(args[0])) pad->SetVibration(float(Value_Number(args[1])), float(Value_Number(args[2])));
}
// The platform has no pad light; the colour only reaches the debug console.
void F_SetColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    WarnIfUnsupported();
    if (!Device(args[0])) return;
    uint32_t bgr = uint32_t(Value_Rounded(args[1]));
    // Script colours hold red in the low byte, so red and blue change places while green stays
    // put. The masks drop anything above 24 bits and the top byte is set to 1: 0x0080FF (red 255,
    // green 128) prints as 0x1ff8000.
    uint32_t rgb = 0x01000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
    DebugConsole->Output("setting pad color to 0x%x\n", rgb);
}

}  // namespace

// Does more than register names: its last step sets up the devices that the handlers reach through
// Gamepad_Get. Both spellings of the colour setter lead to one handler.
void InitGamepadFunctions() {
    Function_Register("gamepad_is_supported", F_IsSupported, 0);
    Function_Register("gamepad_get_device_count", F_GetDeviceCount, 0);
    Function_Register("gamepad_is_connected", F_IsConnected, 1);
    Function_Register("gamepad_get_description", F_GetDescription, 1);
    Function_Register("gamepad_get_button_threshold", F_GetButtonThreshold, 1);
    Function_Register("gamepad_set_button_threshold", F_SetButtonThreshold, 2);
    Function_Register("gamepad_get_axis_deadzone", F_GetAxisDeadzone, 1);
    Function_Register("gamepad_set_axis_deadzone", F_SetAxisDeadzone, 2);
    Function_Register("gamepad_button_count", F_ButtonCount, 1);
    Function_Register("gamepad_button_check", F_ButtonCheck, 2);
    Function_Register("gamepad_button_check_pressed", F_ButtonCheckPressed, 2);
    Function_Register("gamepad_button_check_released", F_ButtonCheckReleased, 2);
    Function_Register("gamepad_button_value", F_ButtonValue, 2);
    Function_Register("gamepad_axis_count", F_AxisCount, 1);
    Function_Register("gamepad_axis_value", F_AxisValue, 2);
    Function_Register("gamepad_set_vibration", F_SetVibration, 3);
    Function_Register("gamepad_set_color", F_SetColour, 2);
    Function_Register("gamepad_set_colour", F_SetColour, 2);
    Gamepad_InitDevices();
}
