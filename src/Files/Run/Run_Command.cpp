/*
 * Carries out instance, search, room and screen requests against the running room. Searches funnel
 * into one target walk that takes a test and stops at the first match, while the distance searches
 * use the same walk but never stop it early. Place tests move the caller for the duration of the
 * test and put it back. Creation, destruction and change run events in the middle of their work,
 * so the order of flags and calls around those events matters. Room and game requests only write
 * New_Room and leave the change itself to whoever reads it.
 */
#include "Files/Run/Run_Command.h"

#include <cstdio>

#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kTargetAll = -3;
// Targets from here on are instance ids, lower ones from 0 are object indices.
constexpr int32_t kFirstInstanceId = 100000;
constexpr int32_t kStop = -400;
// Squared distances from here on are never nearest (10,000 pixels).
constexpr float kNearestLimit = 100000000.0f;

// The longest message and an 11-character number fit.
char g_message[128];

// Needs a real instance; callers test for null first.
bool Live(const CInstance* instance) { return !instance->i_marked && !instance->i_deactivated; }

// Visits the instances of the target (-3 all, an instance id when ids are searched, or an object
// with its descendants) that are neither marked nor deactivated, until visit returns true; that
// instance is returned (null when none).
template <typename Visit>
CInstance* EachTarget(int32_t target, bool ids, Visit visit) {
    if (target == kTargetAll) {
        // The next pointer is read after visit returns, so a visitor must not unlink or delete the
        // instance it is given.
        for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
            if (Live(instance) && visit(instance)) return instance;
        return nullptr;
    }
    if (target >= kFirstInstanceId) {
        // With ids off, an id target matches nothing instead of being taken for an object index.
        CInstance* instance = ids ? Instance_FindById(target) : nullptr;
        return instance && Live(instance) && visit(instance) ? instance : nullptr;
    }
    // Negative targets other than -3 find nothing.
    CObject* object = target >= 0 ? Object_FindByIndex(target) : nullptr;
    if (!object) return nullptr;
    for (auto* node = object->instances_recursive.Head(); node; node = node->next)
        if (Live(node->item) && visit(node->item)) return node->item;
    return nullptr;
}

// The first instance of the target that meets the test; null when none.
template <typename Test>
CInstance* FirstTarget(int32_t target, Test test) {
    return EachTarget(target, true, test);
}

// The first instance of the target, the caller left out with notme, whose shape meets the test.
template <typename Test>
CInstance* FirstOther(CInstance* self, int32_t target, bool notme, Test test) {
    // The caller's own id can match only the caller, so with notme there is nothing to search.
    if (notme && self && target == self->i_id) return nullptr;
    return FirstTarget(target, [&](CInstance* instance) { return !(notme && instance == self) && test(instance); });
}

// The instance of -3 or an object whose squared distance to the point beats every other's.
template <typename Better>
CInstance* BestByDistance(float x, float y, int32_t target, float start, Better better) {
    CInstance* best = nullptr;
    // Holds the best squared distance so far, which spares a square root: an offset of (3, 4)
    // gives 25. The strict comparisons passed in keep the first of two equal instances.
    float value = start;
    EachTarget(target, false, [&](CInstance* instance) {
        float dx = instance->i_x - x, dy = instance->i_y - y;
        float d = dx * dx + dy * dy;
        if (better(d, value)) {
            value = d;
            best = instance;
        }
        // Returning false keeps the walk going, since a later instance may still be better.
        return false;
    });
    return best;
}

