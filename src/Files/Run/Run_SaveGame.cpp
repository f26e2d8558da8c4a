/*
 * Turns the running world into a stream of typed values and back again. A save writes the run-time
 * globals, global variables, rooms and virtual keys in one fixed order, and a load must read them
 * in that same order. Loading runs in two phases: the sections are first parsed into a holding
 * struct, and only when all of them have passed do the apply functions move their contents into
 * the live globals and room store. A load request just records a buffer handle, which the step
 * picks up later; two handles keep track of what is queued and which buffer must be deleted
 * afterwards.
 */
#include "Files/Run/Run_SaveGame.h"

#include <initializer_list>
#include <utility>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Buffer/Buffer_ValueStream.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/IO/LoadSave.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Files/Variable/Variable_Global.h"
#include "Platform/MemoryManager.h"

namespace {

// Written as the first value and compared for equality on load, so any change to the order or type
// of the saved values needs a new number here.
constexpr int32_t kSaveVersion = 851;
// Only the starting size: the buffer is created with BUFFER_GROW, so a larger world still fits.
constexpr int32_t kSaveFileBufferSize = 131072;

// The buffer a load waits in, by handle: a buffer deleted before the next step is not read.
int32_t g_queuedLoad = -1;
// The buffer game_load made from its file; while there is one, further loads are refused.
int32_t g_loadBuffer = -1;

// The run-time globals section, read but not yet in force.
struct SSavedRunGlobals {
    int32_t gameId, roomIndex, newRoom, transitionKind, score, showScore, captionChanged;
    // The three caption texts are owned by this struct until ApplyGlobals moves them out; Drop
    // frees whatever is left.
    char* captionScore;
    int32_t lives, showLives;
    char* captionLives;
    double health;
    int32_t showHealth;
    char* captionHealth;
    int32_t cursorSprite, stepCounter, drawEnabled;
};

// The rooms section, read but not yet in force: the store's slots (null for an empty one).
struct SSavedRooms {
    CRoom** rooms;
    int32_t count, lastInstanceId, lastTileId;
};

// Everything of a saved game that replaces the world at once.
struct SSavedGame {
    // The braces zero the pointers and counts, which lets Drop run on a load that failed at its
    // very first value.
    SSavedRunGlobals globals{};
    SSavedGlobalVariables variables;
    SSavedRooms rooms{};
};

// Serves both outcomes of a load. After a failure it releases everything read so far; after a
// success the apply functions have already emptied the captions and rooms, so nothing now in use
// is freed.
void Drop(SSavedGame& saved) {
    for (char* text : {saved.globals.captionScore, saved.globals.captionLives, saved.globals.captionHealth})
        MemoryManager::Free(text);
    Variable_DropGlobals(saved.variables);
    for (int32_t i = 0; i < saved.rooms.count; ++i) delete saved.rooms.rooms[i];
    MemoryManager::Free(saved.rooms.rooms);
    saved = {};
}

// Flags are widened to 32 bits so that GameLoad_ReadGlobals can fetch them with ReadInt. The two
// functions must list the same values in the same order, because the stream is read back purely by
// position.
void GameSave_WriteGlobals(CBufferValueStream& s) {
    for (int32_t value : {kSaveVersion, Game_Id, Run_RoomIndex, New_Room, Transition_Kind, Score, int32_t(Show_Score),
                          int32_t(Caption_Changed)})
        s.Write(BUFFER_S32, value);
    s.WriteString(Caption_Score);
    s.Write(BUFFER_S32, Lives);
    s.Write(BUFFER_S32, Show_Lives);
    s.WriteString(Caption_Lives);
    s.Write(BUFFER_F64, Health);
    s.Write(BUFFER_S32, Show_Health);
    s.WriteString(Caption_Health);
    for (int32_t value : {Cursor_Sprite, Step_Counter, int32_t(Run_DrawEnabled)}) s.Write(BUFFER_S32, value);
}

// A pending room change that the frame can carry out: none, end, restart, load, stop, or a room.
bool IsRoomChange(int32_t value) {
    return value == -1 || value == -100 || value == -200 || value == -300 || value == -400 || Room_Exists(value);
}

bool GameLoad_ReadGlobals(CBufferValueStream& s, SSavedRunGlobals& g) {
    // Checked before any other read, so data in a different layout is turned away without being
    // interpreted.
    if (s.ReadInt() != kSaveVersion) return false;
    bool ok;
    for (int32_t* field : {&g.gameId, &g.roomIndex, &g.newRoom, &g.transitionKind, &g.score, &g.showScore,
                           &g.captionChanged})
        *field = s.ReadInt();
    g.captionScore = s.ReadString(ok);
    g.lives = s.ReadInt();
    g.showLives = s.ReadInt();
    g.captionLives = s.ReadString(ok);
    g.health = s.Read(BUFFER_F64);
    g.showHealth = s.ReadInt();
    g.captionHealth = s.ReadString(ok);
    for (int32_t* field : {&g.cursorSprite, &g.stepCounter, &g.drawEnabled}) *field = s.ReadInt();
    // A room number that no longer exists is refused here, since the frame would otherwise try to
    // enter it after the load. For example, -1 and -200 pass, while -7 passes only if Room_Exists
    // accepts it.
    return !s.Failed() && IsRoomChange(g.newRoom);
}

// The saved room index is not applied here; GameLoad_Read hands it to ApplyRooms, which makes it
// current together with the new room store.
void ApplyGlobals(SSavedRunGlobals& g) {
    Game_Id = g.gameId;
    New_Room = g.newRoom;
    Transition_Kind = g.transitionKind;
    Score = g.score;
    Show_Score = g.showScore != 0;
    Caption_Changed = g.captionChanged != 0;
    Lives = g.lives;
    Show_Lives = g.showLives != 0;
    Health = g.health;
    Show_Health = g.showHealth != 0;
    Cursor_Sprite = g.cursorSprite;
    Step_Counter = g.stepCounter;
    Run_DrawEnabled = g.drawEnabled != 0;
    for (auto [current, saved] : {std::pair{&Caption_Score, &g.captionScore}, std::pair{&Caption_Lives, &g.captionLives},
                                  std::pair{&Caption_Health, &g.captionHealth}}) {
        // Ownership moves instead of the text being copied: the old caption is freed, the saved
        // pointer takes its place, and the source is nulled so that the later Drop does not free a
        // caption in use.
        MemoryManager::Free(*current);
        *current = *saved;
        *saved = nullptr;
    }
}

// Empty slots are written too, as a lone 0, so that each room returns to the same slot. With rooms
// in slots 0 and 2 of three, the flags are 1, 0, 1, and a room's state follows each 1.
void GameSave_WriteRooms(CBufferValueStream& s) {
    int32_t count = RunningRoom_Count();
    for (int32_t value : {count, Instance_LastId, Tile_LastId}) s.Write(BUFFER_S32, value);
    for (int32_t i = 0; i < count; ++i) {
        CRoom* room = RunningRoom(i);
        s.Write(BUFFER_S32, room ? 1 : 0);
        if (room) room->WriteState(s);
    }
}

bool GameLoad_ReadRooms(CBufferValueStream& s, SSavedRooms& r, int32_t current) {
    int32_t count = s.ReadInt();
    r.lastInstanceId = s.ReadInt();
    r.lastTileId = s.ReadInt();
    // Every slot takes at least its presence flag.
    if (s.Failed() || count < 0 || int64_t(count) * 4 > int64_t(s.Remaining())) return false;
    // The slots have to start out null: those skipped below are never written, yet the final check
    // and Drop both read them. The extra byte keeps the request above zero when count is 0.
    r.rooms = static_cast<CRoom**>(MEM_ALLOC(sizeof(CRoom*) * size_t(count) + 1, true));
    // Set before the rooms are read, so that if the third room fails, Drop still deletes the first
    // two and the partly read one.
    r.count = count;
    for (int32_t i = 0; i < count; ++i) {
        if (s.ReadInt() == 0) continue;
        r.rooms[i] = new CRoom();
        if (!r.rooms[i]->ReadState(s)) return false;
    }
    // The current room must be one of the running rooms (or none, -1).
    return !s.Failed() && (current == -1 || (current >= 0 && current < count && r.rooms[current]));
}

// The world of the saved game replaces the running one; no event runs.
void ApplyRooms(SSavedRooms& r, int32_t current) {
    // The old room's instances go first, while the room and its lists still exist.
    if (CRoom* room = Run_Room) {
        room->DestroyActiveInstances();
        room->DestroyInactiveInstances();
    }
    Object_ClearAllInstanceLists();
    // What the map still holds outside every room list is destroyed with it; the instances of
    // kept rooms go with their rooms.
    SInstanceArray orphans;
    // Instances without a list are only collected here, because deleting them during the walk
    // could disturb the map being iterated. They are deleted once the map is empty.
    for (auto it = InstanceIdMap().Begin(); !it.AtEnd(); it.Next())
        if (!it.Value()->i_list) InstanceArray_AddUnique(orphans, it.Value());
    InstanceIdMap().Clear(DisposeMode::Keep);
    for (int32_t i = 0; i < orphans.count; ++i) delete orphans.items[i];
    InstanceArray_Free(orphans);

    // The counters resume from the saved values, so ids handed out after the load carry on from
    // those of the loaded instances and tiles.
    Instance_SetIdCounter(r.lastInstanceId);
    Tile_SetIdCounter(r.lastTileId);
    RunningRoom_ReplaceAll(r.rooms, r.count, current);
    // The store now owns the block and its rooms; without this reset, the Drop in GameLoad_Read
    // would delete the rooms just installed.
    r = {};
    Room_ApplyWindowSize();
    if (Run_Room) Run_Room->JoinWorld();
}

}  // namespace

