#pragma once
// The engine operations that the game built-ins and the actions share: creating, destroying and
// changing instances, counting them, testing places, and the room changes and game end and restart requests.
// Bad arguments are reported as run-time errors.
#include <cstdint>

class CInstance;

// The text followed by the number in decimal, in one buffer that every call overwrites.
const char* Command_FormatMessage(const char* text, int32_t number);

// A new instance in the current room with its create event run; null (error reported) when the
// object does not exist or there is no room.
CInstance* Command_CreateInstance(int32_t object, float x, float y);
// The destroy event runs once; the instance is marked for removal.
void Command_DestroyInstance(CInstance* instance);
void Command_ChangeInstance(CInstance* instance, int32_t object, bool performEvents);
// -3 all, an instance id, or an object with its descendants; marked and deactivated instances
// do not count.
int32_t Command_InstanceNumber(int32_t target);

// The first instance of the target that self would touch at (x, y) (precise); null when none.
// Self stays where it was.
CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t target);
bool Command_PlaceMeeting(CInstance* self, int32_t target, float x, float y);
// Whether self at (x, y) would touch no instance at all (PlaceEmpty) or no solid one (PlaceFree).
bool Command_PlaceEmpty(CInstance* self, float x, float y);
bool Command_PlaceFree(CInstance* self, float x, float y);

void Command_RoomGoto(int32_t room);
void Command_RoomGotoPrevious();
void Command_RoomGotoNext();
void Command_RoomRestart();
void Command_GameEnd();
void Command_GameRestart();
