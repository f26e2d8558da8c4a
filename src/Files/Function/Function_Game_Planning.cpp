// The game group's motion-planning built-ins: the linear and potential planners, step by step
// or into a path, and the motion-planning grids.
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Value.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Motion/Motion_Planning.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"

namespace {

using Args = ScriptValue*;

// kAll is also what the planners without an object argument pass as their target.
constexpr int32_t kSelf = -1, kOther = -2, kAll = -3;
// Targets from here up are instance ids; smaller ones that are not special values are object
// indexes.
constexpr int32_t kFirstInstanceId = 100000;

// Used for indexes, ids, cells and targets, while the planners' positions and speeds go through
// GameArg_Single and keep their fractions.
int32_t Whole(const ScriptValue& value) { return Value_Rounded(value); }
void SetFlag(ScriptValue& result, bool value) { ScriptValue_SetReal(result, value ? 1.0 : 0.0); }

// The path a planner writes into; null (reported) when the index names no path.
CPath* CheckedPath(const ScriptValue& index) {
    CPath* path = Path_Get(Whole(index));
    // The report does not replace the null return: callers test the pointer before they start a
    // planner, and on null leave their result unwritten.
    if (!path) Code_ReportError("Trying to assign to a non-existing path.", false);
    return path;
}

void F_MpLinearStep(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    // The plain form tests against kAll and lets the script choose the flag. The _object form
    // below takes a target in the same argument place and fixes the flag to true. Both leave the
    // result alone when there is no self.
    if (self) SetFlag(r, MP_LinearStep(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]), kAll, GameArg_Flag(a[3])));
}
void F_MpLinearPath(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    // The path is looked up before self is tested, so a bad index is reported even when no
    // instance is running the call.
    CPath* path = CheckedPath(a[0]);
    // The path occupies argument 0, which moves each planner number one place along compared with
    // the step form.
    if (path && self) SetFlag(r, MP_LinearPath(self, path, GameArg_Single(a[1]), GameArg_Single(a[2]), GameArg_Single(a[3]), kAll, GameArg_Flag(a[4])));
}
void F_MpLinearStepObject(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    // The target goes on as a bare rounded number. It is not resolved against other here, and
    // other is not passed to the planner.
    if (self) SetFlag(r, MP_LinearStep(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]), Whole(a[3]), true));
}
void F_MpLinearPathObject(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    CPath* path = CheckedPath(a[0]);
    if (path && self)
        SetFlag(r, MP_LinearPath(self, path, GameArg_Single(a[1]), GameArg_Single(a[2]), GameArg_Single(a[3]), Whole(a[4]), true));
}

void F_MpPotentialSettings(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // No instance is handed over, so these settings cannot belong to the caller alone; they are
    // not an argument of the potential step and path calls below either.
    MP_PotentialSettings(GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]), GameArg_Flag(a[3]));
}
void F_MpPotentialStep(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) SetFlag(r, MP_PotentialStep(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]), kAll, GameArg_Flag(a[3])));
}
void F_MpPotentialPath(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    CPath* path = CheckedPath(a[0]);
    // The potential path takes one number more than the linear one, argument 4, which puts the
    // flag at 5 and makes the built-in six arguments long.
    if (path && self)
        SetFlag(r, MP_PotentialPath(self, path, GameArg_Single(a[1]), GameArg_Single(a[2]), GameArg_Single(a[3]), GameArg_Single(a[4]), kAll,
                                    GameArg_Flag(a[5])));
}
void F_MpPotentialStepObject(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    if (self) SetFlag(r, MP_PotentialStep(self, GameArg_Single(a[0]), GameArg_Single(a[1]), GameArg_Single(a[2]), Whole(a[3]), true));
}
void F_MpPotentialPathObject(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    CPath* path = CheckedPath(a[0]);
    // Here argument 5 is the target and the flag is fixed, so both path forms register the same
    // argument count.
    if (path && self)
        SetFlag(r, MP_PotentialPath(self, path, GameArg_Single(a[1]), GameArg_Single(a[2]), GameArg_Single(a[3]), GameArg_Single(a[4]), Whole(a[5]),
                                    true));
}

