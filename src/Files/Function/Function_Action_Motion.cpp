// The actions that move, create, change and destroy instances, set their sprite, alarms and time
// lines, and test places and counts.
#include <cmath>
#include <cstring>

#include "Files/Base/Random.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Game.h"
#include "Files/Motion/Motion_Planning.h"
#include "Files/Object/Event_Class.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Run/Run_Command.h"

namespace {

using Args = ScriptValue*;

// This is the built-in `all` target, handed to the two path-finding steps below so that they check
// against every instance and not one object.
constexpr int32_t kAll = -3;
constexpr int kMoveRandomTries = 99;
constexpr int kDirectionCount = 9;
// Index of the middle key of the pad. Its entry in kMoveDirections is only a filler 0; what makes
// it a stop is that F_ActionMove sets the speed to 0 for this index.
constexpr int kStop = 4;
// The directions of action_move's nine characters, laid out as the keys of a number pad.
constexpr float kMoveDirections[kDirectionCount] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
// The candidates are arguments 0 to 3 of F_ActionCreateObjectRandom, which is why its position is
// read from arguments 4 and 5. Changing this number shifts those two.
constexpr int kRandomObjects = 4;

void SetFlag(ScriptValue& result, bool value) { ScriptValue_SetReal(result, value ? 1 : 0); }

}  // namespace

// A scale of zero or less leaves the instance's present scale alone, and one positive scale is
// used for both axes. The null test guards only the direct member calls; Command_SetSprite gets
// self as it came.
void F_ActionSetSprite(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_SetSprite(self, Value_Rounded(a[0]));
    const double scale = Value_Number(a[1]);
    if (self && scale > 0) {
        self->SetImageXScale(float(scale));
        self->SetImageYScale(float(scale));
    }
}

// The flag is global and stays set until the next call, so it affects the actions that run after
// this one. F_ActionSetMotion and F_ActionSetAlarm read it directly.
void F_ActionSetRelative(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Argument_Relative = GameArg_Flag(a[0]) ? 1 : 0;
}

// The text has one character for each key of the pad, and only '1' marks a direction as allowed.
// For example "100000001" moves the instance at 225 or 45 degrees, and "000010000" stops it. A
// text of another length is reported and changes nothing.
void F_ActionMove(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const char* directions = Value_Text(a[0]);
    if (!directions || std::strlen(directions) != kDirectionCount) {
        Code_ReportError("Wrong argument to action_move().", false);
        return;
    }
    // A text without a '1' must leave here, because the drawing loop below ends only on a marked
    // direction and would otherwise run forever.
    if (!self || !std::strchr(directions, '1')) return;
    const float speed = float(Action_Value(self->i_speed, a[1]));
    int chosen;
    // Draws again until a marked index comes up. The number of draws varies from call to call, so
    // this action uses up a varying number of random values.
    do chosen = int(Random_Int(kDirectionCount));
    while (directions[chosen] != '1');
    self->SetSpeed(chosen == kStop ? 0 : speed);
    self->SetDirection(kMoveDirections[chosen]);
}

void F_ActionSetMotion(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    // In relative mode the direction and speed are added to the present motion as a vector, while
    // otherwise they replace it. The arguments come in the order direction, speed in both cases.
    if (Argument_Relative) {
        self->AddMotion(GameArg_Single(a[0]), GameArg_Single(a[1]));
        return;
    }
    self->SetDirection(GameArg_Single(a[0]));
    self->SetSpeed(GameArg_Single(a[1]));
}

// Action_Value gets the present speed together with the argument. The result goes through the
// setter and not into i_hspeed, unlike gravity and friction below, which are written straight to
// their fields.
void F_ActionSetHSpeed(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) self->SetHSpeed(float(Action_Value(self->i_hspeed, a[0])));
}

void F_ActionSetVSpeed(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) self->SetVSpeed(float(Action_Value(self->i_vspeed, a[0])));
}

// Direction comes first and strength second, and each is worked out against its own present value.
void F_ActionSetGravity(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    self->i_gravitydir = float(Action_Value(self->i_gravitydir, a[0]));
    self->i_gravity = float(Action_Value(self->i_gravity, a[1]));
}

void F_ActionSetFriction(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) self->i_friction = float(Action_Value(self->i_friction, a[0]));
}

// Only the target point goes through Action_X and Action_Y; the speed in the last argument is
// taken as it stands.
void F_ActionMovePoint(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_MoveTowards(self, Action_X(self, a[0]), Action_Y(self, a[1]), GameArg_Single(a[2]));
}

void F_ActionMoveTo(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) self->SetPosition(Action_X(self, a[0]), Action_Y(self, a[1]));
}

// Goes back to the stored start position and leaves speed and direction untouched here.
void F_ActionMoveStart(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    if (self) self->SetPosition(self->i_xstart, self->i_ystart);
}

// The two grid sizes are rounded to whole numbers, and the search for a place is given a limit of
// 99 tries.
void F_ActionMoveRandom(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_MoveRandom(self, Value_Rounded(a[0]), Value_Rounded(a[1]), kMoveRandomTries);
}

