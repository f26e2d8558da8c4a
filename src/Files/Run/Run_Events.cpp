/*
 * Turns the step's input, alarms, time lines, room and view bounds and collisions into events on
 * instances. Most passes take a limit from Instance_CreationCounter and hand a visitor to
 * WalkListed, which filters instances through Eligible. Time lines and collisions walk other lists
 * but apply the same filter, while PerformListedEventOnAll applies none. HandleMouse moves the
 * current mouse position into the previous one before reading the new one, and the enter and leave
 * tests depend on that pair.
 */
#include "Files/Debug/Profiler.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Run/Run_Events.h"

#include <cmath>
#include <initializer_list>

#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_Joystick.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Timeline/TimeLine_Main.h"

namespace {

constexpr int kAlarmCount = 12;
constexpr int kFirstKey = 8;
constexpr int kKeyNone = 0, kKeyAny = 1;

// Mouse events (type 6).
constexpr int kMouseNoButton = 3;
constexpr int kMousePressedBase = 3;   // + button: left, right, middle pressed
constexpr int kMouseReleasedBase = 6;  // + button
constexpr int kMouseEnter = 10, kMouseLeave = 11;
constexpr int kMouseGlobalPressed = 12, kMouseGlobalReleased = 13;
constexpr int kMouseGlobalButtonBase = 49;    // + button: global held
constexpr int kMouseGlobalPressedBase = 52;   // + button
constexpr int kMouseGlobalReleasedBase = 55;  // + button
constexpr int kMouseWheelUp = 60, kMouseWheelDown = 61;

// Joysticks: positions 0 to 65,535; events per joystick (left, right, up, down, buttons).
constexpr uint32_t kJoystickLow = 20000, kJoystickHigh = 44000;
constexpr int kJoystick1Base = 16, kJoystick2Base = 31;
// Lies above bits 0 and 1, which record the joysticks that answered, so one variable holds both
// the request and its result.
constexpr int32_t kJoystickDetect = 0x10000;

// Other events (type 7).
constexpr int kOtherOutside = 0, kOtherBoundary = 1;
constexpr int kOtherOutsideView = 40, kOtherBoundaryView = 50;
constexpr int kViewCount = 8;

int32_t g_joystickFlags = kJoystickDetect;
int32_t g_mouseX, g_mouseY, g_mousePreviousX, g_mousePreviousY;

// Passes take the counter's old value as limit and then advance it. With the counter at 500 the
// limit is 500 and the counter becomes 501: an instance stamped 500 takes part, one stamped 501
// waits for a later pass.
bool Eligible(const CInstance* instance, int64_t limit) {
    return !instance->i_marked && !instance->i_deactivated && instance->i_creationstamp <= limit;
}

// Calls visit for every eligible instance of the objects listed for (type, subtype), each
// object's own instances in list order, the successor taken before the visit.
template <class Visit>
void WalkListed(int type, int subtype, int64_t limit, Visit visit) {
    // Out-of-range numbers are dropped here, so callers may pass computed subtypes without
    // checking them against the list tables.
    if (type < 0 || type >= kEventTypeCount || subtype < 0 || subtype >= kEventSubtypeCount) return;
    for (int32_t i = 0; i < ObjectListCounts[type][subtype]; ++i) {
        CObject* object = Object_FindByIndex(ObjectLists[type][subtype].items[i]);
        if (!object) continue;
        for (auto* node = object->instances.Head(); node;) {
            // Read first because the visit runs game events, which may take this node out of the
            // list.
            auto* next = node->next;
            if (Eligible(node->item, limit)) visit(node->item);
            node = next;
        }
    }
}

void PerformMouseEvent(int number) { PerformListedEvent(EV_MOUSE, number); }

// The point test is made when the walk reaches the instance, so movement caused by an earlier
// instance's event in the same walk already counts.
void PerformMouseEventAt(int number) {
    int64_t limit = Instance_CreationCounter++;
    WalkListed(EV_MOUSE, number, limit, [number](CInstance* instance) {
        if (instance->CollisionPoint(float(g_mouseX), float(g_mouseY), true))
            PerformInstanceEvent(instance, instance, EV_MOUSE, number);
    });
}

// Both mouse positions are tested against the instance where it stands now. An instance that
// slides under a resting mouse therefore gets neither event, because the two points are equal and
// give the same answer. The leave walk takes a fresh limit, so instances created by enter events
// can take part in it.
void HandleMouseEnterLeave() {
    int64_t limit = Instance_CreationCounter++;
    WalkListed(EV_MOUSE, kMouseEnter, limit, [](CInstance* instance) {
        if (instance->CollisionPoint(float(g_mouseX), float(g_mouseY), true) &&
            !instance->CollisionPoint(float(g_mousePreviousX), float(g_mousePreviousY), true))
            PerformInstanceEvent(instance, instance, EV_MOUSE, kMouseEnter);
    });
    limit = Instance_CreationCounter++;
    WalkListed(EV_MOUSE, kMouseLeave, limit, [](CInstance* instance) {
        if (instance->CollisionPoint(float(g_mousePreviousX), float(g_mousePreviousY), true) &&
            !instance->CollisionPoint(float(g_mouseX), float(g_mouseY), true))
            PerformInstanceEvent(instance, instance, EV_MOUSE, kMouseLeave);
    });
}

// Fires on state, not on change: a stick held left runs its event at each call. The comparisons
// are strict, so positions from 20,000 to 44,000 form a dead zone, and x = 32,768 runs neither
// left nor right.
void JoystickEvents(int joystick, int base) {
    SJoystickState state;
    if (!Joystick_Read(joystick, &state)) return;
    if (state.x < kJoystickLow) PerformMouseEvent(base);
    if (state.x > kJoystickHigh) PerformMouseEvent(base + 1);
    if (state.y < kJoystickLow) PerformMouseEvent(base + 2);
    if (state.y > kJoystickHigh) PerformMouseEvent(base + 3);
    // Buttons count from 1, which leaves base + 4 unused: for the first joystick button 1 is event
    // 16 + 4 + 1 = 21 and button 8 is 28; for the second they are 36 and 43.
    for (int b = 1; b <= 8; ++b)
        if (state.buttons & (1u << (b - 1))) PerformMouseEvent(base + 4 + b);
}

// An instance whose sprite_index and mask_index both name no existing sprite is a point.
bool PositionOnly(const CInstance* instance) {
    return !Sprite_Exists(instance->i_spriteindex) && !Sprite_Exists(instance->i_maskindex);
}

struct SRect {
    float left, top, right, bottom;
};

bool PointInside(const CInstance* instance, const SRect& r) {
    return instance->i_x >= r.left && instance->i_x <= r.right && instance->i_y >= r.top && instance->i_y <= r.bottom;
}
// Edges are inclusive, so a box whose right side is exactly 0 still touches a room starting at 0
// and does not count as outside.
bool BoxTouches(const SBoundingBox& box, const SRect& r) {
    return box.right >= r.left && box.left <= r.right && box.bottom >= r.top && box.top <= r.bottom;
}
bool BoxWithin(const SBoundingBox& box, const SRect& r) {
    return box.left >= r.left && box.right <= r.right && box.top >= r.top && box.bottom <= r.bottom;
}

// The view's rectangle, its sides rounded to the nearest integer.
SRect ViewRect(const RoomView& view) {
    // The far sides round the sum, not the size, so the rounded width can differ from wview: xview
    // 0.4 with wview 100.4 gives 0 to 101. Under the default rounding mode halves go to the even
    // neighbour, so 2.5 becomes 2.
    return {std::nearbyint(view.xview), std::nearbyint(view.yview), std::nearbyint(view.xview + view.wview),
            std::nearbyint(view.yview + view.hview)};
}

// i_outsideroom works as a latch: the event runs once when the instance is found outside, and can
// run again after a pass has seen it inside.
void OutsideRoomEvents(const SRect& room) {
    int64_t limit = Instance_CreationCounter++;
    WalkListed(EV_OTHER, kOtherOutside, limit, [&room](CInstance* instance) {
        bool inside = PositionOnly(instance) ? PointInside(instance, room)
                                             : BoxTouches(instance->GetBoundingBox(), room);
        if (inside) {
            instance->i_outsideroom = 0;
        } else if (!instance->i_outsideroom) {
            PerformInstanceEvent(instance, instance, EV_OTHER, kOtherOutside);
            // Set after the event, whatever the event did. An instance that wraps itself back into
            // the room keeps the flag until the next pass finds it inside and clears it.
            instance->i_outsideroom = 1;
        }
    });
}

// Intersect boundary and boundary view: the instance is not wholly inside the rectangle.
void BoundaryEvents(int number, const SRect& r) {
    int64_t limit = Instance_CreationCounter++;
    WalkListed(EV_OTHER, number, limit, [number, &r](CInstance* instance) {
        bool within = PositionOnly(instance) ? PointInside(instance, r) : BoxWithin(instance->GetBoundingBox(), r);
        if (!within) PerformInstanceEvent(instance, instance, EV_OTHER, number);
    });
}

// Outside view: the instance lies wholly outside the rectangle.
void OutsideViewEvents(int number, const SRect& r) {
    int64_t limit = Instance_CreationCounter++;
    WalkListed(EV_OTHER, number, limit, [number, &r](CInstance* instance) {
        bool touches = PositionOnly(instance) ? PointInside(instance, r) : BoxTouches(instance->GetBoundingBox(), r);
        if (!touches) PerformInstanceEvent(instance, instance, EV_OTHER, number);
    });
}

bool IsAsyncEvent(int number) {
    return (number >= 60 && number <= 64) || number == 67 || (number >= 69 && number <= 72);
}

// Both go back to where they were before this step's motion.
void StepBack(CInstance* a, CInstance* b) {
    for (CInstance* instance : {a, b}) {
        instance->SetPosition(instance->i_xprevious, instance->i_yprevious);
        // The path position goes back too; otherwise the instance would stand at its old place
        // while its path had already moved on.
        instance->SetPathPosition(instance->i_pathpositionprevious);
    }
}

// When either side is solid, both are put back before the events, so the handlers see them apart.
// The motion is then tried again with the speeds the handlers left. Example: an instance moves
// from 90 to 100 into a solid one and returns to 90; if its handler sets i_hspeed to 0 it stays at
// 90, and if the speed stays 10 it reaches 100, overlaps again and is put back to 90.
void CollidePair(CInstance* i, CInstance* j) {
    if (!Collision_Instance(i, j, true)) return;
    if (i->i_solid || j->i_solid) StepBack(i, j);
    PerformInstanceEvent(i, j, EV_COLLISION, j->i_objindex);
    // No new overlap test comes between the two calls, so this one is made even when the first
    // handler moved the pair apart.
    PerformInstanceEvent(j, i, EV_COLLISION, i->i_objindex);
    // Solidity is read again because the handlers may have changed it.
    if (i->i_solid || j->i_solid) {
        for (CInstance* instance : {i, j}) {
            instance->AdvancePath();
            instance->SetPosition(instance->i_x + instance->i_hspeed, instance->i_y + instance->i_vspeed);
        }
        if (Collision_Instance(i, j, true)) StepBack(i, j);
    }
}

}  // namespace

