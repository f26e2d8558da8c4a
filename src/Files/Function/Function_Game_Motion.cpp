// The motion rows of the game group: random places, free-place tests, snapping, moving to and
// out of contact, bouncing, wrapping, setting motion, and distances.
#include <cmath>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Game.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"

namespace {

using Args = ScriptValue*;

// Serves both as the starting value of the nearest search and as the answer when nothing is found.
// The search takes minimums from it, so distance_to_object cannot return more than 1000000.
constexpr double kFarAway = 1000000;
constexpr int32_t kOther = -2, kAll = -3;
// Splits positive targets: 100000 and above are looked up as instance ids, 0 to 99999 as object
// indexes.
constexpr int32_t kFirstInstanceId = 100000;

// Accepts null, so the result of an id lookup can be passed straight in. A marked or deactivated
// instance counts as absent.
bool Live(const CInstance* instance) { return instance && !instance->i_marked && !instance->i_deactivated; }

constexpr int kRandomTries = 100;

void F_MoveRandom(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_MoveRandom(self, Value_Rounded(a[0]), Value_Rounded(a[1]), kRandomTries);
}

void F_PlaceFree(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, Command_PlaceFree(self, GameArg_Single(a[0]), GameArg_Single(a[1])) ? 1 : 0);
}

void F_PlaceEmpty(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, Command_PlaceEmpty(self, GameArg_Single(a[0]), GameArg_Single(a[1])) ? 1 : 0);
}

void F_PlaceMeeting(ScriptValue& r, CInstance* self, CInstance* other, int32_t, Args a) {
    // The target is resolved here, where other is still at hand; the command below receives only
    // self and the resolved number.
    int32_t target = GameArg_Target(Value_Rounded(a[2]), self, other);
    ScriptValue_SetReal(r, Command_PlaceMeeting(self, target, GameArg_Single(a[0]), GameArg_Single(a[1])) ? 1 : 0);
}

void F_PlaceSnapped(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    // Without a self the result is left as it came in.
    if (self) ScriptValue_SetReal(r, Command_IsSnapped(self, Value_Rounded(a[0]), Value_Rounded(a[1])) ? 1 : 0);
}

void F_MoveSnap(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_Snap(self, GameArg_Single(a[0]), GameArg_Single(a[1]));
}

void F_MoveTowardsPoint(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_MoveTowards(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]));
}

void F_MoveContact(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    // The test at the instance's present position picks the direction of work: a free place means
    // moving up to contact, an occupied one means moving out of it. The -1 takes the place of the
    // second script argument of move_contact_solid, and false is the same flag that the _solid
    // built-ins pass.
    if (Command_PlaceFree(self, self->i_x, self->i_y)) Command_MoveContact(self, GameArg_Single(a[0]), -1, false);
    else Command_MoveOutside(self, GameArg_Single(a[0]), -1, false);
}

// One body serves four built-ins. The command and its flag are template arguments because a
// registered handler is a plain function with a fixed signature and has nowhere else to carry
// them.
template <void (*Command)(CInstance*, float, float, bool), bool All>
void F_MoveBy(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command(self, GameArg_Single(a[0]), GameArg_Single(a[1]), All);
}

template <bool All>
void F_MoveBounce(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Command_Bounce(self, GameArg_Flag(a[0]), All);
}

void F_MoveWrap(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self || !Run_Room) return;
    // The wrap shifts by the room size plus both margins, so the instance lands inside the
    // opposite edge's limit and is not sent back by the next call. With width 640 and margin 16, x
    // = -20 becomes 652, under the limit of 656, and x = 660 becomes -12, above -16.
    const float margin = GameArg_Single(a[2]);
    const float w = float(Run_Room->width), h = float(Run_Room->height);
    if (GameArg_Flag(a[0])) {
        // The comparisons are strict, so an instance exactly on the limit stays. There is one
        // shift per call: with the numbers above, x = -700 becomes -28 and needs another call.
        if (self->i_x < -margin) self->SetPosition(w + self->i_x + 2 * margin, self->i_y);
        else if (self->i_x > w + margin) self->SetPosition(self->i_x - w - 2 * margin, self->i_y);
    }
    if (GameArg_Flag(a[1])) {
        // i_x is read again here, not saved beforehand, so an instance that leaves through a
        // corner keeps the horizontal wrap made just above.
        if (self->i_y < -margin) self->SetPosition(self->i_x, h + self->i_y + 2 * margin);
        else if (self->i_y > h + margin) self->SetPosition(self->i_x, self->i_y - h - 2 * margin);
    }
}

void F_MotionSet(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    self->SetDirection(GameArg_Single(a[0]));
    self->SetSpeed(GameArg_Single(a[1]));
}

void F_MotionAdd(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) self->AddMotion(GameArg_Single(a[0]), GameArg_Single(a[1]));
}