void F_ActionSnap(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_Snap(self, GameArg_Single(a[0]), GameArg_Single(a[1]));
}

void F_ActionWrap(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const int32_t how = Value_Rounded(a[0]);
    // 0 sets only the first flag, 1 only the second and 2 both. With any other value both flags
    // are false.
    Command_Wrap(self, how == 0 || how == 2, how == 1 || how == 2);
}

// Only the horizontal part changes sign, so 3 becomes -3 while the vertical part is not passed in.
// F_ActionReverseYDir does the same for the other axis.
void F_ActionReverseXDir(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    if (self) self->SetHSpeed(-self->i_hspeed);
}

void F_ActionReverseYDir(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    if (self) self->SetVSpeed(-self->i_vspeed);
}

void F_ActionMoveContact(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_MoveContact(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Flag(a[2]));
}

void F_ActionBounce(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    // The two switches are read differently: the second counts as on only when it is exactly 1, so
    // 2 or 0.9 is off.
    Command_Bounce(self, GameArg_Flag(a[0]), Value_Number(a[1]) == 1);
}

// The order differs from StartPath's: the end action is argument 2 but is passed last, and the
// flag in argument 3 is inverted on the way. An argument 3 that is off therefore arrives as true.
void F_ActionPath(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self)
        self->StartPath(Value_Rounded(a[0]), GameArg_Single(a[1]), 1, 0, !GameArg_Flag(a[3]), Value_Rounded(a[2]));
}

// There is no separate call for ending a path: starting path -1 with speed 0 takes the place of
// the current one.
void F_ActionPathEnd(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    if (self) self->StartPath(-1, 0, 1, 0, true, 0);
}

void F_ActionPathPosition(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) self->SetPathPosition(float(Action_Value(self->i_pathposition, a[0])));
}

void F_ActionPathSpeed(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) self->SetPathSpeed(float(Action_Value(self->i_pathspeed, a[0])));
}

// Target x and y go through Action_X and Action_Y, while the step size is used as given. The last
// argument is the flag that follows the target in MP_LinearStep; F_ActionPotentialStep takes the
// same arguments.
void F_ActionLinearStep(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) MP_LinearStep(self, Action_X(self, a[0]), Action_Y(self, a[1]), GameArg_Single(a[2]), kAll, GameArg_Flag(a[3]));
}

void F_ActionPotentialStep(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self)
        MP_PotentialStep(self, Action_X(self, a[0]), Action_Y(self, a[1]), GameArg_Single(a[2]), kAll, GameArg_Flag(a[3]));
}

void F_ActionKillObject(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) { Command_DestroyInstance(self); }

// The result parameter is left unused, so a script does not get the new instance from this action.
void F_ActionCreateObject(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_CreateInstance(Value_Rounded(a[0]), Action_X(self, a[1]), Action_Y(self, a[2]));
}

void F_ActionCreateObjectMotion(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_CreateInstanceMoving(Value_Rounded(a[0]), Action_X(self, a[1]), Action_Y(self, a[2]), GameArg_Single(a[3]),
                                 GameArg_Single(a[4]));
}

// Picks one of up to four objects and creates it. Unused choices may hold an index that does not
// exist: with 5, -1, 7, -1 and only 5 and 7 existing, draws 1 and 3 are thrown away. An object
// given twice has two winning draws.
void F_ActionCreateObjectRandom(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    int32_t objects[kRandomObjects];
    bool any = false;
    for (int i = 0; i < kRandomObjects; ++i) {
        objects[i] = Value_Rounded(a[i]);
        any = any || Object_Exists(objects[i]);
    }
    // With no existing object the loop below could never end, so nothing is created.
    if (!any) return;
    int chosen;
    do chosen = int(Random_Int(kRandomObjects));
    while (!Object_Exists(objects[chosen]));
    Command_CreateInstance(objects[chosen], Action_X(self, a[4]), Action_Y(self, a[5]));
}

void F_ActionChangeObject(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_ChangeInstance(self, Value_Rounded(a[0]), GameArg_Flag(a[1]));
}

void F_ActionKillPosition(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_PositionDestroy(Action_X(self, a[0]), Action_Y(self, a[1]));
}

// The frame and speed are written after Command_SetSprite, so the arguments have the last word. A
// negative frame keeps the frame the instance has at that point, 0 goes to the first one, and the
// speed is replaced in every case.
void F_ActionSpriteSet(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_SetSprite(self, Value_Rounded(a[0]));
    if (!self) return;
    if (Value_Number(a[1]) >= 0) self->i_imageindex = GameArg_Single(a[1]);
    self->i_imagespeed = GameArg_Single(a[2]);
}

