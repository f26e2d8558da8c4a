// The activation rows of the game group: deactivating and activating instances all at once, by
// object or by region. The instances change lists at the next list update.
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Game.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

using Args = ScriptValue*;

// These values repeat those of Function_Game.cpp, each set private to its file, so a change to one
// has to be made in both.
constexpr int32_t kSelf = -1, kOther = -2, kAll = -3;
constexpr int32_t kFirstInstanceId = 100000;

// Only the queue and the flag change here, not the room's lists, which is why this can be called
// while Collect is walking them. As the queue takes an instance once, deactivating and activating
// it before the next list update leaves one entry, and the last flag set decides.
void Deactivate(CInstance* instance) {
    InstanceArray_AddUnique(ActivationQueue, instance);
    instance->i_deactivated = 1;
}

// Does not look at the mark itself; the callers leave out instances that are marked.
void Activate(CInstance* instance) {
    InstanceArray_AddUnique(ActivationQueue, instance);
    instance->i_deactivated = 0;
}

// Visits the unmarked instances of the current room's active list, then of its inactive list,
// whose deactivated flag is as asked.
template <typename Visit>
void Collect(bool deactivated, Visit visit) {
    if (!Run_Room) return;
    // Both lists are searched because the flag changes before the list does. An instance
    // deactivated since the last update is still in the active list, and activating has to find it
    // there.
    for (SInstanceList* list : {&Run_Room->active, &Run_Room->inactive}) {
        for (CInstance* instance = list->head; instance;) {
            // The successor is read before the visit, so the walk does not depend on the links of
            // an instance that has just been visited.
            CInstance* next = instance->i_next;
            if (!instance->i_marked && bool(instance->i_deactivated) == deactivated) visit(instance);
            instance = next;
        }
    }
}

bool OfObject(const CInstance* instance, int32_t object) {
    // Children count as well: a target that is an ancestor of the instance's object matches. The
    // null test is needed because the ancestors are reached through i_object.
    return instance->i_objindex == object || (instance->i_object && instance->i_object->HasAncestor(object));
}

// Whether the instance lies outside the region: its position without a sprite or mask, else its
// box.
bool Outside(CInstance* instance, float left, float top, float right, float bottom) {
    // The position alone is used only when both sprite and mask are missing; either one is enough
    // for the box. A position exactly on an edge is not outside.
    if (!Sprite_Exists(instance->i_spriteindex) && !Sprite_Exists(instance->i_maskindex))
        return instance->i_x < left || instance->i_x > right || instance->i_y < top || instance->i_y > bottom;
    const SBoundingBox& box = instance->GetBoundingBox();
    // The box is outside only when it is wholly past one side. A region whose left is 10 and a box
    // whose right is 10 still touch, so that instance counts as inside.
    return left > float(box.right) || float(box.left) > right || top > float(box.bottom) || float(box.top) > bottom;
}

// Activates self again after a deactivation that was to leave it out.
void KeepSelf(CInstance* self) {
    if (self && !self->i_marked && self->i_deactivated) Activate(self);
}

void F_DeactivateAll(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    Collect(false, Deactivate);
    // Self is deactivated with the rest and then switched back, so this must follow Collect. Its
    // queue entry stays, with the flag at 0.
    if (GameArg_Flag(a[0])) KeepSelf(self);
}

void F_DeactivateObject(ScriptValue&, CInstance* self, CInstance* other, int32_t, Args a) {
    int32_t target = Value_Rounded(a[0]);
    if (target == kSelf || target == kOther) {
        if (CInstance* instance = target == kSelf ? self : other) Deactivate(instance);
    } else if (target == kAll) {
        Collect(false, Deactivate);
    } else if (target >= kFirstInstanceId) {
        CInstance* instance = Instance_FindById(target);
        if (instance && !instance->i_marked && !instance->i_deactivated) Deactivate(instance);
    } else if (Object_Exists(target)) {
        // The index is tested for an existing object before this scan, so an unknown target costs
        // no walk through the lists.
        Collect(false, [target](CInstance* instance) {
            if (OfObject(instance, target)) Deactivate(instance);
        });
    }
}

void F_DeactivateRegion(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    float left = GameArg_Single(a[0]), top = GameArg_Single(a[1]);
    // The script gives a width and a height: left 100 with width 50 makes the right edge 150.
    float right = left + GameArg_Single(a[2]), bottom = top + GameArg_Single(a[3]);
    bool inside = GameArg_Flag(a[4]);
    Collect(false, [&](CInstance* instance) {
        // The comparison works as an exclusive or. With the flag on, instances that are not
        // outside are taken; with it off, those that are outside. One touching the edge belongs to
        // the inside group.
        if (Outside(instance, left, top, right, bottom) != inside) Deactivate(instance);
    });
    if (GameArg_Flag(a[5])) KeepSelf(self);
}

void F_ActivateAll(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Collect(true, Activate); }

void F_ActivateObject(ScriptValue&, CInstance* self, CInstance* other, int32_t, Args a) {
    int32_t target = Value_Rounded(a[0]);
    if (target == kSelf || target == kOther) {
        CInstance* instance = target == kSelf ? self : other;
        // The deactivated flag is not tested here, unlike for ids. For an instance that is already
        // active the flag stays 0 and it is merely queued.
        if (instance && !instance->i_marked) Activate(instance);
    } else if (target == kAll) {
        Collect(true, Activate);
    } else if (target >= kFirstInstanceId) {
        CInstance* instance = Instance_FindById(target);
        if (instance && !instance->i_marked && instance->i_deactivated) Activate(instance);
    } else {
        // Runs without the Object_Exists test of the deactivation; an index that matches no
        // instance changes nothing.
        Collect(true, [target](CInstance* instance) {
            if (OfObject(instance, target)) Activate(instance);
        });
    }
}

void F_ActivateRegion(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    float left = GameArg_Single(a[0]), top = GameArg_Single(a[1]);
    float right = left + GameArg_Single(a[2]), bottom = top + GameArg_Single(a[3]);
    bool inside = GameArg_Flag(a[4]);
    // Instances that are deactivated are judged by the position or box they have now, with the
    // same edge rule as in F_DeactivateRegion.
    Collect(true, [&](CInstance* instance) {
        if (Outside(instance, left, top, right, bottom) != inside) Activate(instance);
    });
}

}  // namespace

void GameFunctions_RegisterActivation() {
    Function_Register("instance_deactivate_all", F_DeactivateAll, 1);
    Function_Register("instance_deactivate_object", F_DeactivateObject, 1);
    // Takes one argument more than its activating counterpart: a[5], which says whether self stays
    // active.
    Function_Register("instance_deactivate_region", F_DeactivateRegion, 6);
    Function_Register("instance_activate_all", F_ActivateAll, 0);
    Function_Register("instance_activate_object", F_ActivateObject, 1);
    Function_Register("instance_activate_region", F_ActivateRegion, 5);
}
