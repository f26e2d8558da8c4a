// Running events of instances from game code: the instance that runs the built-in is self, the
// other instance is passed on unchanged.
#include <cstdint>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM_World.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Value.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Object_Main.h"

namespace {

using Args = ScriptValue*;

// User event n is event number 10 + n of the other events (type 7).
constexpr int32_t kEventOther = 7;
constexpr int32_t kUserEventBase = 10;

void F_EventPerform(ScriptValue&, CInstance* self, CInstance* other, int32_t, Args args) {
    PerformInstanceEvent(self, other, Value_Rounded(args[0]), Value_Rounded(args[1]));
}

void F_EventUser(ScriptValue&, CInstance* self, CInstance* other, int32_t, Args args) {
    PerformInstanceEvent(self, other, kEventOther, Value_Rounded(args[0]) + kUserEventBase);
}

void F_EventPerformObject(ScriptValue&, CInstance* self, CInstance* other, int32_t, Args args) {
    PerformEventAs(self, other, Value_Rounded(args[0]), Value_Rounded(args[1]), Value_Rounded(args[2]));
}

// The parent object's version of the running event, for the same self and other.
void F_EventInherited(ScriptValue&, CInstance* self, CInstance* other, int32_t, Args) {
    Event_PerformInherited(self, other);
}

}  // namespace

void Event_PerformInherited(CInstance* self, CInstance* other) {
    int32_t type, number, object, action;
    VM_World.currentEvent(&type, &number, &object, &action);
    if (!Object_Exists(object)) return;
    int32_t parent = Object_GetParentIndex(object);
    if (Object_Exists(parent)) PerformEventAs(self, other, parent, type, number);
}

void RegisterEventFunctions() {
    Function_Register("event_inherited", F_EventInherited, 0);
    Function_Register("event_perform", F_EventPerform, 2);
    Function_Register("event_user", F_EventUser, 1);
    Function_Register("event_perform_object", F_EventPerformObject, 3);
}
