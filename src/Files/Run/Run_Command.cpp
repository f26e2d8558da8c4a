#include "Files/Run/Run_Command.h"

#include <cstdio>

#include "Files/Code/Code_Error.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"

namespace {

constexpr int32_t kTargetAll = -3;
constexpr int32_t kFirstInstanceId = 100000;
constexpr int32_t kStop = -400;

// The longest message and an 11-character number fit.
char g_message[128];

bool Live(const CInstance* instance) { return !instance->i_marked && !instance->i_deactivated; }

// The first instance of the target (-3 all, an instance id, or an object with its descendants)
// that is neither marked nor deactivated and meets the test; null when none.
template <typename Test>
CInstance* FirstTarget(int32_t target, Test test) {
    if (target == kTargetAll) {
        for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
            if (Live(instance) && test(instance)) return instance;
        return nullptr;
    }
    if (target >= kFirstInstanceId) {
        CInstance* instance = Instance_FindById(target);
        return instance && Live(instance) && test(instance) ? instance : nullptr;
    }
    CObject* object = target >= 0 ? Object_FindByIndex(target) : nullptr;
    if (!object) return nullptr;
    for (auto* node = object->instances_recursive.Head(); node; node = node->next)
        if (Live(node->item) && test(node->item)) return node->item;
    return nullptr;
}

// Whether self, moved to (x, y), touches no instance of the active list (only solid ones count
// unless all is set); self goes back to where it was.
bool PlaceClear(CInstance* self, float x, float y, bool all) {
    if (!self || !Run_Room) return true;
    const float oldX = self->i_x, oldY = self->i_y;
    self->SetPosition(x, y);
    bool clear = true;
    for (CInstance* instance = Run_Room->active.head; instance && clear; instance = instance->i_next)
        if ((all || instance->i_solid) && Collision_Instance(instance, self, true)) clear = false;
    self->SetPosition(oldX, oldY);
    return clear;
}

}  // namespace

const char* Command_FormatMessage(const char* text, int32_t number) {
    std::snprintf(g_message, sizeof g_message, "%s%d", text, number);
    return g_message;
}

CInstance* Command_CreateInstance(int32_t object, float x, float y) {
    if (!Object_Exists(object)) {
        Code_ReportError(Command_FormatMessage("Creating instance for non-existing object: ", object), false);
        return nullptr;
    }
    if (!Run_Room) return nullptr;
    CInstance* instance = Run_Room->AddInstance(x, y, object);
    PerformInstanceEvent(instance, instance, EV_CREATE, 0);
    instance->i_createdone = 1;
    return instance;
}

void Command_DestroyInstance(CInstance* instance) {
    if (!instance || instance->i_destroydone) return;
    instance->i_destroydone = 1;
    PerformInstanceEvent(instance, instance, EV_DESTROY, 0);
    instance->i_marked = 1;
}

void Command_ChangeInstance(CInstance* instance, int32_t object, bool performEvents) {
    if (!Object_Exists(object)) {
        Code_ReportError(Command_FormatMessage("Asking to change into non-existing object: ", object), false);
        return;
    }
    if (!instance || object == instance->i_objindex) return;
    if (performEvents && !instance->i_destroydone) PerformInstanceEvent(instance, instance, EV_DESTROY, 0);
    instance->SetObjectIndex(object);
    if (performEvents) PerformInstanceEvent(instance, instance, EV_CREATE, 0);
}

int32_t Command_InstanceNumber(int32_t target) {
    int32_t count = 0;
    if (target == kTargetAll) {
        for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
            count += Live(instance);
        return count;
    }
    if (target >= kFirstInstanceId) {
        CInstance* instance = Instance_FindById(target);
        return instance && Live(instance) ? 1 : 0;
    }
    CObject* object = Object_FindByIndex(target);
    if (!object) return 0;
    for (auto* node = object->instances_recursive.Head(); node; node = node->next) count += Live(node->item);
    // An instance changed into the object during this pass joins its lists at the next update.
    for (int32_t i = 0; i < RelinkQueue.count; ++i) {
        const CInstance* instance = RelinkQueue.items[i];
        count += instance->i_objindex == target && Live(instance);
    }
    return count;
}

void Command_RoomGoto(int32_t room) {
    New_Room = room;
    Transition_Kind = 0;
    if (!Room_Exists(room)) {
        Code_ReportError(Command_FormatMessage("Unexisting room number: ", room), true);
        New_Room = kStop;
    }
}

void Command_RoomGotoPrevious() {
    if (Run_RoomIndex == Room_First()) {
        Code_ReportError("Moving to previous room before the first room.", true);
        New_Room = kStop;
        return;
    }
    Command_RoomGoto(Room_Previous(Run_RoomIndex));
}

void Command_RoomGotoNext() {
    if (Run_RoomIndex == Room_Last()) {
        Code_ReportError("Moving to next room after the last room.", true);
        New_Room = kStop;
        return;
    }
    Command_RoomGoto(Room_Next(Run_RoomIndex));
}

void Command_RoomRestart() { Command_RoomGoto(Run_RoomIndex); }
void Command_GameEnd() { New_Room = -100; }
void Command_GameRestart() { New_Room = -200; }

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t target) {
    if (!self) return nullptr;
    const float oldX = self->i_x, oldY = self->i_y;
    self->SetPosition(x, y);
    CInstance* found =
        FirstTarget(target, [self](CInstance* candidate) { return Collision_Instance(candidate, self, true); });
    self->SetPosition(oldX, oldY);
    return found;
}

bool Command_PlaceMeeting(CInstance* self, int32_t target, float x, float y) {
    return Command_InstancePlace(self, x, y, target) != nullptr;
}

bool Command_PlaceEmpty(CInstance* self, float x, float y) { return PlaceClear(self, x, y, true); }

bool Command_PlaceFree(CInstance* self, float x, float y) { return PlaceClear(self, x, y, false); }
