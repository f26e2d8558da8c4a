// The game group of built-ins: motion (Function_Game_Motion.cpp), paths of instances, motion
// planning (Function_Game_Planning.cpp), collision and instance searches, creating, changing and
// destroying instances, activation (Function_Game_Activation.cpp), changing rooms, ending,
// restarting, saving and loading the game, transitions, and the point and rectangle tests
// (Function_Game_Geometry.cpp).
#include <cmath>
#include <cstdint>

#include "Files/Base/Timing.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Transition.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_SaveGame.h"

namespace {

using Args = ScriptValue*;

// Negative targets are selectors, not indices. kNoone also serves as the answer of searches that
// find nothing.
constexpr int32_t kSelf = -1, kOther = -2, kAll = -3, kNoone = -4;
// Splits the target numbers: from here up a target is the id of one instance, and from 0 to 99999
// it is an object index. Tests for ids must therefore come before a lookup by object.
constexpr int32_t kFirstInstanceId = 100000;

// Accepts null, so the result of a lookup by id can be passed in directly. Marked and deactivated
// instances count as absent throughout the searches below.
bool Live(const CInstance* instance) { return instance && !instance->i_marked && !instance->i_deactivated; }

void SetId(ScriptValue& result, const CInstance* instance) { ScriptValue_SetReal(result, GameResult_Id(instance)); }

// The id of the n-th live instance (from 0) of the target, or noone.
int32_t FindNth(int32_t target, int32_t n) {
    if (target == kAll) {
        // The countdown sits behind the Live test, so instances that are skipped use up no
        // position. With n = 1 and a list of live A, marked B, live C, A lowers n to 0, B leaves
        // it alone and C is returned. Without a current room the loop does not start and the
        // answer is noone.
        for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
            if (Live(instance) && n-- == 0) return instance->i_id;
        return kNoone;
    }
    // An id names a single instance, so position 0 is the only one that can match.
    if (target >= kFirstInstanceId) return n == 0 && Live(Instance_FindById(target)) ? target : kNoone;
    // Self and other have no case of their own, since this function is given neither instance;
    // Instance_Exists settles both before it calls here.
    CObject* object = Object_FindByIndex(target);
    if (!object) return kNoone;
    // Walks the object's own list instead of the room's, with the same countdown, so positions
    // follow the order of that list.
    for (auto* node = object->instances_recursive.Head(); node; node = node->next)
        if (Live(node->item) && n-- == 0) return node->item->i_id;
    return kNoone;
}

// The order of the tests matters: all, self and other are settled first, then the remaining
// negatives, noone among them, are false, then ids are looked up. Only 0 to 99999 reaches the
// object search.
bool Instance_Exists(CInstance* self, CInstance* other, int32_t target) {
    if (target == kAll) return FindNth(kAll, 0) != kNoone;
    if (target == kSelf) return Live(self);
    if (target == kOther) return Live(other);
    if (target < 0) return false;
    if (target >= kFirstInstanceId) return Live(Instance_FindById(target));
    // The object's list is tried first and the activation queue after it. An instance that was
    // activated a moment ago has its flag cleared but may not have changed lists yet, and the
    // queue is where it can still be found.
    if (FindNth(target, 0) != kNoone) return true;
    for (int32_t i = 0; i < ActivationQueue.count; ++i) {
        const CInstance* instance = ActivationQueue.items[i];
        // The queue also holds instances that were just deactivated, which Live filters out. Only
        // the exact object index matches here; ancestors are not consulted.
        if (instance->i_objindex == target && Live(instance)) return true;
    }
    return false;
}

void F_PathStart(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    // The script's last two arguments change places on the way: argument 3 goes in as the fifth
    // parameter, inverted, and argument 2 goes last. An argument 3 of 1 is thus passed as false.
    // The fixed 1 and 0 are the same ones path_end passes.
    if (self) self->StartPath(Value_Rounded(args[0]), GameArg_Single(args[1]), 1, 0, !GameArg_Flag(args[3]), Value_Rounded(args[2]));
}

void F_PathEnd(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    // Ending a path is also a StartPath call, with path index -1 and speed 0, so all changes to
    // the path state go through that one method.
    if (self) self->StartPath(-1, 0, 1, 0, true, 0);
}

void F_CollisionPoint(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    // The collision functions differ only in the shape they pass on. Each turns the instance found
    // into its id through SetId, which gives -4 when there is none.
    SetId(r, Command_CollisionPoint(self, GameArg_Single(a[0]), GameArg_Single(a[1]), Value_Rounded(a[2]), GameArg_Flag(a[3]), GameArg_Flag(a[4])));
}

void F_CollisionRectangle(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    SetId(r, Command_CollisionRectangle(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]), GameArg_Single(a[3]),
                                        Value_Rounded(a[4]), GameArg_Flag(a[5]), GameArg_Flag(a[6])));
}