// Raising the detect bit makes the next HandleJoystick probe both joysticks. With the mouse at 0,
// 0, the first HandleMouse afterwards compares the real position with that corner, so an instance
// under the pointer but not over the corner gets an enter event.
void Events_Reset() {
    g_joystickFlags = kJoystickDetect;
    g_mouseX = g_mouseY = g_mousePreviousX = g_mousePreviousY = 0;
}

// Takes a new limit per call. An instance created by one call's events can therefore be reached by
// the next call in the same step, for example by the following key in HandleKeyboard.
void PerformListedEvent(int type, int subtype) {
    int64_t limit = Instance_CreationCounter++;
    WalkListed(type, subtype, limit,
               [type, subtype](CInstance* instance) { PerformInstanceEvent(instance, instance, type, subtype); });
}

void PerformAsyncEvent(int number) {
    if (!IsAsyncEvent(number)) return;
    int64_t limit = Instance_CreationCounter++;
    WalkListed(EV_OTHER, number, limit, [number](CInstance* instance) {
        PerformEvent(instance, instance, instance->i_objindex, EV_OTHER, number);
    });
}

void PerformListedEventOnAll(int type, int subtype) {
    // Repeats the range test of WalkListed, which this walk bypasses because it must also reach
    // instances that Eligible rejects.
    if (type < 0 || type >= kEventTypeCount || subtype < 0 || subtype >= kEventSubtypeCount) return;
    ++Instance_CreationCounter;
    for (int32_t i = 0; i < ObjectListCounts[type][subtype]; ++i) {
        CObject* object = Object_FindByIndex(ObjectLists[type][subtype].items[i]);
        if (!object) continue;
        for (auto* node = object->instances.Head(); node;) {
            auto* next = node->next;
            PerformEvent(node->item, node->item, node->item->i_objindex, type, subtype);
            node = next;
        }
    }
}

