// The interaction group of built-ins: keyboard and mouse queries over the step's input state,
// synthetic keys sent to the game window, waiting for input, and the registration of the group.
#include "Files/Function/Function_Interaction.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Value.h"
#include "Files/IO/IO_Input.h"
#include "Host/Window/HostMessages.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"

namespace {

using Args = ScriptValue*;

// These two codes are questions rather than keys, so KeyState takes them out before it looks up a
// single flag, and a lone key can be asked for from 2 upwards.
constexpr int kNoKey = 0, kAnyKey = 1;
// Buttons are numbered from 1, which leaves -1 and 0 free for the two group questions that
// ButtonState answers.
constexpr int kAnyButton = -1, kNoButton = 0;

// vk_nokey: no key has the state; vk_anykey: some key has it; 2 to 255: that key's flag.
double KeyState(const ScriptValue& argument, bool (*flag)(int key)) {
    int key = Value_Rounded(argument);
    if (key == kNoKey || key == kAnyKey) {
        bool any = false;
        // The scan takes in codes 0 and 1 too, although a script cannot ask for those two by
        // themselves, and it stops at the first flag that is set.
        for (int k = 0; k < kInputKeys && !any; ++k) any = flag(k);
        // One comparison answers both questions. With some key set, any is true, so code 1 gives 1
        // and code 0 gives 0; with none set, any is false and the two answers swap.
        return (key == kAnyKey) == any ? 1 : 0;
    }
    // The range test stands before the call, so flag is not asked about a code outside its table;
    // a negative or too large key simply gives 0.
    return key >= 2 && key < kInputKeys && flag(key) ? 1 : 0;
}

// The mouse counterpart of KeyState. The flag function passed in decides whether the question is
// about held, just pressed or just released buttons, and the device is handed through to it
// unchanged.
bool ButtonState(int button, int device, bool (*flag)(int button, int device)) {
    if (button == kAnyButton || button == kNoButton) {
        bool any = false;
        // Once any is true the remaining rounds no longer call flag, since the left side of the ||
        // settles the result.
        for (int b = 1; b <= kMouseButtons; ++b) any = any || flag(b, device);
        // Works as in KeyState: with only button 2 set, any is true, so -1 yields true and 0
        // yields false.
        return (button == kAnyButton) == any;
    }
    // A button outside 1 to kMouseButtons yields false without reaching flag.
    return button >= 1 && button <= kMouseButtons && flag(button, device);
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
// Asks the host for the key's state instead of the step's flags. Codes 0 and 1 have no group
// meaning here, and the number is cut rather than rounded, so 65.9 asks about key 65.
void F_KeyboardCheckDirect(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    auto key = int32_t(Value_Number(args[0]));
    ScriptValue_SetReal(result, key >= 0 && key < kInputKeys && HostWindow::GetAsyncKeyState(uint32_t(key)) ? 1 : 0);
}
void F_KeyboardSetMap(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    IO_SetKeyMap(Value_Rounded(args[0]), Value_Rounded(args[1]));
}
void F_KeyboardGetMap(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, IO_GetKeyMap(Value_Rounded(args[0])));
}
void F_KeyboardUnsetMap(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { IO_ResetKeyMap(); }
void F_KeyboardClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Messages still queued are handled first; cleared the other way round, a key press waiting in
    // the queue could set the key again straight after the clear.
    PumpMessages();
    IO_ClearKey(Value_Rounded(args[0]));
}
void F_KeyboardGetNumlock(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetReal(result, HostWindow::NumLockOn() ? 1 : 0);
}

// The key reaches the game like a real one: through the window's messages, in the next step.
void SendKey(uint32_t message, int key) {
    // The key is cut to its low byte, so 321 is posted as 65. Posting only queues the message: the
    // input flags have not changed yet when the built-in returns.
    HostWindow::PostMessage(MainWindow_Handle(), message, uintptr_t(key & 0xFF), 0);
}
void F_KeyboardSetNumlock(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    bool wanted = Value_Number(args[0]) >= 0.5;
    // Num Lock is a toggle, so a press sent while it is already in the wanted state would ask for
    // the opposite one.
    if (wanted == HostWindow::NumLockOn()) return;
    SendKey(HostWindow::WM_KEYDOWN, HostWindow::VK_NUMLOCK);
    SendKey(HostWindow::WM_KEYUP, HostWindow::VK_NUMLOCK);
}
// Posts the key-down half alone. A script that wants a complete keystroke has to call
// keyboard_key_release as well.
void F_KeyboardKeyPress(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    SendKey(HostWindow::WM_KEYDOWN, Value_Rounded(args[0]));
}
void F_KeyboardKeyRelease(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    SendKey(HostWindow::WM_KEYUP, Value_Rounded(args[0]));
}

// Pumps the window's messages every 50 ms until the input arrives (or the game is closed);
// the step state stays as it was, so the next step still sees the press.
void WaitFor(bool (*arrived)()) {
    for (;;) {
        // Pumping comes before the test, so input that is already queued ends the wait without a
        // single sleep. Without the pump nothing new could arrive, because this loop holds up the
        // script and the step.
        PumpMessages();
        // The RunFlag test is the second way out: if the game is closed during the wait, the input
        // may never come and the loop would go on for good.
        if (arrived() || RunFlag != 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
void F_KeyboardWait(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    // The wait ends on a non-zero last key, so the old one is zeroed first; otherwise a key from
    // before the call would end it at once.
    IO_SetLastKey(0);
    WaitFor([] { return IO_RawLastKey() != 0; });
}
void F_MouseWait(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    // Nothing is reset beforehand, unlike in F_KeyboardWait, so a press that is already recorded
    // ends the wait at its first test.
    WaitFor(IO_RawAnyButtonPressed);
}

// The mouse built-ins go through the exported Input functions with device 0, so scripts and other
// C++ callers get the same handling of -1 and 0.
void F_MouseCheckButton(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheck(Value_Rounded(args[0]), 0) ? 1 : 0);
}
void F_MouseCheckButtonPressed(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheckPressed(Value_Rounded(args[0]), 0) ? 1 : 0);
}
void F_MouseCheckButtonReleased(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheckReleased(Value_Rounded(args[0]), 0) ? 1 : 0);
}
void F_MouseWheelUp(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetReal(result, IO_WheelUp(0) ? 1 : 0);
}
void F_MouseWheelDown(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetReal(result, IO_WheelDown(0) ? 1 : 0);
}
void F_MouseClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // As in F_KeyboardClear, queued messages go first so that they cannot bring back what is
    // cleared next.
    PumpMessages();
    // The number is cut here, so -1.9 still means every button, while a single button below is
    // rounded. 0 is passed on as it is and does not have the "none" meaning it has in the queries.
    if (int32_t(Value_Number(args[0])) == kAnyButton) {
        for (int b = 1; b <= kMouseButtons; ++b) IO_ClearButton(b, 0);
    } else {
        IO_ClearButton(Value_Rounded(args[0]), 0);
    }
}