void GameSave_Write(IBuffer* buffer) {
    CBufferValueStream stream(buffer);
    GameSave_WriteGlobals(stream);
    Variable_SaveGlobals(stream);
    GameSave_WriteRooms(stream);
    IO_SaveVirtualKeys(buffer);
}

bool GameLoad_Read(IBuffer* buffer) {
    CBufferValueStream stream(buffer);
    SSavedGame saved;
    // The chain stops at the first section that fails. The virtual keys have no place in the
    // holding struct and are read straight from the buffer, so they come last, after every other
    // section has passed.
    bool whole = GameLoad_ReadGlobals(stream, saved.globals) && Variable_ReadGlobals(stream, saved.variables) &&
                 GameLoad_ReadRooms(stream, saved.rooms, saved.globals.roomIndex) && IO_LoadVirtualKeys(buffer);
    if (!whole) {
        Drop(saved);
        DebugConsole->Output("WARNING: Load game failed, the saved game is damaged or of another version\n");
        return false;
    }
    ApplyGlobals(saved.globals);
    Variable_ApplyGlobals(saved.variables);
    ApplyRooms(saved.rooms, saved.globals.roomIndex);
    Drop(saved);
    return true;
}

void GameSave_ToFile(const char* name) {
    if (!name) return;
    int32_t handle = Buffer_Create(kSaveFileBufferSize, BUFFER_GROW, 1);
    IBuffer* buffer = Buffer_Get(handle);
    GameSave_Write(buffer);
    // The buffer is new and written from its start, so its position equals the number of bytes to
    // store.
    if (!LoadSave_WriteSaveFile(name, buffer->Data(), buffer->Position()))
        DebugConsole->Output("WARNING: Game save failed, %s could not be written\n", name);
    Buffer_Delete(handle);
}

