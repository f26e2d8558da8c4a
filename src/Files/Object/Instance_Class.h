#pragma once
// One running instance of an object: its flags, id, object, image and motion state, bounding
// box, alarms, variables, path and time-line state, and its links in the room's lists. The
// fields that depend on each other change only through the setters (Instance_Setters.cpp).
#include <cstdint>

#include "Platform/Hash.h"

class CBufferValueStream;
class CCode;
class CObject;
class CPhysicsObject;
class CSkeletonAnimation;
struct SSkeletonPlacement;
class CRoom;
class CSprite;
class CVariableList;

struct SBoundingBox {
    int32_t left, top, right, bottom;  // inclusive, room pixels
};

class CInstance {
public:
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool joinObjectLists);
    ~CInstance();
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    void SetObject(int32_t objectIndex, bool joinObjectLists);
    // instance_change: everything derived from the object changes now; the list membership at
    // the next UpdateActiveLists (RelinkQueue, DepthSortQueue).
    void SetObjectIndex(int32_t objectIndex);
    void ApplyObjectChange();
    // Destroys the body, then builds one in the room's world when the object uses physics.
    void RebuildPhysicsBody(CRoom* room);
    void SetId(int32_t id, bool rehash);
    void Assign(const CInstance& source, bool joinObjectLists);

    // Setters that keep dependent fields consistent.
    void SetPosition(float x, float y);
    void SetImageXScale(float value);
    void SetImageYScale(float value);
    void SetImageAngle(float value);
    void SetMaskIndex(int32_t index);
    void SetDirection(float direction);
    void SetSpeed(float speed);
    void SetHSpeed(float hspeed);
    void SetVSpeed(float vspeed);
    int32_t GetAlarm(int n) const;
    void SetAlarm(int n, int32_t value);
    void SetPathPosition(float p);
    void SetPathPositionPrevious(float p);
    void SetPathSpeed(float s);
    void SetSpriteIndex(int32_t index);
    int32_t GetImageNumber();
    // The skeleton animation state, made on first use when the sprite is a skeleton sprite;
    // null for other instances.
    CSkeletonAnimation* GetSkeleton();
    void ComputeHVSpeed();
    void ComputeDirectionSpeed();
    void AddMotion(float direction, float amount);
    // One step of friction (towards speed 0, never past it) and gravity.
    void ApplyFrictionGravity();
    // Puts the instance on a path (a negative index only takes it off); a path that does not
    // exist or has no length, or a negative scale, leaves it on none. Unless relative, the
    // instance first moves to the path's starting point.
    void StartPath(int32_t pathIndex, float speed, float scale, float orientation, bool relative, int32_t endAction);
    // One step along the path: the instance moves onto its next point (speed, hspeed and vspeed
    // end at 0, the direction along the motion); true when an end was reached while the path
    // speed was not 0.
    bool AdvancePath();
    // The box, recomputed first when it is dirty.
    const SBoundingBox& GetBoundingBox();

    // The instance's record in a saved game (the box recomputed first when it is dirty).
    void WriteState(CBufferValueStream& stream);
    // Fills a new instance from its record, joining no object list; false when the record is
    // cut short or damaged.
    bool ReadState(CBufferValueStream& stream);

    // Collision tests: boxes first; with precise set and a precise shape, the sprite's masks.
    bool CollisionPoint(float x, float y, bool precise);
    bool CollisionRectangle(float x1, float y1, float x2, float y2, bool precise);
    // The ellipse inscribed in the rectangle.
    bool CollisionEllipse(float x1, float y1, float x2, float y2, bool precise);
    bool CollisionLine(float x1, float y1, float x2, float y2, bool precise);
    // Where the skeleton is posed for the collision tests.
    SSkeletonPlacement SkeletonPlacement() const;

    uint8_t i_bboxdirty = 1;
    uint8_t i_visible = 1;
    uint8_t i_solid = 0;
    uint8_t i_persistent = 0;
    uint8_t i_marked = 0;
    uint8_t i_deactivated = 0;
    uint8_t i_destroydone = 0;
    uint8_t i_carriedover = 0;
    uint8_t i_createdone = 0;
    int64_t i_creationstamp;
    int32_t i_id;
    int32_t i_objindex = 0;
    CObject* i_object = nullptr;
    CPhysicsObject* i_physicsobject = nullptr;  // owned; null when the instance has no body
    CSkeletonAnimation* i_skeleton = nullptr;   // owned; skeleton sprites only
    int32_t i_spriteindex = -1;
    float i_imageindex = 0;
    float i_imagespeed = 1;
    float i_imagescalex = 1;
    float i_imagescaley = 1;
    float i_imageangle = 0;
    float i_imagealpha = 1;
    int32_t i_imageblend = 0xFFFFFF;
    int32_t i_maskindex = -1;
    uint8_t i_precise = 0;
    float i_x, i_y;
    float i_xstart, i_ystart;
    float i_xprevious, i_yprevious;
    float i_direction = 0;
    float i_speed = 0;
    float i_friction = 0;
    float i_gravitydir = 270;
    float i_gravity = 0;
    float i_hspeed = 0, i_vspeed = 0;
    SBoundingBox i_bbox = {0, 0, 0, 0};
    int32_t i_timer[12];
    CVariableList* i_variables;
    int32_t i_pathindex = -1;
    float i_pathposition = 0;
    float i_pathpositionprevious = 0;
    float i_pathspeed = 0;
    float i_pathscale = 1;
    float i_pathorientation = 0;
    int32_t i_pathend = 0;
    float i_pathxstart = 0, i_pathystart = 0;
    int32_t i_timelineindex = -1;
    float i_timelinepositionprevious = 0;
    float i_timelineposition = 0;
    float i_timelinespeed = 1;
    uint8_t i_timelinerunning = 0;
    uint8_t i_timelineloop = 0;
    uint8_t i_outsideroom = 0;
    CCode* i_creationcode = nullptr;
    CObject* i_previousobject = nullptr;
    CInstance* i_next = nullptr;
    CInstance* i_prev = nullptr;
    // The room list that holds the instance (null when none): its flags can change before the
    // lists follow, so removal goes by where the instance is, not by what its flags say.
    struct SInstanceList* i_list = nullptr;
    float i_depth = 0;
    float i_sortdepth = 0;

