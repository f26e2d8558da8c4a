#pragma once
// Event dispatch: finding the event an instance runs (through its object's parent chain, with the
// collision rule for ancestors of the other object), the 32-deep nesting guard, the current
// event that scripts see, and the library initialisation code run at game start.
#include <cstdint>

class CEvent;
class CInstance;
class CObject;

// Nested events at most.
constexpr int kMaxEventDepth = 32;
extern int32_t Event_Depth;

CEvent* Event_Find(int32_t objectIndex, int type, int subtype, CObject** holder);
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int type, int subtype);
void PerformEventAs(CInstance* self, CInstance* other, int32_t objectIndex, int type, int subtype);
void PerformInstanceEvent(CInstance* self, CInstance* other, int type, int subtype);
void PerformEventAll(int type, int subtype);
// Runs moment of the time line on self and other (nothing while a room change is pending or for
// a missing time line or moment); the current event meanwhile is the time line's index, type
// 100000 and the moment's step.
void PerformTimelineEvent(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment);

// The library initialisation code: texts run once at game start (nothing in the game file
// supplies them; a loader may).
extern char** Library_InitCode;
extern int32_t Library_InitCodeCount;
bool Library_RunInitCode();
void Library_FreeInitCode();