bool GameSave_ToBuffer(int32_t handle) {
    IBuffer* buffer = Buffer_Get(handle);
    if (!buffer) return false;
    GameSave_Write(buffer);
    return true;
}

void GameLoad_FromFile(const char* name) {
    int32_t handle = Buffer_Create(0, BUFFER_GROW, 1);
    // The buffer is created before the name is checked, so a null name also goes through the
    // branch that deletes it.
    if (!name || !Buffer_Get(handle)->Load(name, 0, -1, 0)) {
        DebugConsole->Output("WARNING: Game load failed, %s not found\n", name ? name : "");
        Buffer_Delete(handle);
        return;
    }
    // Once queued, the buffer belongs to g_loadBuffer and is deleted by GameLoad_Free; when
    // refused, it must be deleted here.
    if (GameLoad_QueueBuffer(handle))
        g_loadBuffer = handle;
    else
        Buffer_Delete(handle);
}

bool GameLoad_QueueBuffer(int32_t handle) {
    // Only a waiting game_load blocks the queue. A second game_load_buffer, or a game_load after
    // one, simply replaces the queued handle.
    if (g_loadBuffer != -1) {
        DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (!Buffer_Get(handle)) {
        DebugConsole->Output("WARNING: No buffer available for %d\n", handle);
        return false;
    }
    g_queuedLoad = handle;
    return true;
}

bool GameLoad_ProcessQueued() {
    if (g_queuedLoad == -1) return false;
    int32_t handle = g_queuedLoad;
    g_queuedLoad = -1;
    IBuffer* buffer = Buffer_Get(handle);
    bool loaded = false;
    if (buffer)
        loaded = GameLoad_Read(buffer);
    else
        DebugConsole->Output("WARNING: No buffer available for %d\n", handle);
    // Runs whether or not the load worked, so a failed one does not block later requests. Only a
    // buffer made by GameLoad_FromFile is deleted; one queued by handle stays with its owner.
    GameLoad_Free();
    return loaded;
}

void GameLoad_Free() {
    g_queuedLoad = -1;
    if (g_loadBuffer != -1) Buffer_Delete(g_loadBuffer);
    g_loadBuffer = -1;
}