namespace {

// One step of the instance's running time line: the moments its position passes run, then the
// position advances (unless a moment moved it) and, looping, wraps around.
void AdvanceTimeLine(CInstance* instance) {
    // Kept in a local because a moment may switch the instance to another time line; the remaining
    // moments of this step still belong to the old one.
    const int32_t index = instance->i_timelineindex;
    CTimeLine* line = TimeLine_Get(index);
    if (!line || line->GetCount() == 0) return;
    const float p = instance->i_timelineposition, s = instance->i_timelinespeed;
    const float q = p + s;
    if (s >= 0) {
        // At speed 0 the range from p to q would be empty, so it starts at the previous position
        // instead: moving a stopped time line from 3 to 8 by hand runs the moments in between.
        // Both bounds are fixed before the loop, which uses just the index, so line is not read
        // after a moment may have deleted it.
        int32_t first = line->FindNext(s == 0 ? instance->i_timelinepositionprevious : p);
        int32_t end = line->FindNext(q);
        for (int32_t moment = first; moment < end; ++moment) PerformTimelineEvent(instance, instance, index, moment);
    } else {
        // Backwards the range runs from first down to, but not including, end, so moments run from
        // later to earlier.
        int32_t first = line->FindPrevious(p);
        int32_t end = line->FindPrevious(q);
        for (int32_t moment = first; moment > end; --moment) PerformTimelineEvent(instance, instance, index, moment);
    }
    // A moment that writes the position wins over the normal advance. Writing back exactly p
    // cannot be told from not writing, and the position still advances.
    if (instance->i_timelineposition == p) instance->i_timelineposition = q;
    instance->i_timelinepositionprevious = p;
    // A moment may have edited or deleted the time line.
    line = TimeLine_Get(index);
    if (!instance->i_timelineloop || !line || line->GetCount() == 0) return;
    // The loop ends at the last moment's time, and overshoot is dropped: with the last moment at
    // 30, position 30 stays, while a step from 29 to 33 restarts at 0, not at 3.
    const float last = float(line->GetTime(line->GetCount() - 1));
    if (s >= 0 && instance->i_timelineposition > last) instance->i_timelineposition = 0;
    else if (s < 0 && instance->i_timelineposition < 0) instance->i_timelineposition = last;
}

}  // namespace

