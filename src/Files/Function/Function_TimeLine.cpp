// The time line built-ins: queries, new and deleted time lines, and moments added as scripts,
// replaced and cleared.
#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Value.h"
#include "Files/Timeline/TimeLine_Main.h"

namespace {

using Args = ScriptValue*;

// Rounds the index and looks it up. The callers test for null and then either do nothing or answer
// 0.
CTimeLine* TimeLineArg(const ScriptValue& value) { return TimeLine_Get(Value_Rounded(value)); }

void F_TimeLineExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, TimeLineArg(a[0]) ? 1.0 : 0.0);
}

void F_TimeLineGetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Releases what r held before the new text is written over it.
    ScriptValue_Free(r);
    ScriptValue_SetString(r, String_Duplicate(TimeLine_GetName(Value_Rounded(a[0]))));
}

void F_TimeLineAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(r, TimeLine_Add()); }

void F_TimeLineDelete(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Value_Rounded(a[0]);
    // Checked first so that an unknown index is reported without stopping the game and answered
    // with 0.
    if (!TimeLine_Exists(index)) {
        Code_ReportError("Trying to delete non-existing timeline.", false);
        ScriptValue_SetReal(r, 0);
        return;
    }
    ScriptValue_SetReal(r, TimeLine_Delete(index) ? 1 : 0);
}

void F_TimeLineMomentClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    if (CTimeLine* line = TimeLineArg(a[0])) line->ClearMoment(Value_Rounded(a[1]));
}

void F_TimeLineClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    if (CTimeLine* line = TimeLineArg(a[0])) line->Clear();
}

// Takes its three arguments but adds nothing; it only writes a note to the debug console.
void F_TimeLineMomentAdd(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    DebugConsole->Output("timeline_moment_add :: deprecated function\n");
}

void F_TimeLineMomentAddScript(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CTimeLine* line = TimeLineArg(a[0]);
    if (!line) return;
    int32_t time = Value_Rounded(a[1]), script = Value_Rounded(a[2]);
    // Keeps one moment per time: a negative find means there is none yet, so one is added. A
    // second call for time 30 with another script replaces the first script instead of adding a
    // second moment.
    if (line->FindMoment(time) < 0) line->AddMomentScript(time, script);
    else line->SetMomentScript(time, script);
}

void F_TimeLineSize(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    const CTimeLine* line = TimeLineArg(a[0]);
    // An unknown time line and one without moments both give 0.
    ScriptValue_SetReal(r, line ? line->GetCount() : 0);
}

void F_TimeLineMaxMoment(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    const CTimeLine* line = TimeLineArg(a[0]);
    // The last moment is the latest only while the time line holds them in ascending time. The
    // count is tested first so that index -1 is not asked for.
    ScriptValue_SetReal(r, line && line->GetCount() ? line->GetTime(line->GetCount() - 1) : 0);
}

}  // namespace

// The number is the argument count of each built-in. timeline_name and timeline_get_name share one
// function, so a change to it shows under both names.
void InitTimeLineFunctions() {
    Function_Register("timeline_name", F_TimeLineGetName, 1);
    Function_Register("timeline_exists", F_TimeLineExists, 1);
    Function_Register("timeline_get_name", F_TimeLineGetName, 1);
    Function_Register("timeline_add", F_TimeLineAdd, 0);
    Function_Register("timeline_delete", F_TimeLineDelete, 1);
    Function_Register("timeline_moment_clear", F_TimeLineMomentClear, 2);
    Function_Register("timeline_clear", F_TimeLineClear, 1);
    Function_Register("timeline_moment_add", F_TimeLineMomentAdd, 3);
    Function_Register("timeline_moment_add_script", F_TimeLineMomentAddScript, 3);
    Function_Register("timeline_size", F_TimeLineSize, 1);
    Function_Register("timeline_max_moment", F_TimeLineMaxMoment, 1);
}