void F_ActionSpriteTransform(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    // Mirror 1 flips x, 2 flips y, 3 flips both and other values flip neither. Scales 2 and 0.5
    // with mirror 3 become -2 and -0.5. A scale that is already negative is flipped back, so -2
    // with mirror 1 gives 2.
    const int32_t mirror = Value_Rounded(a[3]);
    const float xsign = mirror == 1 || mirror == 3 ? -1.0f : 1.0f;
    const float ysign = mirror == 2 || mirror == 3 ? -1.0f : 1.0f;
    self->SetImageXScale(GameArg_Single(a[0]) * xsign);
    self->SetImageYScale(GameArg_Single(a[1]) * ysign);
    self->SetImageAngle(GameArg_Single(a[2]));
}

// The colour is rounded to a whole number and the alpha is stored as given, without a clamp to
// 0..1.
void F_ActionSpriteColour(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    self->i_imageblend = Value_Rounded(a[0]);
    self->i_imagealpha = GameArg_Single(a[1]);
}

void F_ActionSetAlarm(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    // The arguments come as steps first and alarm number second, the reverse of the order SetAlarm
    // takes.
    const int32_t alarm = Value_Rounded(a[1]), steps = Value_Rounded(a[0]);
    const int32_t current = self->GetAlarm(alarm);
    // A relative call adds only to an alarm that is running or at 0. With 30 steps, an alarm at 10
    // goes to 40, but an idle one at -1 gets 30 and not 29. The sum is made unsigned because
    // signed overflow would be undefined.
    self->SetAlarm(alarm, Argument_Relative && current >= 0 ? int32_t(uint32_t(current) + uint32_t(steps)) : steps);
}

// Choosing a time line this way also starts it, and leaves its loop setting as it was.
// F_ActionTimelineSet is the form that sets both.
void F_ActionSetTimeline(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    self->i_timelineindex = Value_Rounded(a[0]);
    self->i_timelineposition = float(Value_Rounded(a[1]));
    self->i_timelinerunning = 1;
}

void F_ActionSetTimelinePosition(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    // Rounding comes after the combination with the present position, so the stored value is whole
    // even if either part had a fraction. In the default rounding mode halves go to the even
    // number: 2.5 becomes 2 and 3.5 becomes 4.
    if (self) self->i_timelineposition = float(std::nearbyint(Action_Value(self->i_timelineposition, a[0])));
}

void F_ActionSetTimelineSpeed(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) self->i_timelinespeed = float(Action_Value(self->i_timelinespeed, a[0]));
}

void F_ActionTimelineSet(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    self->i_timelineindex = Value_Rounded(a[0]);
    self->i_timelineposition = float(Value_Rounded(a[1]));
    // Both arguments are menu choices and not plain flags: 0 means start at once here, while
    // looping on the next line needs exactly 1.
    self->i_timelinerunning = Value_Rounded(a[2]) == 0 ? 1 : 0;
    self->i_timelineloop = Value_Rounded(a[3]) == 1 ? 1 : 0;
}

// Runs on from the stored position, so it serves both as a start and as a resume after a pause.
void F_ActionTimelineStart(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    if (self) self->i_timelinerunning = 1;
}

void F_ActionTimelinePause(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    if (self) self->i_timelinerunning = 0;
}

// Unlike a pause, which keeps the position, this goes back to 0, so a later start plays from the
// beginning.
void F_ActionTimelineStop(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    if (!self) return;
    self->i_timelineposition = 0;
    self->i_timelinerunning = 0;
}

// Argument 2 chooses the test: 0 asks whether the place is free, which concerns solid instances,
// and anything else asks whether it is empty of instances altogether.
void F_ActionIfEmpty(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    const float x = Action_X(self, a[0]), y = Action_Y(self, a[1]);
    SetFlag(r, Value_Rounded(a[2]) != 0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y));
}

void F_ActionIfCollision(ScriptValue& r, CInstance* self, CInstance* other, int32_t argc, Args a) {
    F_ActionIfEmpty(r, self, other, argc, a);
    // F_ActionIfEmpty has just left a real 0 or 1 in r, so the answer can be read back from there
    // and turned round. Both actions thus stay exact opposites.
    SetFlag(r, r.real == 0);
}

// Compares the number of instances with argument 1, using the comparison that argument 2 selects.
void F_ActionIfNumber(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetFlag(r, Action_CompareNumbers(Command_InstanceNumber(Value_Rounded(a[0])), Value_Number(a[1]),
                                     Value_Rounded(a[2])));
}

void F_ActionIfObject(ScriptValue& r, CInstance* self, CInstance* other, int32_t, Args a) {
    // Needs both self and other, since the argument may stand for one of them and not for an
    // object index.
    const int32_t target = GameArg_Target(Value_Rounded(a[0]), self, other);
    SetFlag(r, Command_PlaceMeeting(self, target, Action_X(self, a[1]), Action_Y(self, a[2])));
}

// The grid sizes are rounded here, while F_ActionSnap passes its own on with their fractions.
void F_ActionIfAligned(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    SetFlag(r, Command_IsSnapped(self, Value_Rounded(a[0]), Value_Rounded(a[1])));
}