void HandleStep(int subtype) {
    ProfileScope profile(PROF_HandleStep);
    PerformListedEvent(EV_STEP, subtype);
}

// Walks the room's active list instead of the event lists, since any object's instance may run a
// time line whatever events the object has.
void HandleTimelines() {
    if (!Run_Room) return;
    int64_t limit = Instance_CreationCounter++;
    for (CInstance* instance = Run_Room->active.head; instance;) {
        CInstance* next = instance->i_next;
        if (Eligible(instance, limit) && instance->i_timelinerunning) AdvanceTimeLine(instance);
        instance = next;
    }
}

// One limit covers all twelve alarms, so an instance created by alarm 0 is not counted down by
// alarm 1 in the same pass. The countdown reaches just the instances of objects listed for that
// alarm's event.
void HandleAlarm() {
    ProfileScope profile(PROF_HandleAlarm);
    int64_t limit = Instance_CreationCounter++;
    for (int alarm = 0; alarm < kAlarmCount; ++alarm) {
        WalkListed(EV_ALARM, alarm, limit, [alarm](CInstance* instance) {
            if (instance->i_timer[alarm] < 0) return;
            // A value of 1 drops to 0 and fires; the next pass takes it to -1, where it rests. The
            // count is lowered before the event, so a handler can set the alarm again.
            if (--instance->i_timer[alarm] == 0) PerformInstanceEvent(instance, instance, EV_ALARM, alarm);
        });
    }
}

void HandleKeyboard() {
    bool anyHeld = false, anyPressed = false, anyReleased = false;
    // Starts above subtypes 0 and 1, which serve below as the no-key and any-key events.
    for (int key = kFirstKey; key < kInputKeys; ++key) {
        // A key pressed and released within one step may no longer be down, yet it still gets its
        // held event through the pressed flag.
        if (InputStep.keyDown[key] || InputStep.keyPressed[key]) {
            PerformListedEvent(EV_KEYBOARD, key);
            anyHeld = true;
        }
        if (InputStep.keyPressed[key]) {
            PerformListedEvent(EV_KEYPRESS, key);
            anyPressed = true;
        }
        if (InputStep.keyReleased[key]) {
            PerformListedEvent(EV_KEYRELEASE, key);
            anyReleased = true;
        }
    }
    PerformListedEvent(EV_KEYBOARD, anyHeld ? kKeyAny : kKeyNone);
    PerformListedEvent(EV_KEYPRESS, anyPressed ? kKeyAny : kKeyNone);
    PerformListedEvent(EV_KEYRELEASE, anyReleased ? kKeyAny : kKeyNone);
}

