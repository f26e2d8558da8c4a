#include "Files/Function/Win32/Function_WindowsM.h"

#include <string>

#include "Files/Base/Common.h"
#include "Files/Function/Function_Value.h"
#include "Host/Graphics/HostGraphics.h"
#include "Host/System/HostSystem.h"
#include "Host/Window/HostWindow.h"
#include "Platform/MemoryManager.h"
#include "Win32/MainWindow.h"

namespace {

using Args = ScriptValue*;

void SetPointer(ScriptValue& result, void* pointer) {
    result.kind = VALUE_PTR;
    result.ptr = pointer;
}

}  // namespace

int ProgramPriority_Nice(int priority) {
    switch (priority) {
        case -3: return 19;
        case -2: return 10;
        case -1: return 5;
        case 1: return -5;
        case 2: return -10;
        case 3: return -20;
        default: return 0;
    }
}

void F_WindowHandle(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetPointer(result, HostWindow::NativeWindow(MainWindow_Handle()));
}

void F_WindowDevice(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetPointer(result, HostGraphics::NativeDevice());
}

// A priority the system refuses (raising it needs privileges) leaves it as it was.
void F_SetProgramPriority(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    HostSystem::SetNice(ProgramPriority_Nice(Value_Rounded(args[0])));
}

// The window's title bar only: the prompts keep the caption the game set.
void F_SetApplicationTitle(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (args[0].Kind() != VALUE_STRING) return;
    HostWindow::SetWindowText(MainWindow_Handle(), args[0].str ? args[0].str : "");
}

void F_ClipboardHasText(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetReal(result, HostWindow::HasClipboardText() ? 1 : 0);
}

void F_ClipboardGetText(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetString(result, String_Duplicate(HostWindow::GetClipboardText().c_str()));
}

// Any value goes on the clipboard as its text; a string without text as the empty text.
void F_ClipboardSetText(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    std::string text;
    if (args[0].Kind() == VALUE_STRING) {
        text = args[0].str ? args[0].str : "";
    } else {
        char* converted = ScriptValue_ToText(args[0]);
        text = converted;
        MemoryManager::Free(converted);
    }
    HostWindow::SetClipboardText(text);
    ScriptValue_SetReal(result, 0);
}
