/*
 * Provides the table of world functions in force until a world installs its own. Every entry is a
 * real function, so the virtual machine can call through VM_World without testing for null.
 */
#include "Files/Code/VM_World.h"

namespace {

bool NoInstanceRead(CInstance*, int32_t, int32_t, ScriptValue&) { return false; }
bool NoInstanceWrite(CInstance*, int32_t, int32_t, ScriptValue&) { return true; }
bool NoTargetRead(int32_t, int32_t, int32_t, ScriptValue&) { return false; }
bool NoTargetWrite(int32_t, int32_t, int32_t, ScriptValue&) { return true; }
CInstance* NoInstance(int32_t) { return nullptr; }
// All instances (-3) is a valid target that visits nobody; an object index reports that no such
// object exists.
bool NoObject(int32_t target, void (*)(CInstance*, void*), void*) { return target == -3; }
bool NotLive(const CInstance*) { return false; }
void NoEvent(int32_t* type, int32_t* number, int32_t* object, int32_t* action) {
    *type = 0;
    *number = 0;
    *object = -1;
    *action = 0;
}
const char* UnknownEvent(int32_t, int32_t) { return "<Unknown Event>"; }
const char* Undefined(int32_t) { return "<undefined>"; }
CVariableList* NoVariables(CInstance*) { return nullptr; }
void NoRoom() {}

}  // namespace

// The entries are matched by position, so their order must follow the fields of VMWorldOps.
const VMWorldOps VM_NoWorld = {NoInstanceRead, NoInstanceWrite, NoTargetRead, NoTargetWrite, NoInstance,
                                NoObject,       NotLive,         NoEvent,         UnknownEvent, Undefined,     Undefined,
                                NoVariables,    NoRoom};
VMWorldOps VM_World = VM_NoWorld;
