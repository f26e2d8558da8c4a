/*
 * Builds the text of a script error, shows and stores it, and stops the game when it is fatal. A
 * run-time error passes through Code_RuntimeErrorV, which formats the message, to
 * Code_ReportError, which adds the event header, the current place and the call stack, and then to
 * Code_LogError, which runs the dialog and applies the consequences. The place comes from
 * VM_CurrentState and the line table of the code it runs. The flags defined first are shared by
 * these steps: Code_QuietErrors ends a run-time error at the first one, and Code_ErrorsOff
 * silences logging after a fatal error.
 */
#include "Files/Code/Code_Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Class.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Breakpoints.h"
#include "Files/Code/VM_Debug.h"
#include "Files/Code/VM_Frame.h"
#include "Files/Code/VM_World.h"
#include "Files/Debug/DebugForm.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/Option/Option.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/Variable_Global.h"
#include "Platform/MemoryManager.h"
#include "Win32/ZorvexM.h"

bool Code_ErrorFlag = false;
bool Code_QuietErrors = false;
bool Code_ErrorsOff = false;
bool Code_RunStopped = false;
char* Code_LastError = nullptr;
bool Code_ErrorOccurred = false;
bool Code_ShowErrors = true;
SErrorDialogRecord ErrorDialogRecord;

namespace {

// A console that collects its output in memory; each piece is cut at 16,383 characters.
class TErrStreamConsole : public tagIConsole {
public:
    void OutputV(const char* format, va_list args) override {
        char piece[16384];
        std::vsnprintf(piece, sizeof piece, format, args);
        text += piece;
    }
    std::string text;
};

// Stores a copy of the text in the block, reusing it when it is large enough.
void StoreText(char*& block, const char* text) {
    // A null text releases the block, while an empty one is kept as a single zero byte.
    if (!text) {
        MemoryManager::Free(block);
        block = nullptr;
        return;
    }
    // The terminator is counted, so a text of 3 characters needs 4 bytes. A block that is already
    // larger keeps its size.
    size_t length = std::strlen(text) + 1;
    if (!block || MemoryManager::GetSize(block) < length) MemoryManager::ReallocInPlace(block, length, __FILE__, __LINE__);
    std::memcpy(block, text, length);
}

std::string FormatTextF(const char* format, ...) ZX_PRINTF(1, 2);
std::string FormatTextF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    return text;
}

const std::string kHashRule(92, '#');
const std::string kDashRule(92, '-');

// The number formed by the trailing digits of a line-table name that begins with "zxl_Object"
// (0 when it ends in a non-digit); -1 for other names.
int32_t ActionFromName(const char* name) {
    if (!name || std::strncmp(name, "zxl_Object", 10) != 0) return -1;
    // For "zxl_Object_5_12" start moves back over the 2 and the 1, stops at the underscore, and
    // the result is 12.
    size_t end = std::strlen(name), start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    return start == end ? 0 : int32_t(std::strtol(name + start, nullptr, 10));
}

// Where a run stands: the line and the line-table name (a new copy or null) of a pc.
struct CodePlace {
    int32_t line = -1;
    // Owned by the caller of PlaceOf, who must release it with MemoryManager::Free.
    char* tableName = nullptr;
    const char* lineText = nullptr;
    bool hasTable = false;
};

// The name of the run's code ("" for none).
const char* RunName(const VMRunState* state) { return state->info->name ? state->info->name : ""; }

CodePlace PlaceOf(VMBuffer* lineTable, uint32_t pc, const char* source) {
    CodePlace place;
    if (!lineTable) return place;
    place.hasTable = true;
    const uint8_t* pair = VMDebug_FindEntry(lineTable, pc);
    place.line = VMDebug_GetLine(pair, source, &place.tableName);
    place.lineText = VMDebug_GetLineText(pair, source);
    return place;
}

