/*
 * Manages the life of instances: creation, ids, change of object, copying and deletion. Each
 * instance is linked into a private list of all instances from constructor to destructor, while
 * the id map and the objects' own lists are joined separately. SetObjectIndex changes the object
 * at once but queues the list work, which ApplyObjectChange completes later. Instance_FreeAll
 * deletes what the id map still holds.
 */
#include "Files/Object/Instance_Class.h"
#include "Files/Animation/SkeletonAnimation.h"

#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Variable/CVariableList.h"

int64_t Instance_CreationCounter;
int32_t Instance_LastId;

namespace {

CInstance* g_allInstances;
Hash<CInstance>* g_idMap;  // made on first use, released by Instance_FreeAll

}  // namespace

Hash<CInstance>& InstanceIdMap() {
    if (!g_idMap) g_idMap = new Hash<CInstance>(512);
    return *g_idMap;
}

CInstance* Instance_FindById(int32_t id) { return InstanceIdMap().Find(uint32_t(id)); }

void Instance_SetIdCounter(int32_t lastId) { Instance_LastId = lastId; }
// The addition is unsigned because signed overflow is undefined; past the highest id the counter
// wraps to the lowest negative one.
int32_t Instance_NextId() { return Instance_LastId = int32_t(uint32_t(Instance_LastId) + 1u); }

// The stamp copies the creation counter without advancing it, so instances made between two
// advances share a stamp. The constructor does not enter the id map; that takes a separate
// insertion.
CInstance::CInstance(float x, float y, int32_t id, int32_t objectIndex, bool joinObjectLists)
    : i_creationstamp(Instance_CreationCounter), i_id(id), i_x(x), i_y(y), i_xstart(x), i_ystart(y),
      i_xprevious(x), i_yprevious(y), i_variables(new CVariableList()) {
    // The alarm array has no default in the class, so it is filled here.
    for (int32_t& timer : i_timer) timer = -1;
    m_allNext = g_allInstances;
    if (g_allInstances) g_allInstances->m_allPrev = this;
    g_allInstances = this;
    SetObject(objectIndex, joinObjectLists);
    i_bboxdirty = 1;
}

// Leaves the object's list, the three queues and the list of all instances, but not the id map.
// Whoever deletes a mapped instance must take care of its map entry.
CInstance::~CInstance() {
    Instance_DestroyPhysicsBody(this);
    if (i_object) i_object->RemoveInstance(this);
    // A dead instance must never be met again by a pending change.
    InstanceArray_Remove(RelinkQueue, this);
    InstanceArray_Remove(DepthSortQueue, this);
    InstanceArray_Remove(ActivationQueue, this);
    delete i_variables;
    SkeletonAnimation_Release(i_skeleton);
    (m_allPrev ? m_allPrev->m_allNext : g_allInstances) = m_allNext;
    if (m_allNext) m_allNext->m_allPrev = m_allPrev;
}

void Instance_ForgetObject(const CObject* object) {
    // The walk covers all instances and not just the object's own list, because an instance made
    // with joinObjectLists false points at its object without being in that list.
    for (CInstance* instance = g_allInstances; instance; instance = instance->m_allNext) {
        if (instance->i_object == object) instance->i_object = nullptr;
        if (instance->i_previousobject == object) instance->i_previousobject = nullptr;
    }
}

void CInstance::TakeObjectDefaults(const CObject* object) {
    i_maskindex = object->mask_index;
    i_depth = float(object->depth);
    i_solid = (object->flags & kObjectSolid) != 0;
    i_visible = (object->flags & kObjectVisible) != 0;
    i_persistent = (object->flags & kObjectPersistent) != 0;
    SetSpriteIndex(object->sprite_index);
    // The mask may have changed, so the old box no longer holds.
    i_bboxdirty = 1;
}

void CInstance::SetObject(int32_t objectIndex, bool joinObjectLists) {
    if (i_object) {
        i_object->RemoveInstance(this);
        i_object = nullptr;
    }
    // An index of -1 is stored as 0, while the lookup below still uses the value passed in.
    i_objindex = objectIndex == -1 ? 0 : objectIndex;
    CObject* object = Object_FindByIndex(objectIndex);
    if (!object) return;
    i_object = object;
    if (joinObjectLists) object->AddInstance(this);
    TakeObjectDefaults(object);
}

void CInstance::SetObjectIndex(int32_t objectIndex) {
    InstanceArray_AddUnique(RelinkQueue, this);
    // Only the first object is remembered. If an instance goes from A to B to C before the queue
    // is applied, this stays A, the object whose list still holds it.
    if (!i_previousobject) i_previousobject = i_object;
    i_objindex = objectIndex;
    i_object = Object_FindByIndex(objectIndex);
    // With an unknown object the instance keeps its former sprite, depth and flags, yet stays
    // queued so that it still leaves the old object's list.
    if (!i_object) return;
    TakeObjectDefaults(i_object);
    // The new object's depth may differ, so the place in the depth order may be out of date.
    InstanceArray_AddUnique(DepthSortQueue, this);
    RebuildPhysicsBody(Run_Room);
}

