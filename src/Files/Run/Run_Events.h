#pragma once
// The event passes of the step. Each pass takes a limit from the creation counter and reaches
// only the instances of the objects that have the event (the per-event object lists), skipping
// destroyed (marked) and deactivated instances and those created after the pass began.
#include <cstdint>

constexpr int kStepNormal = 0;
constexpr int kStepBegin = 1;
constexpr int kStepEnd = 2;

void HandleStep(int subtype);
// The moments of every running time line that its position passes this step.
void HandleTimelines();
void HandleAlarm();
// Keyboard, key press and key release of every key, then the any-key and no-key subtypes.
void HandleKeyboard();
// The two joysticks as mouse events 16 to 43.
void HandleJoystick();
// Buttons, enter and leave, global buttons and the wheel as mouse events.
void HandleMouse();
// Outside room, intersect boundary, outside view and boundary view.
void HandleOther();
// The platform's asynchronous hooks, then the pending requests from the head of the list: each
// active one runs its process routine; one receiving a transfer reports its progress (event 62);
// a finished one is unlinked, its completion builds the result map, its event runs with the map
// as async_load, the map is destroyed with the containers it owns, and the record is deleted
// (the walk then starts again from the head). Each pass looks at a record once.
void HandleAsync();
void HandleCollision();

// The event (type, subtype) for every eligible instance of the objects listed for it.
void PerformListedEvent(int type, int subtype);
// An asynchronous event (other 60 to 64, 67, 69 to 72) for every eligible instance; run even
// while a room change is pending. Other numbers do nothing.
void PerformAsyncEvent(int number);
// The event for every instance of the objects listed for it, those marked for removal,
// deactivated or created meanwhile included; run even while a room change is pending.
void PerformListedEventOnAll(int type, int subtype);
class HTTP_REQ_CONTEXT;
// The progress map of a transfer {"id", "status" 1, "url", "contentLength", "sizeDownloaded"} in
// a new map whose handle goes to map; returns event 62.
int32_t Async_BuildProgressMap(HTTP_REQ_CONTEXT* request, void* argument, int32_t* map);
// Mouse positions in the room: the joystick detection is requested again at game start.
void Events_Reset();
