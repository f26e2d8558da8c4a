// The interaction group of built-ins: keyboard queries over the step's key state and synthetic
// key presses and releases sent to the game window.
#include <cstdint>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Value.h"
#include "Files/IO/IO_Input.h"
#include "Host/Window/HostMessages.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "Zorvex_Services.h"

namespace {

using Args = ScriptValue*;

constexpr int kNoKey = 0, kAnyKey = 1;

// vk_nokey: no key has the state; vk_anykey: some key has it; 2 to 255: that key's flag.
double KeyState(const ScriptValue& argument, bool (*flag)(int key)) {
    int key = Value_Rounded(argument);
    if (key == kNoKey || key == kAnyKey) {
        bool any = false;
        for (int k = 0; k < kInputKeys && !any; ++k) any = flag(k);
        return (key == kAnyKey) == any ? 1 : 0;
    }
    return key >= 2 && key < kInputKeys && flag(key) ? 1 : 0;
}

void F_KeyboardCheck(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, KeyState(args[0], IO_CheckKey));
}
void F_KeyboardCheckPressed(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, KeyState(args[0], IO_CheckKeyPressed));
}
void F_KeyboardCheckReleased(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, KeyState(args[0], IO_CheckKeyReleased));
}

// The key reaches the game like a real one: through the window's messages, in the next step.
void F_KeyboardKeyPress(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    HostWindow::PostMessage(MainWindow_Handle(), HostWindow::WM_KEYDOWN, uintptr_t(Value_Rounded(args[0]) & 0xFF), 0);
}
void F_KeyboardKeyRelease(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    HostWindow::PostMessage(MainWindow_Handle(), HostWindow::WM_KEYUP, uintptr_t(Value_Rounded(args[0]) & 0xFF), 0);
}

}  // namespace

void InitInteractionFunctions() {
    Function_Register("keyboard_check", F_KeyboardCheck, 1);
    Function_Register("keyboard_check_pressed", F_KeyboardCheckPressed, 1);
    Function_Register("keyboard_check_released", F_KeyboardCheckReleased, 1);
    Function_Register("keyboard_key_press", F_KeyboardKeyPress, 1);
    Function_Register("keyboard_key_release", F_KeyboardKeyRelease, 1);
}
