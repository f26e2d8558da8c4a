/*
 * Loads, compiles and runs the code that an event owns. LoadFromChunk comes first and makes the
 * code object, either from a compiled entry index or from source text. In source games Compile
 * then names the code after the current event globals, so the caller sets those beforehand. Run
 * executes the result and releases the value it returns.
 */
#include "Files/Object/Event_Class.h"

#include <cstdio>

#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Error.h"
#include "Files/Object/Event_Names.h"
#include "Files/Object/Object_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameFile.h"

uint8_t Argument_Relative;

CEvent::~CEvent() { delete code; }

bool CEvent::LoadFromChunk(GameImage& image, uint32_t actionList) {
    uint32_t count, record = 0;
    if (!image.Word(actionList, &count, "an event's action list lies outside the file")) return false;
    if (count && !image.Word(actionList + 4, &record, "an event's action list runs past the file")) return false;
    // An empty list or a zero record offset counts as success and leaves code and text as they
    // were.
    if (record == 0) return true;
    if (g_GameFile.hasCode) {
        uint32_t entry;
        if (!image.Word(record + 32, &entry, "an action record lies outside the file")) return false;
        delete code;
        text = "";
        code = new CCode(int32_t(entry), false);
        return true;
    }
    uint32_t offset;
    if (!image.Word(record + 60, &offset, "an action record lies outside the file")) return false;
    const char* source = image.Text(offset, "an event's source text lies outside the file");
    if (offset && !source) return false;
    // The old code goes only after every read has succeeded, so a damaged record leaves the event
    // unchanged.
    delete code;
    text = source;
    code = new CCode(source, false);
    return true;
}

bool CEvent::Compile() {
    if (g_GameFile.hasCode) return true;
    char name[256];
    std::snprintf(name, sizeof name, "Object.%s.%s.%d", Object_GetName(Event_Object),
                  Event_ShortName(Event_Type, Event_Number), Event_Action);
    if (code->Compile(name)) return true;
    char message[1024];
    std::snprintf(message, sizeof message, "COMPILATION ERROR in code action\n%s", Code_ErrorText ? Code_ErrorText : "");
    Code_ReportError(message, true);
    return false;
}

bool CEvent::Run(CInstance* self, CInstance* other) {
    // The flag is global, so it is saved here and put back after the run; nested events each
    // restore their caller's value.
    uint8_t relative = Argument_Relative;
    Argument_Relative = 0;
    ScriptValue result{};
    bool ok = Code_ExecuteAndReport(self, other, code, &result);
    ScriptValue_Free(result);
    Argument_Relative = relative;
    return ok;
}