// Probes just while the detect bit is up and then keeps the answer, so a joystick that did not
// answer is not asked again until Events_Reset.
void HandleJoystick() {
    if (g_joystickFlags & kJoystickDetect) {
        g_joystickFlags = 0;
        SJoystickState state;
        if (Joystick_Read(0, &state)) g_joystickFlags |= 1;
        if (Joystick_Read(1, &state)) g_joystickFlags |= 2;
    }
    if (g_joystickFlags & 1) JoystickEvents(0, kJoystick1Base);
    if (g_joystickFlags & 2) JoystickEvents(1, kJoystick2Base);
}

void HandleMouse() {
    ProfileScope profile(PROF_HandleMouse);
    // Leaves before the positions shift, so they stay frozen while the window is hidden, and the
    // first pass after it shows compares with the last position seen before.
    if (!GR_Window_Get_Visible()) return;
    g_mousePreviousX = g_mouseX;
    g_mousePreviousY = g_mouseY;
    g_mouseX = GR_Mouse_Get_X(0);
    g_mouseY = GR_Mouse_Get_Y(0);
    bool anyDown = false;
    // Buttons count from 1 but held events from 0: button 1 runs event 0 on instances under the
    // mouse and 49 + 1 = 50 on the listed instances wherever they are.
    for (int button = 1; button <= kMouseButtons; ++button) {
        if (IO_ButtonDown(button, 0) || IO_ButtonPressed(button, 0)) {
            PerformMouseEventAt(button - 1);
            PerformMouseEvent(kMouseGlobalButtonBase + button);
            anyDown = true;
        }
    }
    if (!anyDown) PerformMouseEventAt(kMouseNoButton);
    // Presses and releases have their own loops, so the presses of all buttons come before any
    // release. Button 1 runs 4, 12 and 53. Event 12 carries no button, so two buttons pressed in
    // one step run it twice.
    for (int button = 1; button <= kMouseButtons; ++button) {
        if (!IO_ButtonPressed(button, 0)) continue;
        PerformMouseEventAt(kMousePressedBase + button);
        PerformMouseEvent(kMouseGlobalPressed);
        PerformMouseEvent(kMouseGlobalPressedBase + button);
    }
    for (int button = 1; button <= kMouseButtons; ++button) {
        if (!IO_ButtonReleased(button, 0)) continue;
        PerformMouseEventAt(kMouseReleasedBase + button);
        PerformMouseEvent(kMouseGlobalReleased);
        PerformMouseEvent(kMouseGlobalReleasedBase + button);
    }
    HandleMouseEnterLeave();
    if (IO_WheelUp(0)) PerformMouseEvent(kMouseWheelUp);
    if (IO_WheelDown(0)) PerformMouseEvent(kMouseWheelDown);
}

void HandleOther() {
    ProfileScope profile(PROF_HandleOther);
    if (!Run_Room) return;
    SRect room = {0, 0, float(Run_Room->width), float(Run_Room->height)};
    OutsideRoomEvents(room);
    BoundaryEvents(kOtherBoundary, room);
    if (!Run_Room->views_enabled) return;
    // The outside events of all visible views run before the first boundary event. ViewRect is
    // computed anew for each walk, so a view moved by an earlier event is used at its new place,
    // while one walk keeps the same rectangle throughout.
    for (int v = 0; v < kViewCount; ++v)
        if (Run_Room->views[v]->visible) OutsideViewEvents(kOtherOutsideView + v, ViewRect(*Run_Room->views[v]));
    for (int v = 0; v < kViewCount; ++v)
        if (Run_Room->views[v]->visible) BoundaryEvents(kOtherBoundaryView + v, ViewRect(*Run_Room->views[v]));
}

void HandleCollision() {
    ProfileScope profile(PROF_HandleCollision);
    for (int32_t p = 0; p < CollisionPairs.count; ++p) {
        CollisionPair pair = CollisionPairs.items[p];
        if (!pair.objectA || !pair.objectA->instances.Head()) continue;
        // Taken per pair, so an instance created by an earlier pair's collision events can collide
        // in a later pair of the same pass.
        int64_t limit = Instance_CreationCounter++;
        if (!pair.objectB) continue;
        for (auto* a = pair.objectA->instances.Head(); a;) {
            auto* nextA = a->next;
            if (Eligible(a->item, limit)) {
                for (auto* b = pair.objectB->instances.Head(); b;) {
                    auto* nextB = b->next;
                    if (Eligible(b->item, limit)) CollidePair(a->item, b->item);
                    b = nextB;
                }
            }
            a = nextA;
        }
    }
}