void CInstance::RebuildPhysicsBody(CRoom* room) {
    Instance_DestroyPhysicsBody(this);
    Instance_CreatePhysicsBody(this, room);
}

void CInstance::ApplyObjectChange() {
    if (i_previousobject) i_previousobject->RemoveInstance(this);
    // Cleared so that the next change records its own starting object.
    i_previousobject = nullptr;
    if (i_object) i_object->AddInstance(this);
    // The test goes by the list that really holds the instance, so one that is in no list or in
    // another room's is not inserted here.
    if (!i_deactivated && Run_Room && i_list == &Run_Room->active) {
        // It must be unlinked before it is inserted, as both steps use the same i_next and i_prev
        // links.
        InstanceList_Remove(Run_Room->active, this);
        InstanceList_InsertByDepth(Run_Room->active, this);
    }
}

void CInstance::SetId(int32_t id, bool rehash) {
    // The entry is found under the old id, so this must happen before i_id changes. Keep removes
    // the entry without deleting the instance.
    if (rehash) InstanceIdMap().DeleteValue(uint32_t(i_id), this, DisposeMode::Keep);
    i_id = id;
    if (rehash) InstanceIdMap().Insert(uint32_t(id), this);
}

// Copies the state but not the ties to the surroundings: creation stamp, room list links, queued
// changes and physics body remain this instance's own. The source must be a different instance,
// since i_object is cleared before the source's is read.
void CInstance::Assign(const CInstance& source, bool joinObjectLists) {
    if (i_object) {
        i_object->RemoveInstance(this);
        i_object = nullptr;
    }
    i_carriedover = 0;
    // The id map is not updated, so lookups by this id still find whatever was registered before.
    i_id = source.i_id;
    i_spriteindex = source.i_spriteindex;
    i_imageindex = source.i_imageindex;
    i_imagespeed = source.i_imagespeed;
    i_imagescalex = source.i_imagescalex;
    i_imagescaley = source.i_imagescaley;
    i_imageangle = source.i_imageangle;
    i_imagealpha = source.i_imagealpha;
    i_imageblend = source.i_imageblend;
    i_maskindex = source.i_maskindex;
    i_depth = source.i_depth;
    i_precise = source.i_precise;
    i_x = source.i_x;
    i_y = source.i_y;
    i_xstart = source.i_xstart;
    i_ystart = source.i_ystart;
    i_xprevious = source.i_xprevious;
    i_yprevious = source.i_yprevious;
    i_direction = source.i_direction;
    i_speed = source.i_speed;
    i_friction = source.i_friction;
    i_gravitydir = source.i_gravitydir;
    i_gravity = source.i_gravity;
    i_hspeed = source.i_hspeed;
    i_vspeed = source.i_vspeed;
    i_bboxdirty = source.i_bboxdirty;
    i_bbox = source.i_bbox;
    i_visible = source.i_visible;
    i_solid = source.i_solid;
    i_persistent = source.i_persistent;
    i_objindex = source.i_objindex;
    // Set directly instead of through SetObject, whose object defaults would overwrite the sprite,
    // depth and flags just copied.
    i_object = source.i_object;
    if (joinObjectLists && i_object) i_object->AddInstance(this);
    for (int i = 0; i < 12; ++i) i_timer[i] = source.i_timer[i];
    i_variables->CopyFrom(*source.i_variables);
    i_marked = source.i_marked;
    i_deactivated = source.i_deactivated;
    i_pathindex = source.i_pathindex;
    i_pathposition = source.i_pathposition;
    i_pathpositionprevious = source.i_pathpositionprevious;
    i_pathspeed = source.i_pathspeed;
    i_pathscale = source.i_pathscale;
    i_pathorientation = source.i_pathorientation;
    i_pathend = source.i_pathend;
    i_pathxstart = source.i_pathxstart;
    i_pathystart = source.i_pathystart;
    i_timelineindex = source.i_timelineindex;
    i_timelinepositionprevious = source.i_timelinepositionprevious;
    i_timelineposition = source.i_timelineposition;
    i_timelinespeed = source.i_timelinespeed;
    i_timelinerunning = source.i_timelinerunning;
    i_timelineloop = source.i_timelineloop;
    // Only the pointer is copied; the destructor does not delete it, so instances can share the
    // same code.
    i_creationcode = source.i_creationcode;
    i_outsideroom = source.i_outsideroom;
    SkeletonAnimation_Release(i_skeleton);
    // Each instance releases its own skeleton, so the copy needs a separate object and not the
    // source's pointer.
    i_skeleton = source.i_skeleton ? new CSkeletonAnimation(*source.i_skeleton) : nullptr;
}

const SBoundingBox& CInstance::GetBoundingBox() {
    // The computation clears the flag, so repeated calls cost nothing until something marks the
    // box dirty again.
    if (i_bboxdirty) Compute_BoundingBox(this);
    return i_bbox;
}

void Instance_FreeAll() {
    // Rooms are gone by now; the map holds the last owners of the instances.
    if (g_idMap) g_idMap->Clear(DisposeMode::DeleteObject);
    delete g_idMap;
    // With the pointer null, a later InstanceIdMap call makes a new map instead of using the
    // deleted one.
    g_idMap = nullptr;
}