void F_CollisionCircle(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    // A circle is tested as an ellipse in a square box: centre (100, 50) with radius 10 becomes
    // the box from (90, 40) to (110, 60). The three shape values are one fewer than for the
    // ellipse, so the target and flags start at index 3.
    float x = GameArg_Single(a[0]), y = GameArg_Single(a[1]), radius = GameArg_Single(a[2]);
    SetId(r, Command_CollisionEllipse(self, x - radius, y - radius, x + radius, y + radius, Value_Rounded(a[3]),
                                      GameArg_Flag(a[4]), GameArg_Flag(a[5])));
}

void F_CollisionEllipse(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    SetId(r, Command_CollisionEllipse(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]), GameArg_Single(a[3]),
                                      Value_Rounded(a[4]), GameArg_Flag(a[5]), GameArg_Flag(a[6])));
}

void F_CollisionLine(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    SetId(r, Command_CollisionLine(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]), GameArg_Single(a[3]), Value_Rounded(a[4]),
                                   GameArg_Flag(a[5]), GameArg_Flag(a[6])));
}

void F_InstanceFind(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, FindNth(GameArg_Truncated(args[0]), GameArg_Truncated(args[1])));
}

void F_InstanceExists(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    // The target is truncated, as in instance_find, while instance_number rounds it: 3.7 is object
    // 3 here and object 4 there.
    ScriptValue_SetReal(result, Instance_Exists(self, other, GameArg_Truncated(args[0])) ? 1 : 0);
}

void F_InstanceNumber(ScriptValue& result, CInstance* self, CInstance* other, int32_t, Args args) {
    int32_t target = Value_Rounded(args[0]);
    int32_t count;
    // Self and other are answered here because Command_InstanceNumber receives only the target and
    // could not tell which instances are meant. Each counts as 1 when live and 0 when absent,
    // marked or deactivated.
    if (target == kSelf)
        count = Live(self) ? 1 : 0;
    else if (target == kOther)
        count = Live(other) ? 1 : 0;
    else
        count = Command_InstanceNumber(target);
    ScriptValue_SetReal(result, count);
}

void F_InstancePosition(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetId(r, Command_InstancePosition(GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Truncated(a[2])));
}

void F_InstanceNearest(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetId(r, Command_InstanceNearest(GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Truncated(a[2])));
}

void F_InstanceFurthest(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetId(r, Command_InstanceFurthest(GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Truncated(a[2])));
}

void F_InstancePlace(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    SetId(r, Command_InstancePlace(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Truncated(a[2])));
}

void F_InstanceCreate(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Set before the checks so that -1 stands on both ways out without an instance: a string
    // argument and a creation that returns null.
    ScriptValue_SetReal(result, -1);
    // All three arguments are looked at before anything is created, so a wrong kind in the last
    // one leaves no instance behind.
    for (int i = 0; i < 3; ++i) {
        if (args[i].Kind() == VALUE_STRING) {
            Code_ReportError("instance_create( ) error: Illegal type", false);
            return;
        }
    }
    // The script gives x, y, object; the command wants the object first.
    CInstance* instance = Command_CreateInstance(GameArg_Truncated(args[2]), GameArg_Single(args[0]), GameArg_Single(args[1]));
    if (instance) ScriptValue_SetReal(result, instance->i_id);
}