// Whether self, moved to (x, y), touches no instance of the active list (only solid ones count
// unless all is set); self goes back to where it was.
bool PlaceClear(CInstance* self, float x, float y, bool all) {
    // Without an instance or a room nothing can be in the way, so the place counts as clear.
    if (!self || !Run_Room) return true;
    const float oldX = self->i_x, oldY = self->i_y;
    // The collision test takes self where it stands, so self has to be moved there for the length
    // of the loop.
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

namespace {

// The new instance gets ready (before its create event) through prepare.
template <typename Prepare>
CInstance* CreateInstance(int32_t object, float x, float y, Prepare prepare) {
    // A missing object is reported even when there is no room; a missing room alone just gives
    // null.
    if (!Object_Exists(object)) {
        Code_ReportError(Command_FormatMessage("Creating instance for non-existing object: ", object), false);
        return nullptr;
    }
    if (!Run_Room) return nullptr;
    CInstance* instance = Run_Room->AddInstance(x, y, object);
    // Runs before the create event, so that the event sees the prepared values and can still
    // override them.
    prepare(instance);
    PerformInstanceEvent(instance, instance, EV_CREATE, 0);
    instance->i_createdone = 1;
    return instance;
}

}  // namespace

CInstance* Command_CreateInstance(int32_t object, float x, float y) {
    return CreateInstance(object, x, y, [](CInstance*) {});
}

CInstance* Command_CreateInstanceMoving(int32_t object, float x, float y, float speed, float direction) {
    return CreateInstance(object, x, y, [&](CInstance* instance) {
        instance->SetSpeed(speed);
        instance->SetDirection(direction);
    });
}

void Command_DestroyInstance(CInstance* instance) {
    // The flag is set before the event, so a destroy request made from within the destroy event
    // returns here instead of recursing. The mark follows the event, so searches made by the event
    // can still find the instance.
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
    // Changing into the object it already is does nothing, and no events run.
    if (!instance || object == instance->i_objindex) return;
    // The destroy event runs under the old object and the create event under the new one. An
    // instance already being destroyed does not get its destroy event a second time. The flag is
    // not set here, so a changed instance can still be destroyed later.
    if (performEvents && !instance->i_destroydone) PerformInstanceEvent(instance, instance, EV_DESTROY, 0);
    instance->SetObjectIndex(object);
    if (performEvents) PerformInstanceEvent(instance, instance, EV_CREATE, 0);
}

void Command_SetSprite(CInstance* instance, int32_t sprite) {
    // Checked before the instance, so a bad sprite is reported even when there is no instance to
    // set it on.
    if (!Sprite_Exists(sprite)) {
        Code_ReportError(Command_FormatMessage("Setting instance to non-existing sprite: ", sprite), false);
        return;
    }
    if (instance) instance->SetSpriteIndex(sprite);
}

// Counts afresh on each call, so the cost grows with the number of instances. An id gives 1 or 0.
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
        // Queue entries get the same liveness test as the listed instances.
        const CInstance* instance = RelinkQueue.items[i];
        count += instance->i_objindex == target && Live(instance);
    }
    return count;
}

void Command_RoomGoto(int32_t room) {
    // Only records the request. A number without a room is replaced after the error is reported,
    // so the bad value does not remain in New_Room.
    New_Room = room;
    Transition_Kind = 0;
    if (!Room_Exists(room)) {
        Code_ReportError(Command_FormatMessage("Unexisting room number: ", room), true);
        New_Room = kStop;
    }
}

void Command_RoomGotoPrevious() {
    // Tested here because the first room has no predecessor to pass on; the request is then
    // replaced just as for an unknown room.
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
// Ending and restarting are negative values in New_Room, apart from the room numbers, and a later
// request in the same step overwrites an earlier one. Transition_Kind is left as it was.
void Command_GameEnd() { New_Room = -100; }
void Command_GameRestart() { New_Room = -200; }

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t target) {
    if (!self) return nullptr;
    const float oldX = self->i_x, oldY = self->i_y;
    // Self is moved for the search and moved back before returning, whether or not something was
    // found. Unlike the shape searches, this tests the shape of self against each candidate.
    self->SetPosition(x, y);
    CInstance* found =
        FirstTarget(target, [self](CInstance* candidate) { return Collision_Instance(candidate, self, true); });
    self->SetPosition(oldX, oldY);
    return found;
}