// The call-stack text of a run inside script calls; updates the action number from the frames.
std::string CallStackText(VMRunState* state, const CodePlace& here, int32_t* action) {
    TErrStreamConsole out;
    out.Output("%s\n", kDashRule.c_str());
    out.Output("stack frame is\n%s (line %d)\n", here.tableName ? here.tableName : RunName(state),
               here.line);
    // Walks from the innermost call outwards: each frame holds the distance to its caller's frame,
    // and callDepth bounds the number of steps.
    uint8_t* frameAt = state->frame;
    for (int32_t depth = state->callDepth; depth > 0; --depth) {
        VMCallFrame frame;
        // The frame lies in the machine's stack as raw bytes, so it is copied out instead of being
        // read through a cast pointer, which could be misaligned.
        std::memcpy(&frame, frameAt, sizeof frame);
        if (!frame.codeBlock) break;
        const char* name = frame.info->name ? frame.info->name : "";
        // The 8 bytes taken off the return pc are the two words of a call instruction (opcode and
        // function index); without this the lookup could land on the statement after the call.
        if (frame.info->debugInfo) {
            // The caller stands just after its call instruction.
            CodePlace caller = PlaceOf(frame.info->debugInfo, VM_FrameReturnPc(frameAt) - 8, frame.info->vmSource);
            out.Output("called from - %s (line %d) - %s\n", caller.tableName ? caller.tableName : name, caller.line,
                       caller.lineText);
            int32_t fromName = ActionFromName(caller.tableName);
            // Later rounds overwrite earlier ones, so the outermost caller with an action name
            // decides the number in the header.
            if (fromName >= 0) *action = fromName;
            MemoryManager::Free(caller.tableName);
        } else {
            out.Output("%s\n", name);
        }
        frameAt += frame.callerFrameDistance;
    }
    return out.text;
}

// The shader whose compile error is reported next (set by the shader code).
struct ShaderContext {
    // Raised by Code_SetShaderContext and dropped by the next Code_ReportError, so a context heads
    // a single report.
    bool set = false;
    bool fragment = false;
    std::string name;
} g_shader;

// A missing list prints nothing; with evenWithout it prints its title, as an empty list does.
void DumpVariables(const char* title, CVariableList* list, bool evenWithout = false) {
    if (!list && !evenWithout) return;
    ProgramConsole->Output("%s\n", kDashRule.c_str());
    ProgramConsole->Output("%s", title);
    if (list) list->Dump(ProgramConsole);
}

}  // namespace

void Code_ReportError(const char* message, bool fatal) {
    if (!message) message = "";
    int32_t eventType, eventNumber, eventObject, eventAction;
    VM_World.currentEvent(&eventType, &eventNumber, &eventObject, &eventAction);
    // Stored action 0 is shown as action number 1. A number taken from a line-table name replaces
    // this one unchanged.
    int32_t action = eventAction + 1;

    VMRunState* state = VM_CurrentState;
    CodePlace here;
    if (state) {
        here = PlaceOf(state->info->debugInfo, state->pc, state->info->vmSource);
        int32_t fromName = ActionFromName(here.tableName);
        if (fromName >= 0) action = fromName;
    }
    std::string stack;
    // Must come before the header is formatted, since the frames can still change the action
    // number printed there.
    if (state && state->callDepth > 0) stack = CallStackText(state, here, &action);

    const char* prefix = fatal ? "FATAL " : "";
    std::string header;
    if (g_shader.set) {
        header = FormatTextF("%s%s\n\n\n%s\n",
                             g_shader.fragment ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                               : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ",
                             g_shader.name.c_str(), message);
        g_shader = ShaderContext{};
    } else if (eventType == 100000) {
        // For this event type the event number is the time step and the event object names the
        // time line.
        header = FormatTextF("%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix, action,
                             eventNumber, VM_World.timeLineName(eventObject), message);
    } else {
        header = FormatTextF("%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, action,
                             VM_World.eventDescription(eventType, eventNumber), VM_World.objectName(eventObject),
                             message);
    }

    TErrStreamConsole text;
    text.Output("%s\n", kHashRule.c_str());
    text.Output("%s\n", header.c_str());
    if (state) {
        if (here.hasTable)
            text.Output(" at %s (line %d) - %s\n", here.tableName ? here.tableName : RunName(state),
                        here.line, here.lineText);
        else
            text.Output("at %s\n", RunName(state));
    }
    text.Output("%s\n", kHashRule.c_str());
    text.text += stack;
    MemoryManager::Free(here.tableName);

    // Tested only now, so that the shader context has been used up and the table name freed even
    // when the report is dropped.
    if (Code_ErrorsOff) return;
    Code_LogError(text.text.c_str(), fatal);
    // A fatal error has set Code_ErrorsOff by now, yet the variables are still dumped because that
    // flag was tested before logging.
    if (Code_ShowErrors) {
        // A script call that wrote no local has no list: its section shows empty.
        if (state) DumpVariables("Local Variables : \n", state->locals, true);
        if (state && state->self) DumpVariables("Self Variables : \n", VM_World.instanceVariables(state->self));
        DumpVariables("Global Variables : \n", Variable_GlobalList);
    }
}

