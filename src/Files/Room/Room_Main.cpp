/*
 * Holds the rooms and their names in two arrays that share one index, and the play order as a
 * third array of such indices. Start-up fills them through Room_Load and Room_LoadOrder, after
 * which Room_Prepare checks the order and compiles room and instance scripts when the game has no
 * ready code. Lookups treat an empty slot as a room that does not exist. Rooms made at run time
 * are appended to the list but not to the order, so Room_Next and Room_Previous do not reach them.
 */
#include "Files/Room/Room_Main.h"

#include <cstdio>
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Error.h"
#include "Files/Platform/cARRAY.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/GameHeader.h"

namespace {

// g_rooms and g_names must keep the same length, since one index serves both.
cARRAY_CLASS<CRoom> g_rooms;
cARRAY_MEMORY<char> g_names;
cARRAY_STRUCTURE<int32_t> g_order;

// Takes the next free index and names the room after it: with 12 slots in use the room gets index
// 12 and the name "__newroom12". Existing indices do not shift.
int32_t AppendRoom(CRoom* room) {
    int32_t index = g_rooms.Count();
    char name[32];
    std::snprintf(name, sizeof name, "__newroom%d", index);
    room->SetName(name);
    g_rooms.SetLength(index + 1);
    g_rooms.Set(index, room);
    g_names.SetLength(index + 1);
    // The table needs its own copy because the buffer lives on the stack.
    g_names.Set(index, String_Duplicate(name));
    return index;
}

bool ReportCompileError() {
    char message[1024];
    std::snprintf(message, sizeof message, "COMPILATION ERROR in room script\n%s", Code_ErrorText ? Code_ErrorText : "");
    Code_LogError(message, false);
    return false;
}

}  // namespace

void Room_InitGlobals() {
    RoomDraw_Init();
    g_rooms.SetLength(0);
    g_names.SetLength(0);
    g_order.SetLength(0);
}

bool Room_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int count = 0;
    const uint8_t* entries =
        image.Table(GameChunk{ChunkTag("ROOM"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                    "the room table runs past its chunk");
    if (!entries) return false;
    g_rooms.SetLength(0);
    g_names.SetLength(0);
    if (count == 0) return true;
    g_rooms.SetLength(count);
    g_names.SetLength(count);
    // Every slot is emptied before the first room is read, so a load that stops halfway leaves
    // nulls rather than undefined entries behind it.
    for (int i = 0; i < count; ++i) {
        g_rooms.Set(i, nullptr);
        g_names.Set(i, nullptr);
    }
    for (int i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(entries + 4 * i);
        // A zero offset marks a gap: the slot stays null and later rooms keep their indices.
        if (entry == 0) continue;
        auto* room = new CRoom();
        // Stored before loading, so the table already holds the room if LoadFromChunk fails.
        g_rooms.Set(i, room);
        if (!room->LoadFromChunk(image, entry, g_GameHeader.formatVersion)) return false;
        g_names.Set(i, String_Duplicate(room->name));
    }
    return true;
}

bool Room_LoadOrder() {
    const SGameHeader& header = g_GameHeader;
    g_order.SetLength(0);
    g_order.SetLength(header.roomOrderCount);
    for (int i = 0; i < header.roomOrderCount; ++i) g_order[i] = ReadI32(header.roomOrder + 4 * i);
    return true;
}

namespace {

// The game starts in the first room of the order: an order that is empty or names a room the
// file does not have cannot be played.
bool RoomOrderIsSound() {
    const char* fault = g_order.Count() == 0 ? "The game has no rooms to play." : nullptr;
    // Declared outside the loop because fault may point into it until the message is shown.
    char text[128];
    for (int i = 0; !fault && i < g_order.Count(); ++i) {
        if (g_rooms.Get(g_order[i])) continue;
        std::snprintf(text, sizeof text, "The room order names room %d, which does not exist.", int(g_order[i]));
        fault = text;
    }
    if (!fault) return true;
    ShowMessageBox(fault);
    return false;
}

}  // namespace

// Needs both the rooms and the order loaded. Returns true at once when the game brings its own
// code, as nothing is left to compile.
bool Room_Prepare() {
    if (!RoomOrderIsSound()) return false;
    if (g_GameFile.hasCode) return true;
    bool result = true;
    for (int32_t index = 0; index < g_rooms.Count(); ++index) {
        CRoom* room = g_rooms.Get(index);
        if (!room) continue;
        const char* roomName = g_names.Get(index) ? g_names.Get(index) : "";
        char name[256];
        if (room->code && room->code_text && *room->code_text) {
            std::snprintf(name, sizeof name, "Room.%s", roomName);
            // A failing room script ends the whole preparation.
            if (!room->code->Compile(name)) return ReportCompileError();
        }
        if (!room->record) continue;
        for (int32_t i = 0; i < room->record->instanceCount; ++i) {
            CCode* code = CodeTable_Get(room->record->instances[i].code);
            if (!code) continue;
            // The name identifies the script in error messages: the fourth instance of a room
            // called rm_a becomes "Instance.rm_a.3".
            std::snprintf(name, sizeof name, "Instance.%s.%d", roomName, i);
            if (!code->Compile(name)) {
                result = ReportCompileError();
                // Leaves only this room's instances; the following rooms are still compiled, so
                // their errors are reported too, while the result stays false.
                break;
            }
        }
    }
    return result;
}

int32_t Room_Count() { return g_rooms.Count(); }
bool Room_Exists(int32_t index) { return g_rooms.Get(index) != nullptr; }
CRoom* Room_Data(int32_t index) { return g_rooms.Get(index); }

const char* Room_GetName(int32_t index) {
    const char* name = Room_Exists(index) ? g_names.Get(index) : nullptr;
    return name ? name : "<undefined>";
}

// Compares case-sensitively and returns the lowest matching index, or -1 for no match or a null
// name.
int32_t Room_Find(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < g_rooms.Count(); ++i) {
        const char* roomName = g_names.Get(i);
        if (Room_Exists(i) && roomName && std::strcmp(roomName, name) == 0) return i;
    }
    return -1;
}