// The gap from a to b along one axis of their boxes (0 when they overlap on it).
float Gap(float low, float high, float otherLow, float otherHigh) {
    // The sign tells the side: for a box side 10 to 20, a range 25 to 30 gives 5 and a range 2 to
    // 4 gives -6. Touching edges give 0. Callers square the result, so the sign drops out. Both
    // ranges must come in with low not above high.
    if (otherLow > high) return otherLow - high;
    if (otherHigh < low) return otherHigh - low;
    return 0;
}

void F_DistanceToPoint(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    if (!self) return;
    const SBoundingBox& box = self->GetBoundingBox();
    float x = GameArg_Single(a[0]), y = GameArg_Single(a[1]);
    // A point is treated as a box of no size by passing each coordinate twice. For a box of 10 to
    // 20 on both axes, the point (23, 24) gives gaps 3 and 4, so distance 5; a point inside gives
    // 0.
    float dx = Gap(float(box.left), float(box.right), x, x), dy = Gap(float(box.top), float(box.bottom), y, y);
    // The gaps are widened before they are multiplied, so the squares are not rounded to single
    // precision, as they are in InstanceDistance.
    ScriptValue_SetReal(r, std::sqrt(double(dx) * dx + double(dy) * dy));
}

// The gap between the boxes of a and self; far away for an absent, dead or same instance.
double InstanceDistance(CInstance* a, CInstance* self) {
    // The instance itself is excluded, or the distance to its own object would come out as 0. self
    // is not tested here; the caller must have done it.
    if (!Live(a) || a == self) return kFarAway;
    const SBoundingBox& other = a->GetBoundingBox();
    const SBoundingBox& box = self->GetBoundingBox();
    float dx = Gap(float(box.left), float(box.right), float(other.left), float(other.right));
    float dy = Gap(float(box.top), float(box.bottom), float(other.top), float(other.bottom));
    return float(std::sqrt(dx * dx + dy * dy));
}

void F_DistanceToObject(ScriptValue& r, CInstance* self, CInstance* other, int32_t, Args a) {
    // Truncated, while place_meeting rounds its target, so a fractional number can select
    // different things in the two.
    const int32_t target = GameArg_Truncated(a[0]);
    double best = kFarAway;
    if (self) {
        // Absent instances come back as kFarAway and leave the minimum unchanged, so the branches
        // below need no tests of their own. A target of -1 matches no branch and answers 1000000,
        // as does a missing self.
        auto consider = [&](CInstance* instance) { best = std::fmin(best, InstanceDistance(instance, self)); };
        if (target == kOther) {
            consider(other);
        } else if (target == kAll) {
            // Without a current room the loop starts from null and does nothing.
            for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
                consider(instance);
        } else if (target >= kFirstInstanceId) {
            consider(Instance_FindById(target));
        } else if (CObject* object = target >= 0 ? Object_FindByIndex(target) : nullptr) {
            for (auto* node = object->instances_recursive.Head(); node; node = node->next) consider(node->item);
        }
    }
    ScriptValue_SetReal(r, best);
}

}  // namespace

// Binds script names to the handlers above. The last number is the argument count and must cover
// the highest index its handler reads, since the handlers do not look at the count they are given.
void GameFunctions_RegisterMotion() {
    Function_Register("move_random", F_MoveRandom, 2);
    Function_Register("place_free", F_PlaceFree, 2);
    Function_Register("place_empty", F_PlaceEmpty, 2);
    Function_Register("place_meeting", F_PlaceMeeting, 3);
    Function_Register("place_snapped", F_PlaceSnapped, 2);
    Function_Register("move_snap", F_MoveSnap, 2);
    Function_Register("move_towards_point", F_MoveTowardsPoint, 3);
    Function_Register("move_contact", F_MoveContact, 1);
    Function_Register("move_contact_solid", F_MoveBy<Command_MoveContact, false>, 2);
    Function_Register("move_contact_all", F_MoveBy<Command_MoveContact, true>, 2);
    Function_Register("move_outside_solid", F_MoveBy<Command_MoveOutside, false>, 2);
    Function_Register("move_outside_all", F_MoveBy<Command_MoveOutside, true>, 2);
    // The plain name and the _solid name share one instantiation, so they behave alike.
    Function_Register("move_bounce", F_MoveBounce<false>, 1);
    Function_Register("move_bounce_solid", F_MoveBounce<false>, 1);
    Function_Register("move_bounce_all", F_MoveBounce<true>, 1);
    Function_Register("move_wrap", F_MoveWrap, 3);
    Function_Register("motion_set", F_MotionSet, 2);
    Function_Register("motion_add", F_MotionAdd, 2);
    Function_Register("distance_to_point", F_DistanceToPoint, 2);
    Function_Register("distance_to_object", F_DistanceToObject, 1);
}