void F_InstanceCopy(ScriptValue& result, CInstance* self, CInstance*, int32_t, Args args) {
    // Returns with the result unset when there is no instance to copy or no room to hold the copy.
    if (!self || !Run_Room) return;
    // The room creates the copy first, which gives it an id of its own. That id is saved before
    // Assign brings over the state of self.
    CInstance* copy = Run_Room->AddInstance(self->i_x, self->i_y, self->i_objindex);
    int32_t id = copy->i_id;
    copy->Assign(*self, true);
    copy->i_id = id;  // the id map already holds the copy under its new id
    // The create event runs after the assignment and the restored id, so it sees the copied values
    // and can change them. When the flag is off, i_createdone keeps what Assign left in it.
    if (GameArg_Flag(args[0])) {
        PerformInstanceEvent(copy, copy, EV_CREATE, 0);
        copy->i_createdone = 1;
    }
    // Answers with the saved id and not with copy->i_id, so the result does not depend on what the
    // create event did to the copy.
    ScriptValue_SetReal(result, id);
}

void F_InstanceChange(ScriptValue&, CInstance* self, CInstance*, int32_t, Args args) {
    Command_ChangeInstance(self, GameArg_Truncated(args[0]), GameArg_Flag(args[1]));
}

void F_InstanceDestroy(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) { Command_DestroyInstance(self); }

void F_InstanceSprite(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_SetSprite(self, GameArg_Truncated(a[0]));
}

void F_PositionEmpty(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Empty means that no instance at all is met, so the command is asked about all and its answer
    // is inverted.
    ScriptValue_SetReal(r, Command_PositionMeeting(GameArg_Single(a[0]), GameArg_Single(a[1]), kAll) ? 0 : 1);
}

void F_PositionMeeting(ScriptValue& r, CInstance* self, CInstance* other, int32_t, Args a) {
    // The command takes no instances, so self and other must become ids before the call: target -1
    // from instance 100005 is passed as 100005.
    int32_t target = GameArg_Target(GameArg_Truncated(a[2]), self, other);
    ScriptValue_SetReal(r, Command_PositionMeeting(GameArg_Single(a[0]), GameArg_Single(a[1]), target) ? 1 : 0);
}

void F_PositionDestroy(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Command_PositionDestroy(GameArg_Single(a[0]), GameArg_Single(a[1]));
}

void F_PositionChange(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Command_PositionChange(GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Truncated(a[2]), GameArg_Flag(a[3]));
}

void F_RoomGoto(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) { Command_RoomGoto(Value_Rounded(args[0])); }
void F_RoomGotoPrevious(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomGotoPrevious(); }
void F_RoomGotoNext(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomGotoNext(); }

void F_RoomPrevious(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t room = Value_Rounded(args[0]);
    // The whole || expression is the condition of the ?:, so -1 answers both an unknown room and
    // the first one. Room_Previous is reached only for an existing room that is not the first.
    ScriptValue_SetReal(result, !Room_Exists(room) || room == Room_First() ? -1 : Room_Previous(room));
}

void F_RoomNext(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t room = Value_Rounded(args[0]);
    // The mirror of F_RoomPrevious, with the last room as the end that gives -1.
    ScriptValue_SetReal(result, !Room_Exists(room) || room == Room_Last() ? -1 : Room_Next(room));
}

void F_RoomRestart(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomRestart(); }
void F_GameEnd(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_GameEnd(); }
void F_GameRestart(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_GameRestart(); }

// The save and load rows answer -1 and ignore a call with another argument count or kind.
void F_GameLoad(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    ScriptValue_SetReal(r, -1);
    // The kind is tested before the text is read. As -1 is also the answer after a load that was
    // carried out, a script cannot learn from the result whether the call did anything.
    if (argc == 1 && a[0].Kind() == VALUE_STRING) GameLoad_FromFile(Value_Text(a[0]));
}

void F_GameSave(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    ScriptValue_SetReal(r, -1);
    if (argc == 1 && a[0].Kind() == VALUE_STRING) GameSave_ToFile(Value_Text(a[0]));
}

void F_GameSaveBuffer(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    ScriptValue_SetReal(r, -1);
    // The buffer forms want a number where the file forms want a string; a name passed here is
    // ignored.
    if (argc == 1 && a[0].Kind() == VALUE_REAL) GameSave_ToBuffer(Value_Rounded(a[0]));
}

void F_GameLoadBuffer(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    ScriptValue_SetReal(r, -1);
    if (argc == 1 && a[0].Kind() == VALUE_REAL) GameLoad_QueueBuffer(Value_Rounded(a[0]));
}

