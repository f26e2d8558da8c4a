/*
 * Starts, leaves and restarts rooms. g_store holds the running rooms by index: a persistent room
 * stays there when it is left, others are deleted. g_carried takes copies of persistent instances
 * from EndRoom to the following StartRoom, so the two must run in that order, as GotoRoom does.
 * StartGame and EndGame add the game-wide events and the extension calls, and DoASingleStep
 * advances a paused game outside the frame loop.
 */
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Room.h"

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Class.h"
#include "Files/Code/VM_World.h"
#include "Files/Debug/DebugForm.h"
#include "Files/Debug/Profiler.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Instance_World.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Option/Option.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Step.h"
#include "Platform/MemoryManager.h"
#include "Win32/ZorvexM.h"
#include "Zorvex.h"

namespace {

constexpr int kEventGameStart = 2, kEventGameEnd = 3, kEventRoomStart = 4, kEventRoomEnd = 5;
constexpr int kCursorDefault = 0, kCursorNone = -1;

// The running rooms by room index.
struct SRunningRoomStore {
    CRoom** rooms = nullptr;
    int32_t count = 0;
};
SRunningRoomStore g_store;

// Copies of the persistent instances of the room being left, waiting for the next room.
SInstanceArray g_carried;

// Never shrinks the store. New slots are set to null because StartRoom reads null as a room that
// must be built.
void Store_Grow(int32_t count) {
    if (count <= g_store.count) return;
    MemoryManager::ReallocInPlace(g_store.rooms, sizeof(CRoom*) * size_t(count), __FILE__, __LINE__);
    for (int32_t i = g_store.count; i < count; ++i) g_store.rooms[i] = nullptr;
    g_store.count = count;
}

// Leaves Run_Room alone although it may point to a deleted room; EndGame and
// RunningRoom_ReplaceAll set it right afterwards.
void Store_Clear() {
    for (int32_t i = 0; i < g_store.count; ++i) {
        delete g_store.rooms[i];
        g_store.rooms[i] = nullptr;
    }
    MemoryManager::Free(g_store.rooms);
    g_store = {};
}

void Carried_Free() {
    for (int32_t i = 0; i < g_carried.count; ++i) delete g_carried.items[i];
    InstanceArray_Free(g_carried);
}

CInstance* FindInList(const SInstanceList& list, int32_t id) {
    for (CInstance* instance = list.head; instance; instance = instance->i_next)
        if (instance->i_id == id) return instance;
    return nullptr;
}

// The carried copies enter the room: a room instance with the same id takes the carried state,
// otherwise a new instance does.
void TakeCarriedInstances(CRoom* room) {
    for (int32_t i = 0; i < g_carried.count; ++i) {
        CInstance* copy = g_carried.items[i];
        CInstance* target = FindInList(room->active, copy->i_id);
        if (target) {
            target->Assign(*copy, true);
            target->RebuildPhysicsBody(room);
        } else {
            target = new CInstance(copy->i_x, copy->i_y, copy->i_id, copy->i_objindex, false);
            target->Assign(*copy, true);
            target->RebuildPhysicsBody(room);
            InstanceList_InsertByDepth(room->active, target);
            InstanceIdMap().Insert(uint32_t(target->i_id), target);
        }
        // Tells CreateRoomInstances that this instance must not get a create event, as it arrives
        // with the state it had in the room before.
        target->i_carriedover = 1;
        delete copy;
    }
    // The copies are already deleted, so just the array goes; Carried_Free would delete them a
    // second time.
    InstanceArray_Free(g_carried);
}

// The create events and creation codes of the instances the room was just made with.
void CreateRoomInstances(CRoom* room) {
    for (int32_t i = 0; i < room->new_id_count; ++i) {
        // Looked up by id at its turn, since an earlier create event may have removed this
        // instance.
        CInstance* instance = Instance_FindById(room->new_ids[i]);
        if (!instance) continue;
        if (instance->i_carriedover) {
            instance->i_carriedover = 0;
            continue;
        }
        if (instance->i_marked) continue;
        PerformEventAs(instance, instance, instance->i_objindex, EV_CREATE, 0);
        if (instance->i_creationcode) {
            ScriptValue result{};
            Code_ExecuteAndReport(instance, instance, instance->i_creationcode, &result);
            ScriptValue_Free(result);
        }
        instance->i_createdone = 1;
    }
    MemoryManager::Free(room->new_ids);
    room->new_ids = nullptr;
    room->new_id_count = 0;
}

// The code runs on a temporary instance that joins neither the room's list nor the id map and is
// gone afterwards.
void RunRoomCreationCode(CRoom* room) {
    if (!room->code) return;
    auto* instance = new CInstance(0, 0, 0, 0, false);
    ScriptValue result{};
    Code_ExecuteAndReport(instance, instance, room->code, &result);
    ScriptValue_Free(result);
    delete instance;
}

// Copies every live persistent instance into the carried list and marks the original.
void CarryPersistentInstances(CRoom* room) {
    // Drops copies left over from an earlier departure that no room took in.
    Carried_Free();
    for (CInstance* instance = room->active.head; instance;) {
        CInstance* next = instance->i_next;
        if (!instance->i_marked && !instance->i_deactivated && instance->i_persistent) {
            auto* copy = new CInstance(instance->i_x, instance->i_y, instance->i_id, instance->i_objindex, false);
            copy->Assign(*instance, false);
            InstanceArray_AddUnique(g_carried, copy);
            instance->i_marked = 1;
        }
        instance = next;
    }
}

}  // namespace

