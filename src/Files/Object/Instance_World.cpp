/*
 * Answers the virtual machine's questions about instances through a table of plain functions.
 * Lookups by id and walks over a target share the filter Live, so marked and deactivated instances
 * are left out of both. Collect walks the room's active list or an object's recursive list and
 * hands what passes to the caller's visit function.
 */
#include "Files/Object/Instance_World.h"

#include "Files/Object/Event_Names.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Timeline/TimeLine_Main.h"
#include "Files/Variable/Variable_Access.h"

namespace {

bool Live(const CInstance* instance) { return !instance->i_marked && !instance->i_deactivated; }

CInstance* FindLive(int32_t id) {
    CInstance* instance = Instance_FindById(id);
    return instance && Live(instance) ? instance : nullptr;
}

bool Collect(int32_t target, void (*visit)(CInstance* instance, void* context), void* context) {
    if (target == -3) {
        // i_next is read after visit returns, so visit must not unlink the instance. Without a
        // room nothing is visited and the result is still true.
        for (CInstance* instance = Run_Room ? Run_Room->active.head : nullptr; instance; instance = instance->i_next)
            if (Live(instance)) visit(instance, context);
        return true;
    }
    CObject* object = Object_FindByIndex(target);
    // False means that no such object exists; an object without live instances gives true.
    if (!object) return false;
    for (auto* node = object->instances_recursive.Head(); node; node = node->next)
        if (Live(node->item)) visit(node->item, context);
    return true;
}

void CurrentEvent(int32_t* type, int32_t* number, int32_t* object, int32_t* action) {
    *type = Event_Type;
    *number = Event_Number;
    *object = Event_Object;
    *action = Event_Action;
}

CVariableList* Variables(CInstance* instance) { return instance ? instance->i_variables : nullptr; }

void StopGame() { New_Room = -400; }

}  // namespace

// The initialisers are matched by position, so their order has to follow the fields of VMWorldOps.
const VMWorldOps World_VMOps = {Variable_GetById, Variable_SetById, Variable_GetByTarget, Variable_SetByTarget,
                                FindLive,         Collect,          Live,                 CurrentEvent,
                                Event_GetDescription, Object_GetName, TimeLine_GetName,   Variables,
                                StopGame};