private:
    friend void Instance_ForgetObject(const CObject* object);
    void TakeObjectDefaults(const CObject* object);

    // Every instance that exists, in or out of a room, so that a deleted object can be dropped
    // from all of them.
    CInstance* m_allNext = nullptr;
    CInstance* m_allPrev = nullptr;
};

// Every existing instance that points at the object (as its object or its previous object) lets
// go of it; used before an object is deleted.
void Instance_ForgetObject(const CObject* object);

// Recomputes i_bbox and i_precise from the sprite or mask, origin, scale and angle.
void Compute_BoundingBox(CInstance* instance);
// The same from a given shape sprite (null: the position only).
void Compute_BoundingBox(CInstance* instance, const CSprite* shape);

// Whether two instances touch: never an instance with itself or a marked one.
bool Collision_Instance(CInstance* a, CInstance* b, bool precise);
// Whether the whole-number point lies in the ellipse inscribed in the rectangle (a radius of 0
// holds no point).
bool PointInEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y);

// The global creation counter; every event pass takes it and then advances it.
extern int64_t Instance_CreationCounter;

// The last instance id used (a new instance takes the next one).
extern int32_t Instance_LastId;
void Instance_SetIdCounter(int32_t lastId);
// Advances the counter and returns the new instance id.
int32_t Instance_NextId();

// Every instance that lives in a room, active or deactivated, by id.
Hash<CInstance>& InstanceIdMap();
CInstance* Instance_FindById(int32_t id);
void Instance_FreeAll();

// A room's instance list {head, tail, count}, linked through i_next and i_prev.
struct SInstanceList {
    CInstance* head = nullptr;
    CInstance* tail = nullptr;
    int32_t count = 0;
    // Entries placed out of depth order (appended, or with a NaN depth) since the list was last
    // empty; while there are none, sort depths rise from head to tail.
    int32_t unordered = 0;
};
// Inserts before the first entry whose sort depth is greater than the instance's depth, so equal
// depths keep their insertion order; the instance's sort depth becomes its depth. In an ordered
// list the place is found from the tail, so an instance at the deepest depth so far, or at the
// depth of the last one, goes in at once.
void InstanceList_InsertByDepth(SInstanceList& list, CInstance* instance);
void InstanceList_Append(SInstanceList& list, CInstance* instance);
// Unlinks the instance; nothing when the list does not hold it.
void InstanceList_Remove(SInstanceList& list, CInstance* instance);

// A growable array of instance pointers that never holds one twice.
struct SInstanceArray {
    CInstance** items = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
};
void InstanceArray_AddUnique(SInstanceArray& array, CInstance* instance);
bool InstanceArray_Remove(SInstanceArray& array, CInstance* instance);
void InstanceArray_Free(SInstanceArray& array);

// The pending changes that UpdateActiveLists applies after each pass of the step. An instance
// leaves all three when it is destroyed, so none of them ever holds a dead instance.
extern SInstanceArray RelinkQueue;
extern SInstanceArray DepthSortQueue;
extern SInstanceArray ActivationQueue;

// Frees the three queues of pending list changes.
void ActiveLists_Reset();