CRoom* RunningRoom(int32_t roomIndex) {
    return roomIndex >= 0 && roomIndex < g_store.count ? g_store.rooms[roomIndex] : nullptr;
}

int32_t RunningRoom_Count() { return g_store.count; }

// Takes over the array and the rooms in it: Store_Clear later deletes the rooms and frees the
// array through MemoryManager, so it must have been allocated there. An index outside the store
// leaves no current room.
void RunningRoom_ReplaceAll(CRoom** rooms, int32_t count, int32_t current) {
    Store_Clear();
    g_store = {rooms, count};
    Run_RoomIndex = current;
    Room_SetCurrent(RunningRoom(current));
}

void StartRoom(int32_t n, bool startingGame) {
    // Cleared before any event runs, so a room change requested by the new room's own events
    // survives until the next check.
    New_Room = -1;
    if (startingGame) IO_Clear();
    Effect_Clear();
    Run_RoomIndex = n;
    if (n < 0) {
        // An empty room order: there is no room to enter.
        Room_SetCurrent(nullptr);
        return;
    }
    Store_Grow(n + 1);
    CRoom* room = g_store.rooms[n];
    bool kept = room != nullptr;
    if (kept) {
        // Undoes what EndRoom did when this persistent room was left: its instances return to
        // their objects' lists and to the id map, so events and lookups reach them again.
        for (CInstance* instance = room->active.head; instance; instance = instance->i_next) {
            if (instance->i_object) instance->i_object->AddInstance(instance);
            InstanceIdMap().Insert(uint32_t(instance->i_id), instance);
        }
    } else {
        room = new CRoom();
        g_store.rooms[n] = room;
        room->Assign(Room_Data(n), true);
    }
    Room_SetCurrent(room);
    Room_ApplyWindowSize();
    // Carried instances enter before the create events, so creation code can already find them.
    TakeCarriedInstances(room);
    // A kept room gets neither create events nor its creation code again, but it does get the room
    // start event below.
    if (!kept) CreateRoomInstances(room);
    room->RemoveMarked();
    if (startingGame) {
        PerformEventAll(EV_OTHER, kEventGameStart);
        room->RemoveMarked();
    }
    if (!kept) RunRoomCreationCode(room);
    PerformEventAll(EV_OTHER, kEventRoomStart);
    room->RemoveMarked();
}

void EndRoom(bool endingGame) {
    CRoom* room = Run_Room;
    if (!room) return;
    room->RemoveMarked();
    // The end events run with New_Room at -1, and the request is put back afterwards, which also
    // discards any change those events asked for.
    int32_t pending = New_Room;
    New_Room = -1;
    PerformEventAll(EV_OTHER, kEventRoomEnd);
    room->RemoveMarked();
    if (endingGame) {
        PerformEventAll(EV_OTHER, kEventGameEnd);
        room->RemoveMarked();
    }
    New_Room = pending;
    IO_DeleteAllVirtualKeys();
    // Comes after the end events, so the copies include what those events changed.
    CarryPersistentInstances(room);
    room->RemoveMarked();
    if (room->persistent) {
        for (CInstance* instance = room->active.head; instance; instance = instance->i_next) {
            // Instances of a kept room leave their objects' lists and the id map but stay in the
            // room, so the next room's event walks do not reach them. Keep leaves the instance
            // itself alive.
            if (instance->i_marked || instance->i_deactivated || instance->i_persistent) continue;
            if (instance->i_object) instance->i_object->RemoveInstance(instance);
            InstanceIdMap().DeleteValue(uint32_t(instance->i_id), instance, DisposeMode::Keep);
        }
        return;
    }
    // The slot is emptied before the delete, so RunningRoom cannot return a dead room and the next
    // visit builds a new one from Room_Data.
    for (int32_t i = 0; i < g_store.count; ++i)
        if (g_store.rooms[i] == room) g_store.rooms[i] = nullptr;
    Room_SetCurrent(nullptr);
    delete room;
}

