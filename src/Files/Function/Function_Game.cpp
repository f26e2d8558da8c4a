// The game group of built-ins: paths of instances, motion planning (Function_Game_Planning.cpp),
// creating, finding, counting, changing and destroying instances, changing rooms, and ending and
// restarting the game.
#include <cstdint>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Value.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"
#include "Files/Code/Code_Arguments.h"

namespace {

using Args = ScriptValue*;

constexpr int32_t kSelf = -1, kOther = -2, kAll = -3, kNoone = -4;
constexpr int32_t kFirstInstanceId = 100000;

bool Live(const CInstance* instance) { return instance && !instance->i_marked && !instance->i_deactivated; }

int32_t Truncated(const ScriptValue& value) { return Real_TruncateToInt32(Value_Number(value)); }
float Single(const ScriptValue& value) { return float(Value_Number(value)); }
bool Flag(const ScriptValue& value) { return Value_Number(value) >= 0.5; }

// The id of the n-th live instance (from 0) of the target, or noone.
int32_t FindNth(int32_t target, int32_t n) {
    if (target == kAll) {
        for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
            if (Live(instance) && n-- == 0) return instance->i_id;
        return kNoone;
    }
    if (target >= kFirstInstanceId) return n == 0 && Live(Instance_FindById(target)) ? target : kNoone;
    CObject* object = Object_FindByIndex(target);
    if (!object) return kNoone;
    for (auto* node = object->instances_recursive.Head(); node; node = node->next)
        if (Live(node->item) && n-- == 0) return node->item->i_id;
    return kNoone;
}

bool Instance_Exists(CInstance* self, CInstance* other, int32_t target) {
    if (target == kAll) return FindNth(kAll, 0) != kNoone;
    if (target == kSelf) return Live(self);
    if (target == kOther) return Live(other);
    if (target < 0) return false;
    if (target >= kFirstInstanceId) return Live(Instance_FindById(target));
    if (FindNth(target, 0) != kNoone) return true;
    for (int32_t i = 0; i < ActivationQueue.count; ++i) {
        const CInstance* instance = ActivationQueue.items[i];
        if (instance->i_objindex == target && Live(instance)) return true;
    }
    return false;
}

void F_PathStart(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    if (self) self->StartPath(Value_Rounded(args[0]), Single(args[1]), 1, 0, !Flag(args[3]), Value_Rounded(args[2]));
}

void F_PathEnd(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    if (self) self->StartPath(-1, 0, 1, 0, true, 0);
}

void F_InstanceFind(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, FindNth(Truncated(args[0]), Truncated(args[1])));
}

void F_InstanceExists(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    ScriptValue_SetReal(result, Instance_Exists(self, other, Truncated(args[0])) ? 1 : 0);
}

void F_InstanceNumber(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    int32_t target = Value_Rounded(args[0]);
    int32_t count;
    if (target == kSelf)
        count = Live(self) ? 1 : 0;
    else if (target == kOther)
        count = Live(other) ? 1 : 0;
    else
        count = Command_InstanceNumber(target);
    ScriptValue_SetReal(result, count);
}

void F_InstanceCreate(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, -1);
    for (int i = 0; i < 3; ++i) {
        if (args[i].Kind() == VALUE_STRING) {
            Code_ReportError("instance_create( ) error: Illegal type", false);
            return;
        }
    }
    CInstance* instance = Command_CreateInstance(Truncated(args[2]), Single(args[0]), Single(args[1]));
    if (instance) ScriptValue_SetReal(result, instance->i_id);
}

void F_InstanceCopy(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    if (!self || !Run_Room) return;
    CInstance* copy = Run_Room->AddInstance(self->i_x, self->i_y, self->i_objindex);
    int32_t id = copy->i_id;
    copy->Assign(*self, true);
    copy->i_id = id;  // the id map already holds the copy under its new id
    if (Flag(args[0])) {
        PerformInstanceEvent(copy, copy, EV_CREATE, 0);
        copy->i_createdone = 1;
    }
    ScriptValue_SetReal(result, id);
}

void F_InstanceChange(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    Command_ChangeInstance(self, Truncated(args[0]), Flag(args[1]));
}

void F_InstanceDestroy(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) { Command_DestroyInstance(self); }

void F_RoomGoto(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) { Command_RoomGoto(Value_Rounded(args[0])); }
void F_RoomGotoPrevious(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomGotoPrevious(); }
void F_RoomGotoNext(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomGotoNext(); }

void F_RoomPrevious(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t room = Value_Rounded(args[0]);
    ScriptValue_SetReal(result, !Room_Exists(room) || room == Room_First() ? -1 : Room_Previous(room));
}

void F_RoomNext(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t room = Value_Rounded(args[0]);
    ScriptValue_SetReal(result, !Room_Exists(room) || room == Room_Last() ? -1 : Room_Next(room));
}

void F_RoomRestart(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomRestart(); }
void F_GameEnd(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_GameEnd(); }
void F_GameRestart(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_GameRestart(); }

}  // namespace

void InitGameFunctions() {
    Function_Register("path_start", F_PathStart, 4);
    Function_Register("path_end", F_PathEnd, 0);
    GameFunctions_RegisterPlanning();
    Function_Register("instance_find", F_InstanceFind, 2);
    Function_Register("instance_exists", F_InstanceExists, 1);
    Function_Register("instance_number", F_InstanceNumber, 1);
    Function_Register("instance_create", F_InstanceCreate, 3);
    Function_Register("instance_copy", F_InstanceCopy, 1);
    Function_Register("instance_change", F_InstanceChange, 2);
    Function_Register("instance_destroy", F_InstanceDestroy, 0);
    Function_Register("room_goto", F_RoomGoto, 1);
    Function_Register("room_goto_previous", F_RoomGotoPrevious, 0);
    Function_Register("room_goto_next", F_RoomGotoNext, 0);
    Function_Register("room_previous", F_RoomPrevious, 1);
    Function_Register("room_next", F_RoomNext, 1);
    Function_Register("room_restart", F_RoomRestart, 0);
    Function_Register("game_end", F_GameEnd, 0);
    Function_Register("game_restart", F_GameRestart, 0);
}