void Code_PumpMessagesDuringRun() {
    // Only a change from 1 to 0 during the pump counts; code that runs while the flag is already 0
    // is not stopped by this.
    bool running = RunFlag == 1;
    PumpMessages();
    if (running && RunFlag == 0) Code_RunStopped = true;
}

void Code_SetShaderContext(const char* shaderName, bool fragment) {
    g_shader.set = true;
    g_shader.fragment = fragment;
    g_shader.name = shaderName ? shaderName : "";
}

void Code_LogError(const char* text, bool fatal) {
    if (Code_ErrorsOff) return;
    // Decided before the dialog, so that an error raised to fatal this way is shown without the
    // Ignore choice.
    if (g_GameOptions.flags & kOptionEveryErrorFatal) fatal = true;
    GraphicsAPI_LeaveFullscreenForDialog();
    if (Code_ShowErrors && !Code_QuietErrors) {
        bool abort = Code_ShowErrorDialog(text, !fatal);
        if (abort) fatal = true;
    }
    // Keys and buttons held when the error came are let go.
    IO_Clear();
    StoreText(Code_LastError, text);
    if (!Code_QuietErrors) ProgramConsole->Output("ERROR!!! :: %s\n", text ? text : "");
    Code_ErrorOccurred = true;
    if (fatal) {
        // Set before the stop, so that errors reported from here on, while the game ends, are
        // dropped.
        Code_ErrorsOff = true;
        VM_World.stopGame();
        PostQuit();
    }
    DebugForm_Update();
}

void Code_RuntimeErrorV(const char* format, va_list args) {
    if (Code_QuietErrors) {
        Code_ErrorFlag = true;
        return;
    }
    char message[1024];
    std::vsnprintf(message, sizeof message, format, args);
    Code_ReportError(message, true);
    // Raised whatever the dialog answered, and even if Code_ErrorsOff dropped the report.
    Code_RunStopped = true;
}

void Code_RuntimeError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Code_RuntimeErrorV(format, args);
    va_end(args);
}

std::string Code_ErrorDialogText(const char* text) {
    std::string shown = "\r\n" + std::string(43, '_') + "\r\n";
    std::string line;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\r' || *c == '\n') {
            shown += line + "\r\n";
            line.clear();
            char next = c[1];
            if (next == '\r' || next == '\n') ++c;
        } else if (*c == '\t') {
            line += "       ";
        } else {
            line += *c;
        }
    }
    return shown + line;
}

// False from the debugger path means that no Abort was chosen; a fatal error stays fatal because
// Code_LogError keeps its own flag.
bool Code_ShowErrorDialog(const char* text, bool canIgnore) {
    // A connected debugger is shown the error instead, and the game waits for it.
    if (VMDebug_WaitAtError(text)) return false;
    ErrorDialogRecord.text = Code_ErrorDialogText(text);
    ErrorDialogRecord.canIgnore = canIgnore;
    return ErrorDialog_Show() == 1;
}