void F_TransitionDefine(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, GR_Transition_Define(Value_Rounded(a[0]), Value_Text(a[1])) ? 1 : 0);
}

void F_TransitionExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, TransFunctionExists(Value_Rounded(a[0])) ? 1 : 0);
}

void F_Sleep(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The argument is in milliseconds and is rounded to whole microseconds: 1.5 becomes 1500,
    // while 0.0004 becomes 0 and does not sleep.
    double microseconds = std::nearbyint(Value_Number(a[0]) * 1000);
    // The comparison drops zero, negative values and NaN. The cap stays below the largest int64_t,
    // about 9.22e18, because converting a larger double or infinity to that type is undefined.
    if (microseconds > 0) Timing_Sleep(int64_t(std::fmin(microseconds, 9.0e18)));
}

}  // namespace

// Only -1 and -2 are ever replaced. With other null, -2 comes back as -2, and all, noone, object
// indices and ids pass through unchanged, so callers can apply this to any target.
int32_t GameArg_Target(int32_t target, const CInstance* self, const CInstance* other) {
    if (target == kSelf && self) return self->i_id;
    if (target == kOther && other) return other->i_id;
    return target;
}

// Ids are 32-bit integers, which a double holds exactly, so a script can compare them for
// equality.
double GameResult_Id(const CInstance* instance) { return instance ? instance->i_id : kNoone; }

// The groups kept in other files are registered in between the rows here, at fixed places. Moving
// one of those calls moves its whole block of built-ins in the order.
void InitGameFunctions() {
    GameFunctions_RegisterMotion();
    Function_Register("path_start", F_PathStart, 4);
    Function_Register("path_end", F_PathEnd, 0);
    GameFunctions_RegisterPlanning();
    Function_Register("collision_point", F_CollisionPoint, 5);
    Function_Register("collision_rectangle", F_CollisionRectangle, 7);
    Function_Register("collision_circle", F_CollisionCircle, 6);
    Function_Register("collision_ellipse", F_CollisionEllipse, 7);
    Function_Register("collision_line", F_CollisionLine, 7);
    Function_Register("instance_find", F_InstanceFind, 2);
    Function_Register("instance_exists", F_InstanceExists, 1);
    Function_Register("instance_number", F_InstanceNumber, 1);
    Function_Register("instance_position", F_InstancePosition, 3);
    Function_Register("instance_nearest", F_InstanceNearest, 3);
    Function_Register("instance_furthest", F_InstanceFurthest, 3);
    Function_Register("instance_place", F_InstancePlace, 3);
    Function_Register("instance_create", F_InstanceCreate, 3);
    Function_Register("instance_copy", F_InstanceCopy, 1);
    Function_Register("instance_change", F_InstanceChange, 2);
    Function_Register("instance_destroy", F_InstanceDestroy, 0);
    Function_Register("instance_sprite", F_InstanceSprite, 1);
    Function_Register("position_empty", F_PositionEmpty, 2);
    Function_Register("position_meeting", F_PositionMeeting, 3);
    Function_Register("position_destroy", F_PositionDestroy, 2);
    Function_Register("position_change", F_PositionChange, 4);
    GameFunctions_RegisterActivation();
    Function_Register("room_goto", F_RoomGoto, 1);
    Function_Register("room_goto_previous", F_RoomGotoPrevious, 0);
    Function_Register("room_goto_next", F_RoomGotoNext, 0);
    Function_Register("room_previous", F_RoomPrevious, 1);
    Function_Register("room_next", F_RoomNext, 1);
    Function_Register("room_restart", F_RoomRestart, 0);
    Function_Register("game_end", F_GameEnd, 0);
    Function_Register("game_restart", F_GameRestart, 0);
    // The four save and load functions test the argument count themselves, and it has to agree
    // with the 1 given here or they do nothing.
    Function_Register("game_load", F_GameLoad, 1);
    Function_Register("game_save", F_GameSave, 1);
    Function_Register("game_save_buffer", F_GameSaveBuffer, 1);
    Function_Register("game_load_buffer", F_GameLoadBuffer, 1);
    Function_Register("transition_define", F_TransitionDefine, 2);
    Function_Register("transition_exists", F_TransitionExists, 1);
    Function_Register("sleep", F_Sleep, 1);
    GameFunctions_RegisterGeometry();
}
