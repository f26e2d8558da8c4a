// The misc group: events, external calls, the window built-ins, debug output, variables by
// name, the clipboard and dates, registered in that order; and the Windows 8 store stubs.
#include <cstdint>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Date.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Win32/Function_WindowsM.h"
#include "Platform/MemoryManager.h"
#include "Zorvex.h"

namespace {

using Args = ScriptValue*;

// Registers a mixed group of built-ins, implements the debug-output ones, and gives the Windows 8
// names a common stub. InitMiscFunctions mixes direct registrations with calls to other groups'
// registration functions, so its statement order is the registration order. The debug handlers act
// on shared globals: ProgramConsole for messages and one bit of Switches.debugOverlayFlags for the
// overlay. InitWin8Functions is a separate entry point.
constexpr int kOverlayShown = 2;

void F_ShowDebugMessage(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (args[0].Kind() == VALUE_STRING) {
        // The text is passed as an argument to a fixed format, so percent signs in it print as
        // they are. A null string prints as an empty line, since %s must not receive null.
        ProgramConsole->Output("%s\n", args[0].str ? args[0].str : "");
        return;
    }
    char* text = ScriptValue_ToText(args[0]);
    ProgramConsole->Output("%s\n", text);
    // The converted text belongs to this handler and goes back to MemoryManager after printing.
    // The string branch above returns early because its text still belongs to the argument.
    MemoryManager::Free(text);
}

void F_ShowDebugOverlay(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc != 1 || args[0].Kind() != VALUE_REAL) return;
    // Values above 0.5 count as true. Either way only the one bit changes and the other overlay
    // flags are kept.
    if (args[0].real > 0.5)
        Switches.debugOverlayFlags |= kOverlayShown;
    else
        Switches.debugOverlayFlags &= ~kOverlayShown;
}

// Prints a notice and touches neither the arguments nor the result, so one handler fits every
// argument count.
void F_Win8Unsupported(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    DebugConsole->Output("Windows8 functionality not supported\n");
}

}  // namespace

void InitMiscFunctions() {
    RegisterEventFunctions();
    // With steamSandbox set, the external-call built-ins are not registered by this function.
    if (!Switches.steamSandbox) RegisterExternalFunctions();
    Function_Register("window_handle", F_WindowHandle, 0);
    Function_Register("window_device", F_WindowDevice, 0);
    Function_Register("show_debug_message", F_ShowDebugMessage, 1);
    Function_Register("show_debug_overlay", F_ShowDebugOverlay, 1);
    Function_Register("set_program_priority", F_SetProgramPriority, 1);
    Function_Register("set_application_title", F_SetApplicationTitle, 1);
    RegisterVariableFunctions();
    Function_Register("clipboard_has_text", F_ClipboardHasText, 0);
    Function_Register("clipboard_set_text", F_ClipboardSetText, 1);
    Function_Register("clipboard_get_text", F_ClipboardGetText, 0);
    RegisterDateFunctions();
}

void InitWin8Functions() {
    // Each name keeps its own argument count for registration, although the stub ignores the
    // arguments.
    static const struct {
        const char* name;
        int32_t argCount;
    } kStubs[] = {
        {"win8_livetile_tile_notification", 4},
        {"win8_livetile_tile_clear", 0},
        {"win8_livetile_badge_notification", 1},
        {"win8_livetile_badge_clear", 0},
        {"win8_livetile_queue_enable", 1},
        {"win8_appbar_enable", 1},
        {"win8_appbar_add_element", 6},
        {"win8_appbar_remove_element", 1},
        {"win8_share_image", 3},
        {"win8_share_screenshot", 2},
        {"win8_share_file", 3},
        {"win8_share_url", 3},
        {"win8_share_text", 3},
        {"win8_settingscharm_add_entry", 2},
        {"win8_settingscharm_add_html_entry", 3},
        {"win8_settingscharm_add_xaml_entry", 4},
        {"win8_settingscharm_set_xaml_property", 4},
        {"win8_settingscharm_get_xaml_property", 3},
        {"win8_settingscharm_remove_entry", 1},
        {"win8_search_enable", 1},
        {"win8_search_disable", 0},
        {"win8_search_add_suggestions", 1},
        {"win8_device_touchscreen_available", 0},
        {"win8_secondarytile_pin", 8},
        {"win8_secondarytile_delete", 1},
        {"win8_secondarytile_badge_notification", 2},
        {"win8_livetile_notification_begin", 1},
        {"win8_livetile_notification_secondary_begin", 2},
        {"win8_livetile_notification_expiry", 1},
        {"win8_livetile_notification_tag", 1},
        {"win8_livetile_notification_text_add", 1},
        {"win8_livetile_notification_image_add", 1},
        {"win8_livetile_notification_end", 0},
    };
    for (const auto& stub : kStubs) Function_Register(stub.name, F_Win8Unsupported, stub.argCount);
}
