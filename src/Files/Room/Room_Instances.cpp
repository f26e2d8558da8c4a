/*
 * Moves instances in and out of a running room, keeping the room's active and inactive lists, the
 * global id map and each object's own instance list in step. New instances enter the active list
 * by depth; deactivation flags and removal marks set elsewhere take effect only when
 * UpdateActivation and RemoveMarked run. Loops that unlink or delete read the next link first or
 * restart from the head.
 */
#include "Files/Object/Object_Class.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Room/Room_Class.h"

CInstance* CRoom::AddInstance(float x, float y, int32_t objectIndex) {
    auto* instance = new CInstance(x, y, Instance_NextId(), objectIndex, true);
    Instance_CreatePhysicsBody(instance, this);
    InstanceList_InsertByDepth(active, instance);
    InstanceIdMap().Insert(uint32_t(instance->i_id), instance);
    return instance;
}

void CRoom::RemoveInstance(CInstance* instance) {
    // Keep drops the map entry without disposing of the instance, which is still used below and
    // deleted here.
    InstanceIdMap().DeleteValue(uint32_t(instance->i_id), instance, DisposeMode::Keep);
    if (instance->i_list) InstanceList_Remove(*instance->i_list, instance);
    delete instance;  // leaves its object's lists and every pending queue
}

void CRoom::RemoveMarked() {
    // Walks the active list only, so a marked instance in the inactive list stays until it is
    // moved back.
    for (CInstance* instance = active.head; instance;) {
        CInstance* next = instance->i_next;
        if (instance->i_marked) RemoveInstance(instance);
        instance = next;
    }
}

void CRoom::UpdateActivation() {
    // Reactivated instances move first; their flag is already clear, so the second loop leaves
    // them in the active list.
    for (CInstance* instance = inactive.head; instance;) {
        CInstance* next = instance->i_next;
        if (!instance->i_deactivated) {
            InstanceList_Remove(inactive, instance);
            InstanceList_InsertByDepth(active, instance);
            if (instance->i_object) instance->i_object->AddInstance(instance);
        }
        instance = next;
    }
    for (CInstance* instance = active.head; instance;) {
        CInstance* next = instance->i_next;
        if (instance->i_deactivated) {
            InstanceList_Remove(active, instance);
            // Order does not matter while inactive, so a plain append is enough; depth order is
            // restored on the way back.
            InstanceList_Append(inactive, instance);
            if (instance->i_object) instance->i_object->RemoveInstance(instance);
        }
        instance = next;
    }
}

namespace {

void DestroyList(SInstanceList& list) {
    while (CInstance* instance = list.head) {
        InstanceIdMap().DeleteValue(uint32_t(instance->i_id), instance, DisposeMode::Keep);
        InstanceList_Remove(list, instance);
        delete instance;
    }
}

}  // namespace

void CRoom::DestroyActiveInstances() { DestroyList(active); }
void CRoom::DestroyInactiveInstances() { DestroyList(inactive); }