void F_MpGridCreate(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The id returned here is what the script passes as argument 0 to the other grid built-ins.
    // They forward it unchecked, so an unknown id is left to the MotionGrid functions.
    int32_t id = MotionGrid_Create(Whole(a[0]), Whole(a[1]), Whole(a[2]), Whole(a[3]), Whole(a[4]), Whole(a[5]));
    ScriptValue_SetReal(r, id);
}
void F_MpGridDestroy(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { MotionGrid_Destroy(Whole(a[0])); }
void F_MpGridClearAll(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { MotionGrid_ClearAll(Whole(a[0])); }
void F_MpGridClearCell(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    MotionGrid_ClearCell(Whole(a[0]), Whole(a[1]), Whole(a[2]));
}
void F_MpGridClearRectangle(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    MotionGrid_ClearRectangle(Whole(a[0]), Whole(a[1]), Whole(a[2]), Whole(a[3]), Whole(a[4]));
}
void F_MpGridAddCell(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    MotionGrid_AddCell(Whole(a[0]), Whole(a[1]), Whole(a[2]));
}
void F_MpGridGetCell(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, MotionGrid_GetCell(Whole(a[0]), Whole(a[1]), Whole(a[2])));
}
void F_MpGridAddRectangle(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    MotionGrid_AddRectangle(Whole(a[0]), Whole(a[1]), Whole(a[2]), Whole(a[3]), Whole(a[4]));
}

// Needed for the id branch below, where the lookup can give null or an instance that is marked or
// deactivated.
bool Live(const CInstance* instance) { return instance && !instance->i_marked && !instance->i_deactivated; }

void F_MpGridAddInstances(ScriptValue&, CInstance* self, CInstance* other, int32_t, Args a) {
    // Id, target and precision are read once, before the branches, because a single call may add
    // many instances with the same settings.
    const int32_t id = Whole(a[0]), target = Whole(a[1]);
    const bool precise = GameArg_Flag(a[2]);
    // Self and other come straight from the caller, so no lookup is made; a null one adds nothing.
    if (target == kSelf || target == kOther) {
        if (CInstance* instance = target == kSelf ? self : other) MotionGrid_AddInstance(id, instance, precise);
    } else if (target == kAll) {
        // With no current room the walk starts at null and the grid stays as it is.
        for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
            MotionGrid_AddInstance(id, instance, precise);
    } else if (target >= kFirstInstanceId) {
        CInstance* instance = Instance_FindById(target);
        // Live also rejects null, so an id that finds nothing falls through quietly.
        if (Live(instance)) MotionGrid_AddInstance(id, instance, precise);
    } else if (CObject* object = Object_FindByIndex(target)) {
        // Each member of the object's list is added in turn. An index that finds no object never
        // gets here, and nothing is reported for it.
        for (auto* node = object->instances_recursive.Head(); node; node = node->next)
            MotionGrid_AddInstance(id, node->item, precise);
    }
}

void F_MpGridPath(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The grid id comes first in this call, so the path is argument 1, not 0 as in the mp_linear
    // and mp_potential path forms. No self is needed, because start and goal are both given as
    // arguments.
    CPath* path = CheckedPath(a[1]);
    if (path)
        SetFlag(r, MotionGrid_Path(Whole(a[0]), path, Whole(a[2]), Whole(a[3]), Whole(a[4]), Whole(a[5]), GameArg_Flag(a[6])));
}
void F_MpGridDraw(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { MotionGrid_Draw(Whole(a[0])); }
void F_MpGridToDsGrid(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    MotionGrid_ToDsGrid(Whole(a[0]), Whole(a[1]));
}

}  // namespace

// Ties script names to handlers. The handlers never check how many arguments arrived, so each
// count here must match the highest index read: mp_grid_path reads a[6] and registers 7. The step
// forms take 4, the linear paths 5 and the potential paths 6, with or without an object.
void GameFunctions_RegisterPlanning() {
    Function_Register("mp_linear_step", F_MpLinearStep, 4);
    Function_Register("mp_linear_path", F_MpLinearPath, 5);
    Function_Register("mp_linear_step_object", F_MpLinearStepObject, 4);
    Function_Register("mp_linear_path_object", F_MpLinearPathObject, 5);
    Function_Register("mp_potential_settings", F_MpPotentialSettings, 4);
    Function_Register("mp_potential_step", F_MpPotentialStep, 4);
    Function_Register("mp_potential_path", F_MpPotentialPath, 6);
    Function_Register("mp_potential_step_object", F_MpPotentialStepObject, 4);
    Function_Register("mp_potential_path_object", F_MpPotentialPathObject, 6);
    Function_Register("mp_grid_create", F_MpGridCreate, 6);
    Function_Register("mp_grid_destroy", F_MpGridDestroy, 1);
    Function_Register("mp_grid_clear_all", F_MpGridClearAll, 1);
    Function_Register("mp_grid_clear_cell", F_MpGridClearCell, 3);
    Function_Register("mp_grid_clear_rectangle", F_MpGridClearRectangle, 5);
    Function_Register("mp_grid_add_cell", F_MpGridAddCell, 3);
    Function_Register("mp_grid_get_cell", F_MpGridGetCell, 3);
    Function_Register("mp_grid_add_rectangle", F_MpGridAddRectangle, 5);
    Function_Register("mp_grid_add_instances", F_MpGridAddInstances, 3);
    Function_Register("mp_grid_path", F_MpGridPath, 7);
    Function_Register("mp_grid_draw", F_MpGridDraw, 1);
    Function_Register("mp_grid_to_ds_grid", F_MpGridToDsGrid, 2);
}
