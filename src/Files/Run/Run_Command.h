#pragma once
// The engine operations that the game built-ins and the actions share: creating, destroying and
// changing instances, moving them, searching them by shape, position and distance, testing
// places, the room changes and game end and restart requests, and saving the screen. Bad
// arguments are reported as run-time errors.
#include <cstdint>

class CInstance;

// The text followed by the number in decimal, in one buffer that every call overwrites.
const char* Command_FormatMessage(const char* text, int32_t number);

// A new instance in the current room with its create event run; null (error reported) when the
// object does not exist or there is no room. The moving form sets speed, then direction, before
// the create event.
CInstance* Command_CreateInstance(int32_t object, float x, float y);
CInstance* Command_CreateInstanceMoving(int32_t object, float x, float y, float speed, float direction);
// The destroy event runs once; the instance is marked for removal.
void Command_DestroyInstance(CInstance* instance);
void Command_ChangeInstance(CInstance* instance, int32_t object, bool performEvents);
// Sets the sprite; a sprite that does not exist is reported.
void Command_SetSprite(CInstance* instance, int32_t sprite);

// Up to tries random places in the room (the whole sprite inside when the instance has a shape),
// put on the snaps where they are above 0; the instance moves to the first free of solid
// instances, and stays where it is when none is.
void Command_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int tries);
// Whether x and y lie within 0.001 of a multiple of their snap (a snap of 0 or less: any value).
bool Command_IsSnapped(const CInstance* instance, int32_t hsnap, int32_t vsnap);
// Moves the instance to the nearest multiple of the snaps (a snap of 0 or less leaves that axis).
void Command_Snap(CInstance* instance, float hsnap, float vsnap);
// The wrap action: an instance leaving the room on a side it moves towards comes in on the other.
void Command_Wrap(CInstance* instance, bool horizontal, bool vertical);
// Points the motion at (x, y) with that speed.
void Command_MoveTowards(CInstance* instance, float x, float y, float speed);
// Moves one pixel at a time along the direction while the place stays free (of every instance
// with all, else of solid ones), at most maxDistance pixels (1000 for 0 or less).
void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all);
// Moves one pixel at a time along the direction until the place is free, at most maxDistance
// pixels (1000 for 0 or less).
void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all);
// Turns the motion away from what self would run into (every instance with all, else solid
// ones): the speeds negated on a blocked axis, or (advanced) the direction searched in steps of
// 10 degrees.
void Command_Bounce(CInstance* self, bool advanced, bool all);
// -3 all, an instance id, or an object with its descendants; marked and deactivated instances
// do not count.
int32_t Command_InstanceNumber(int32_t target);

// Searches of the target (-3 all, an instance id, or an object with its descendants; marked and
// deactivated instances never count): the first instance whose shape the point, rectangle,
// inscribed ellipse or line touches; with notme the caller never counts.
CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notme);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notme);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                                 bool notme);
CInstance* Command_InstancePosition(float x, float y, int32_t target);
bool Command_PositionMeeting(float x, float y, int32_t target);
// The instance of -3 or an object whose position is nearest to (furthest from) the point; none
// 10,000 pixels away or more is nearest. The first of equals wins.
CInstance* Command_InstanceNearest(float x, float y, int32_t target);
CInstance* Command_InstanceFurthest(float x, float y, int32_t target);
// Destroys every instance at the point (precise).
void Command_PositionDestroy(float x, float y);
// Changes every instance at the point (precise) into the object.
void Command_PositionChange(float x, float y, int32_t object, bool performEvents);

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
// Writes the screen as an opaque PNG file.
void Command_SaveScreen(const char* fileName);