int32_t Room_First() { return g_order.Count() ? g_order[0] : -1; }
int32_t Room_Last() { return g_order.Count() ? g_order[g_order.Count() - 1] : -1; }

// Searches from the front, starting at the second entry because the first has no predecessor. In
// the order 3, 5, 3, 7 the room before 3 is 5.
int32_t Room_Previous(int32_t room) {
    for (int i = 1; i < g_order.Count(); ++i)
        if (g_order[i] == room) return g_order[i - 1];
    return -1;
}

// Searches from the back, starting at the last entry but one, so a repeated room counts at its
// latest place that has a successor: in 3, 5, 3, 7 the room after 3 is 7. The final entry gives -1
// unless the room also appears earlier.
int32_t Room_Next(int32_t room) {
    for (int i = g_order.Count() - 2; i >= 0; --i)
        if (g_order[i] == room) return g_order[i + 1];
    return -1;
}

int32_t Room_Add() { return AppendRoom(new CRoom()); }

int32_t Room_Duplicate(int32_t index) {
    CRoom* source = Room_Data(index);
    if (!source) return -1;
    auto* room = new CRoom();
    room->created_at_run_time = 1;
    // The copy is listed under its generated name, not under the source's.
    int32_t added = AppendRoom(room);
    room->Assign(Room_Data(index), false);
    return added;
}

bool Room_Assign(int32_t a, int32_t b) {
    if (!Room_Exists(a) || !Room_Exists(b)) return false;
    auto* room = new CRoom();
    // Copied into a fresh room before the old one is deleted, so assigning a room to itself works.
    // The entry in g_names is left alone: slot a keeps its name.
    room->Assign(Room_Data(b), true);
    delete g_rooms.Get(a);
    g_rooms.Set(a, room);
    return true;
}

void Room_FreeAll() {
    // The current room is cleared first so that it does not point at a room while the list is
    // emptied.
    Room_SetCurrent(nullptr);
    g_rooms.SetLength(0);
    g_order.SetLength(0);
    g_names.SetLength(0);
    Step_Counter = 0;
}
