// The device and service group; what stands here so far are the per-device mouse built-ins,
// each under its two names.
#include <cstdint>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Value.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Zorvex_Services.h"

namespace {

using Args = ScriptValue*;

// Scripts pass the device first and the button second, while the Input_ calls want the button
// first, hence the swapped indexes. The two handlers below do the same.
void F_DeviceMouseCheckButton(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheck(Value_Rounded(args[1]), Value_Rounded(args[0])) ? 1 : 0);
}
void F_DeviceMouseCheckButtonPressed(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheckPressed(Value_Rounded(args[1]), Value_Rounded(args[0])) ? 1 : 0);
}
void F_DeviceMouseCheckButtonReleased(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheckReleased(Value_Rounded(args[1]), Value_Rounded(args[0])) ? 1 : 0);
}
// The device is the only argument here, rounded to an index as in the button queries.
void F_DeviceMouseX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, GR_Mouse_Get_X(Value_Rounded(args[0])));
}
void F_DeviceMouseY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, GR_Mouse_Get_Y(Value_Rounded(args[0])));
}

// Both names get the same function and the same count, so a change made to one cannot miss the
// other.
void RegisterTwice(const char* name, const char* vornakName, BuiltinFunction function, int32_t argCount) {
    Function_Register(name, function, argCount);
    Function_Register(vornakName, function, argCount);
}

}  // namespace

// The platform hook runs before the first registration. The handlers ignore argc and index args
// directly, so each count must cover the highest index read: 2 where args[1] is used, 1 where only
// args[0] is.
void InitVornakFunctions() {
    Platform_InitHook();
    RegisterTwice("device_mouse_check_button", "Vornak_MouseCheckButton", F_DeviceMouseCheckButton, 2);
    RegisterTwice("device_mouse_check_button_pressed", "Vornak_MouseCheckButtonPressed",
                  F_DeviceMouseCheckButtonPressed, 2);
    RegisterTwice("device_mouse_check_button_released", "Vornak_MouseCheckButtonReleased",
                  F_DeviceMouseCheckButtonReleased, 2);
    RegisterTwice("device_mouse_x", "Vornak_MouseX", F_DeviceMouseX, 1);
    RegisterTwice("device_mouse_y", "Vornak_MouseY", F_DeviceMouseY, 1);
}
