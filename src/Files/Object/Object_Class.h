#pragma once
// An object resource: the defaults of its instances, the physics properties of their bodies, one
// event list per event type, an optional parent whose events it inherits, and the lists of the
// instances that exist of it.
#include <cstdint>

#include "Platform/SLinkedList.h"

class CEvent;
class CInstance;
class GameImage;

constexpr int kEventTypeCount = 12;
enum EventType : int32_t {
    EV_CREATE = 0,
    EV_DESTROY = 1,
    EV_ALARM = 2,
    EV_STEP = 3,
    EV_COLLISION = 4,
    EV_KEYBOARD = 5,
    EV_MOUSE = 6,
    EV_OTHER = 7,
    EV_DRAW = 8,
    EV_KEYPRESS = 9,
    EV_KEYRELEASE = 10,
    EV_TIMELINE = 100000,
};

// Object flag bits.
constexpr uint32_t kObjectSolid = 0x1;
constexpr uint32_t kObjectVisible = 0x2;
constexpr uint32_t kObjectPersistent = 0x4;

struct SEventList {
    int32_t count;
    CEvent** events;  // count slots by subtype; a slot may be null
};

class CObject {
public:
    explicit CObject(int32_t objectIndex);
    ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Defaults, no name, no events, empty instance lists (the physics fields stay).
    void Clear();
    // Reads an OBJT entry at offset for a general header of that version. False (damage reported
    // on the image) when anything in the entry lies outside the image or is out of range.
    bool LoadFromChunk(GameImage& image, uint32_t entry, int version);

    void SetName(const char* text);
    void TakeName(char* block);

    CEvent* GetEvent(int type, int subtype) const;
    bool HasEvent(int type, int subtype) const;
    // The event along the parent chain, with the collision rule for ancestors of the other object.
    CEvent* FindEvent(int type, int subtype) const;
    // The same, also giving the object whose own list holds the event.
    CEvent* FindEvent(int type, int subtype, CObject** holder) const;
    bool HasAncestor(int32_t objectIndex) const;
    bool CompileEvents();

    void AddInstance(CInstance* instance);
    bool RemoveInstance(CInstance* instance);
    void ClearInstanceLists();
    // Sets the parent index; inside 0..999,999 the pointer follows it. A parent that would make
    // the chain a loop (this object or one of its descendants) is refused: false, nothing changes.
    bool SetParent(int32_t objectIndex);

    uint32_t flags = kObjectVisible;
    int32_t sprite_index = -1;
    int32_t depth = 0;
    int32_t parent_index = -1;
    int32_t mask_index = -1;
    char* name = nullptr;
    int32_t index;
    uint8_t uses_physics = 0;
    uint8_t sensor = 0;
    int32_t shape = 0;
    int32_t group = 0;
    float density = 0, restitution = 0, linear_damping = 0, angular_damping = 0, friction = 0;
    uint8_t awake = 0;
    uint8_t kinematic = 0;
    int32_t point_count = 0;
    float* points = nullptr;  // point_count pairs {x, y}
    CObject* parent = nullptr;
    SEventList events[kEventTypeCount] = {};
    SLinkedList<CInstance> instances;
    SLinkedList<CInstance> instances_recursive;

private:
    CEvent* OwnEvent(int type, int subtype) const;
    CEvent* FindInChain(int type, int subtype, CObject** holder) const;
    bool ReadEventTable(GameImage& image, uint32_t table);
};