bool g_doubleClick;
void F_DeviceMouseDbclickEnable(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc == 1 && args[0].Kind() == VALUE_REAL) g_doubleClick = args[0].real > 0.5;
}

// Drains the queue before clearing, so input that arrived before the call is dropped together with
// the recorded state.
void F_IoClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    PumpMessages();
    IO_Clear();
}
// Handles waiting messages and clears nothing, which lets a script that loops within one step
// receive fresh input.
void F_IoHandle(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { PumpMessages(); }

}  // namespace

bool Input_MouseCheck(int button, int device) { return ButtonState(button, device, IO_ButtonDown); }
bool Input_MouseCheckPressed(int button, int device) { return ButtonState(button, device, IO_ButtonPressed); }
bool Input_MouseCheckReleased(int button, int device) { return ButtonState(button, device, IO_ButtonReleased); }

// Each entry gives the script name, the function and its argument count. Most bodies index args
// without looking at argc, so the count must cover the highest index they read.
void InitInteractionFunctions() {
    Function_Register("keyboard_check", F_KeyboardCheck, 1);
    Function_Register("keyboard_check_pressed", F_KeyboardCheckPressed, 1);
    Function_Register("keyboard_check_released", F_KeyboardCheckReleased, 1);
    Function_Register("keyboard_check_direct", F_KeyboardCheckDirect, 1);
    Function_Register("keyboard_set_map", F_KeyboardSetMap, 2);
    Function_Register("keyboard_get_map", F_KeyboardGetMap, 1);
    Function_Register("keyboard_unset_map", F_KeyboardUnsetMap, 0);
    Function_Register("keyboard_clear", F_KeyboardClear, 1);
    Function_Register("keyboard_get_numlock", F_KeyboardGetNumlock, 0);
    Function_Register("keyboard_set_numlock", F_KeyboardSetNumlock, 1);
    Function_Register("keyboard_key_press", F_KeyboardKeyPress, 1);
    Function_Register("keyboard_key_release", F_KeyboardKeyRelease, 1);
    Function_Register("keyboard_wait", F_KeyboardWait, 0);

    Function_Register("mouse_check_button", F_MouseCheckButton, 1);
    Function_Register("mouse_check_button_pressed", F_MouseCheckButtonPressed, 1);
    Function_Register("mouse_check_button_released", F_MouseCheckButtonReleased, 1);
    Function_Register("mouse_wheel_up", F_MouseWheelUp, 0);
    Function_Register("mouse_wheel_down", F_MouseWheelDown, 0);
    Function_Register("mouse_clear", F_MouseClear, 1);
    Function_Register("mouse_wait", F_MouseWait, 0);
    Function_Register("device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0);

    // Argument 0 is the joystick id throughout; joystick_check_button reads the button from
    // argument 1, hence its count of 2.
    Function_Register("joystick_exists", F_JoystickExists, 1);
    Function_Register("joystick_name", F_JoystickName, 1);
    Function_Register("joystick_axes", F_JoystickAxes, 1);
    Function_Register("joystick_buttons", F_JoystickButtons, 1);
    Function_Register("joystick_has_pov", F_JoystickHasPov, 1);
    Function_Register("joystick_check_button", F_JoystickCheckButton, 2);
    Function_Register("joystick_xpos", F_JoystickXpos, 1);
    Function_Register("joystick_ypos", F_JoystickYpos, 1);
    Function_Register("joystick_zpos", F_JoystickZpos, 1);
    Function_Register("joystick_rpos", F_JoystickRpos, 1);
    Function_Register("joystick_upos", F_JoystickUpos, 1);
    Function_Register("joystick_vpos", F_JoystickVpos, 1);
    Function_Register("joystick_pov", F_JoystickPov, 1);
    Function_Register("joystick_direction", F_JoystickDirection, 1);

    Function_Register("show_message", F_ShowMessage, 1);
    Function_Register("show_message_async", F_ShowMessageAsync, 1);
    Function_Register("show_question", F_ShowQuestion, 1);
    Function_Register("show_question_async", F_ShowQuestionAsync, 1);
    Function_Register("get_string", F_GetString, 2);
    Function_Register("get_integer", F_GetInteger, 2);
    Function_Register("get_string_async", F_GetStringAsync, 2);
    Function_Register("get_integer_async", F_GetIntegerAsync, 2);
    Function_Register("get_login_async", F_GetLoginAsync, 2);
    Function_Register("show_error", F_ShowError, 2);
    // These helpers register their own entries at this point, so moving a call moves its whole
    // block within the registration order.
    Interaction_RegisterUnsupported();
    Interaction_RegisterMessageStyling();

    Function_Register("get_open_filename", F_GetOpenFilename, 2);
    Function_Register("get_open_filename_ext", F_GetOpenFilenameExt, 4);
    Function_Register("get_save_filename", F_GetSaveFilename, 2);
    Function_Register("get_save_filename_ext", F_GetSaveFilenameExt, 4);

    // High scores: the table itself.
    Interaction_RegisterHighScores();

    Interaction_RegisterSplash();

    Function_Register("io_clear", F_IoClear, 0);
    Function_Register("io_handle", F_IoHandle, 0);
}
