/*
 * Finds events and runs them with the current event globals set for the duration. PerformEventAs,
 * PerformInstanceEvent and PerformEventAll check for a pending room change and then go through
 * PerformEvent, which does the lookup, the depth count and the saving of the globals. Time-line
 * moments set the same globals but bypass the depth count. Library code runs separately, on a
 * temporary instance.
 */
#include "Files/Object/Event_Perform.h"

#include <cstdio>

#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Error.h"
#include "Files/Object/Event_Class.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Script/Script_Main.h"
#include "Files/Timeline/TimeLine_Main.h"
#include "Platform/MemoryManager.h"

int32_t Event_Depth;
char** Library_InitCode;
int32_t Library_InitCodeCount;

// The object found to hold the event is passed back through holder; when objectIndex names no
// object, holder stays untouched.
CEvent* Event_Find(int32_t objectIndex, int type, int subtype, CObject** holder) {
    CObject* object = Object_FindByIndex(objectIndex);
    return object ? object->FindEvent(type, subtype, holder) : nullptr;
}

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int type, int subtype) {
    CObject* holder = nullptr;
    CEvent* event = Event_Find(objectIndex, type, subtype, &holder);
    if (!event) return;
    // The count is raised before the test, so 32 nested events run and the 33rd is reported. That
    // path must lower the count again, or later events would start too deep.
    if (++Event_Depth > kMaxEventDepth) {
        Code_ReportError("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting",
                         true);
        --Event_Depth;
        return;
    }
    // Kept in locals because the event's code may trigger further events, which overwrite the
    // globals before control returns here.
    int32_t savedNumber = Event_Number, savedObject = Event_Object, savedType = Event_Type;
    // This is the object that defines the event, which for an inherited event is a parent and not
    // objectIndex.
    Event_Object = holder->index;
    Event_Type = type;
    Event_Number = subtype;
    event->Run(self, other);
    --Event_Depth;
    Event_Type = savedType;
    Event_Object = savedObject;
    Event_Number = savedNumber;
}

namespace {

// A pending room change stops every event of the old room except the create events of persistent
// instances.
bool RoomChangeStops(const CInstance* self, int type) {
    return New_Room != -1 && !(self && self->i_persistent && type == EV_CREATE);
}

}  // namespace

void PerformEventAs(CInstance* self, CInstance* other, int32_t objectIndex, int type, int subtype) {
    if (RoomChangeStops(self, type)) return;
    PerformEvent(self, other, objectIndex, type, subtype);
}

void PerformInstanceEvent(CInstance* self, CInstance* other, int type, int subtype) {
    // The null test must come first, since the object index is read from self below.
    if (!self || RoomChangeStops(self, type)) return;
    PerformEvent(self, other, self->i_objindex, type, subtype);
}

void PerformEventAll(int type, int subtype) {
    if (New_Room != -1 || !Run_Room) return;
    for (CInstance* instance = Run_Room->active.head; instance;) {
        // The link is read before the event runs, so the walk does not depend on what the event
        // does to this instance's own links.
        CInstance* next = instance->i_next;
        // The room change is tested again for each instance because an earlier event in this same
        // pass may have requested one.
        if (!instance->i_marked && !instance->i_deactivated && !RoomChangeStops(instance, type))
            PerformEvent(instance, instance, instance->i_objindex, type, subtype);
        instance = next;
    }
}

void PerformTimelineEvent(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment) {
    if (New_Room != -1) return;
    CTimeLine* line = TimeLine_Get(timeLine);
    // An action is either a script or a CEvent pointer held as a number; zero stands for nothing
    // to run.
    TimeLineAction action = line ? line->GetEvent(moment) : 0;
    if (!action) return;
    int32_t savedObject = Event_Object, savedType = Event_Type, savedNumber = Event_Number;
    Event_Object = timeLine;
    Event_Type = EV_TIMELINE;
    Event_Number = line->GetTime(moment);
    if (TimeLineAction_IsScript(action)) {
        ScriptValue result{};
        Script_Execute(TimeLineAction_Script(action), self, other, 0, &result, nullptr);
        ScriptValue_Free(result);
        if (Code_ErrorFlag) {  // a failed script run is reported as an event's would be
            Code_ReportError(Code_ErrorText, false);
            // Cleared once reported, so that a later run is not taken for this failure.
            Code_ErrorFlag = false;
        }
    } else {
        reinterpret_cast<CEvent*>(action)->Run(self, other);
    }
    Event_Object = savedObject;
    Event_Type = savedType;
    Event_Number = savedNumber;
}

bool Library_RunInitCode() {
    if (!Library_InitCode) return false;
    for (int32_t i = 0; i < Library_InitCodeCount; ++i) {
        const char* text = Library_InitCode[i];
        // Skipped entries still use up their number, so "Library.3" is the text at index 3
        // whatever comes before it.
        if (!text || !*text) continue;
        auto* code = new CCode(text, false);
        char name[32];
        std::snprintf(name, sizeof name, "Library.%d", i);
        // A text that fails to compile is logged and the loop goes on, so the function returns
        // true even then.
        if (!code->Compile(name)) {
            char message[1024];
            std::snprintf(message, sizeof message, "COMPILATION ERROR in library initialization code\n%s",
                          Code_ErrorText ? Code_ErrorText : "");
            Code_LogError(message, false);
        } else {
            // The code needs a self to run on; this instance has id 0, joins no object list and is
            // deleted after the run.
            auto* instance = new CInstance(0, 0, 0, 0, false);
            ScriptValue result{};
            Code_ExecuteAndReport(instance, instance, code, &result);
            ScriptValue_Free(result);
            delete instance;
        }
        delete code;
    }
    return true;
}

void Library_FreeInitCode() {
    for (int32_t i = 0; i < Library_InitCodeCount; ++i) {
        MemoryManager::Free(Library_InitCode[i]);
        // A null entry makes Library_RunInitCode pass over the slot instead of reading freed text.
        Library_InitCode[i] = nullptr;
    }
}