// The index arrives by value, so it survives EndRoom and StartRoom changing New_Room.
void GotoRoom(int32_t roomIndex) {
    EndRoom(false);
    StartRoom(roomIndex, false);
}

void StartGame() {
    DebugConsole->Output("StartGame()\n");
    VM_World = World_VMOps;
    // Built before a room starts, since the event walks find their objects through these lists.
    ObjectLists_Build();
    Score = 0;
    Lives = -1;
    Cursor_Sprite = -1;
    Step_Counter = 0;
    Transition_Kind = 0;
    Events_Reset();
    Library_RunInitCode();
    if (!Extension_CallInitFunctions()) {
        // No room can be entered: the game ends instead of running an empty loop.
        ProgramConsole->Output("Failed to initialise the extension packages.\n");
        New_Room = -400;
        RunFlag = 0;
        return;
    }
    GR_Window_Set_Cursor((g_GameOptions.flags & kOptionShowCursor) ? kCursorDefault : kCursorNone);
    Store_Clear();
    Store_Grow(Room_Count());
    Carried_Free();
    DebugForm_Create();
    if (!Run_WaitForDebugger) StartRoom(Room_First(), true);
    DebugConsole->Output("StartGame() - DONE\n");
    uint32_t total = MemoryManager::Total(0);
    DebugConsole->Output("Total memory used = %d(0x%08lx) bytes\n", int(total), static_cast<unsigned long>(total));
}

// Just the current room gets end events; persistent rooms left earlier are deleted by Store_Clear
// without any. Copies carried by EndRoom remain until the next StartGame or
// PersistentInstances_Free.
void EndGame() {
    DebugForm_SaveSettings();
    EndRoom(true);
    Store_Clear();
    Room_SetCurrent(nullptr);
    if (Extension_CallFinalFunctions()) GR_Window_Set_Cursor(kCursorDefault);
}

void PersistentInstances_Free() { Carried_Free(); }

void MainLoop_Begin() {
    if (RunFlag == 0) {
        RunFlag = 1;
        StartGame();
        // StartGame clears RunFlag when an extension fails to initialise; leaving here keeps the
        // line below from setting it again.
        if (RunFlag == 0) return;
    }
    RunFlag = 1;
    Run_Paused = 0;
    // Comes after StartGame, so loading time is not charged to the first frame.
    MainLoop_ResetTimers();
    if (Run_WaitForDebugger) {
        Run_Paused = 1;
        Profiler_Init(nullptr, 0);
        ProgramConsole->Output("...Waiting for debugger to connect...\n");
    } else if (Switches.profileDumpFile) {
        Profiler_Init(Switches.profileDumpFile, Switches.profileDumpCount);
    }
}

void Game_Pause() { Run_Paused = 1; }

void Debug_StepIfPaused() {
    if (RunFlag && Run_Paused) DoASingleStep();
}

// Has none of the waiting or frame counting of DoAFrame. The picture is finished just when no room
// change is pending, and the next graphics frame is opened at once.
void DoASingleStep() {
    PumpMessages();
    DoAStep();
    if (New_Room == -1 && Run_DrawEnabled) {
        GR_D3D_Finish_Frame(true);
        GR_D3D_Start_Frame();
    }
    if (Run_RoomStateMachine()) PumpMessages();
}

void Debug_StopGame() {
    RunFlag = 0;
    Run_Paused = 0;
    // In debug mode the loop is stopped but the game is neither ended nor the process told to
    // quit.
    if (Switches.debugMode) return;
    EndGame();
    PostQuit();
}

void Run_StartupHook() {}