// A null self meets nothing here, while the two place tests below answer true for it.
bool Command_PlaceMeeting(CInstance* self, int32_t target, float x, float y) {
    return Command_InstancePlace(self, x, y, target) != nullptr;
}

bool Command_PlaceEmpty(CInstance* self, float x, float y) { return PlaceClear(self, x, y, true); }

bool Command_PlaceFree(CInstance* self, float x, float y) { return PlaceClear(self, x, y, false); }

// Self serves only to leave the caller out and its position plays no part, so it may be null. The
// rectangle, ellipse and line forms work the same way.
CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notme) {
    return FirstOther(self, target, notme,
                      [&](CInstance* instance) { return instance->CollisionPoint(x, y, precise); });
}

CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notme) {
    return FirstOther(self, target, notme,
                      [&](CInstance* instance) { return instance->CollisionRectangle(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme) {
    return FirstOther(self, target, notme,
                      [&](CInstance* instance) { return instance->CollisionEllipse(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                                 bool notme) {
    return FirstOther(self, target, notme,
                      [&](CInstance* instance) { return instance->CollisionLine(x1, y1, x2, y2, precise); });
}

CInstance* Command_InstancePosition(float x, float y, int32_t target) {
    // With no caller and notme off, no instance is left out.
    return Command_CollisionPoint(nullptr, x, y, target, true, false);
}

bool Command_PositionMeeting(float x, float y, int32_t target) { return Command_InstancePosition(x, y, target); }

CInstance* Command_InstanceNearest(float x, float y, int32_t target) {
    return BestByDistance(x, y, target, kNearestLimit, [](float d, float best) { return d < best; });
}

CInstance* Command_InstanceFurthest(float x, float y, int32_t target) {
    // Starting at -1, below any squared distance, lets even an instance exactly on the point
    // (distance 0) be chosen.
    return BestByDistance(x, y, target, -1.0f, [](float d, float best) { return d > best; });
}

void Command_PositionDestroy(float x, float y) {
    for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance;) {
        // Fetched before the destroy event runs, because the event's code may change the list
        // around this instance.
        CInstance* next = instance->i_next;
        if (!instance->i_destroydone && instance->CollisionPoint(x, y, true)) Command_DestroyInstance(instance);
        instance = next;
    }
}

void Command_PositionChange(float x, float y, int32_t object, bool performEvents) {
    // Checked once up front, so a bad object gives one error instead of one for each instance hit,
    // and gives it even when none is hit.
    if (!Object_Exists(object)) {
        Code_ReportError(Command_FormatMessage("Asking to change into non-existing object: ", object), false);
        return;
    }
    for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance;) {
        // Saved first for the same reason as in the destroying walk: the events of the change may
        // alter the list.
        CInstance* next = instance->i_next;
        if (instance->CollisionPoint(x, y, true)) Command_ChangeInstance(instance, object, performEvents);
        instance = next;
    }
}

void Command_SaveScreen(const char* fileName) {
    if (!fileName || !*fileName) {
        Code_ReportError("Trying to save screen to empty image file name.", false);
        return;
    }
    int screenWidth, screenHeight;
    GR_D3D_Get_Screen_Size(&screenWidth, &screenHeight);
    // The read gets these by address and may change them, so the later steps use them and not the
    // screen size.
    int width = screenWidth, height = screenHeight;
    uint32_t* pixels = GraphicsAPI_ReadScreenPixels(screenWidth, screenHeight, 0, 0, &width, &height);
    if (!pixels) return;
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    // Swaps the channels in place, as PNG stores red first.
    Image_SwapRedBlue(bytes, width, height);
    // Screenshots are opaque, whatever the frame's alpha holds.
    Image_SetOpaque(bytes, width, height);
    write_png_file(fileName, bytes, width, height);
    // The pixel buffer belongs to this function once read and has to go back through the same
    // memory manager.
    MemoryManager::Free(pixels);
}
