/*
 * Builds game objects from the file's image and finds the event an object responds to, its own or
 * an ancestor's. Loading follows offsets from the object entry to its event table, the event lists
 * and the single events, and stops at the first part that does not fit. Ancestors are reached in
 * two ways: event lookups follow parent_index through Object_FindByIndex, while instance lists
 * follow the parent pointer. LoadFromChunk sets parent_index alone; SetParent sets both and moves
 * the instances already listed.
 */
#include "Files/Object/Object_Class.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Object/Event_Class.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameImage.h"

namespace {

// Subtypes an event list may hold: collision subtypes are object indices, every other event
// number is below 256.
bool SubtypeInRange(int type, uint32_t subtype) { return subtype < (type == EV_COLLISION ? 100000u : 256u); }

}  // namespace

CObject::CObject(int32_t objectIndex) : index(objectIndex) { Clear(); }

CObject::~CObject() {
    Clear();
    // Clear leaves the shape points alone, so they are freed here.
    MemoryManager::Free(points);
}

void CObject::Clear() {
    sprite_index = -1;
    parent_index = -1;
    mask_index = -1;
    flags = kObjectVisible;
    depth = 0;
    parent = nullptr;
    MemoryManager::Free(name);
    name = nullptr;
    for (SEventList& list : events) {
        for (int32_t i = 0; i < list.count; ++i) delete list.events[i];
        MemoryManager::Free(list.events);
        list = SEventList{};
    }
    ClearInstanceLists();
}

void CObject::SetName(const char* text) {
    // The old name is freed first, so text must not point into it. Null and empty text both leave
    // the name null.
    MemoryManager::Free(name);
    name = text && *text ? String_Duplicate(text) : nullptr;
}

void CObject::TakeName(char* block) {
    MemoryManager::Free(name);
    // The block is kept and not copied, so it must be one that MemoryManager can free later.
    name = block;
}

bool CObject::LoadFromChunk(GameImage& image, uint32_t entry, int version) {
    Clear();
    const uint8_t* p = image.At(entry, 32, "an object entry lies outside the file");
    if (!p) return false;
    uint32_t spriteWord = ReadU32(p + 4);
    // With bits 28 to 30 clear, the top bit is a separate mark: 0x80000005 sets the mark and gives
    // sprite 5. 0xFFFFFFFF has those bits set, so it stays whole and reads as -1.
    if ((spriteWord & 0x70000000u) == 0) {
        Object_SpriteMark |= uint8_t(spriteWord >> 31);
        spriteWord &= 0x7FFFFFFFu;
    }
    sprite_index = int32_t(spriteWord);
    flags = (ReadU32(p + 8) ? kObjectVisible : 0) | (ReadU32(p + 12) ? kObjectSolid : 0) |
            (ReadU32(p + 20) ? kObjectPersistent : 0);
    depth = ReadI32(p + 16);
    parent_index = ReadI32(p + 24);
    mask_index = ReadI32(p + 28);
    uint32_t table = entry + 32;
    // Clear does not touch the shape, so the points of an earlier load are dropped here, before a
    // version below 6 skips the block that follows.
    MemoryManager::Free(points);
    points = nullptr;
    point_count = 0;
    uses_physics = 0;
    if (version >= 6) {
        // Version 9 adds three words, for friction, awake and kinematic: 68 + 12 = 80 bytes.
        uint32_t fixed = version >= 9 ? 80 : 68;
        p = image.At(entry, fixed, "an object's physics properties lie outside the file");
        if (!p) return false;
        uses_physics = ReadU32(p + 32) != 0;
        sensor = ReadU32(p + 36) != 0;
        shape = ReadI32(p + 40);
        density = ReadF32(p + 44);
        restitution = ReadF32(p + 48);
        group = ReadI32(p + 52);
        linear_damping = ReadF32(p + 56);
        angular_damping = ReadF32(p + 60);
        uint32_t count = ReadU32(p + 64);
        friction = version >= 9 ? ReadF32(p + 68) : 0.2f;
        awake = version >= 9 ? ReadU32(p + 72) != 0 : 1;
        kinematic = version >= 9 ? ReadU32(p + 76) != 0 : 0;
        uint32_t left = image.Size() - (entry + fixed);
        // Dividing the space left avoids count * 8, which wraps in 32 bits: 0x20000000 points
        // would give 0 and pass.
        if (count > left / 8) {
            image.Damage(entry + 64, "an object's shape point count runs past the file");
            return false;
        }
        if (count) {
            points = static_cast<float*>(MEM_ALLOC(size_t(count) * 8, false));
            for (uint32_t i = 0; i < 2 * count; ++i) points[i] = ReadF32(image.Base() + entry + fixed + 4 * i);
        }
        point_count = int32_t(count);
        // From version 6 the event table comes after the points: with 80 fixed bytes and 3 points
        // it starts at entry + 104.
        table = entry + fixed + 8 * count;
    }
    return ReadEventTable(image, table);
}

bool CObject::ReadEventTable(GameImage& image, uint32_t table) {
    uint32_t types;
    if (!image.Word(table, &types, "an object's event table lies outside the file")) return false;
    // Files list 12 types; any beyond those an object keeps are not read.
    if (types > uint32_t(kEventTypeCount)) types = kEventTypeCount;
    if (!image.At(table + 4, 4 * types, "an object's event table runs past the file")) return false;
    for (uint32_t type = 0; type < types; ++type) {
        uint32_t list = ReadU32(image.Base() + table + 4 + 4 * type);
        uint32_t count;
        if (!image.Word(list, &count, "an event list lies outside the file")) return false;
        if (count > (image.Size() - list - 4) / 4) {
            image.Damage(list, "an event list's count runs past the file");
            return false;
        }
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t entry = ReadU32(image.Base() + list + 4 + 4 * k);
            uint32_t subtype;
            if (!image.Word(entry, &subtype, "an event entry lies outside the file")) return false;
            // The subtype becomes an array index, so this limit also bounds how far the list can
            // grow below.
            if (!SubtypeInRange(int(type), subtype)) {
                image.Damage(entry, "an event's subtype is out of range");
                return false;
            }
            SEventList& events = this->events[type];
            if (int32_t(subtype) >= events.count) {
                MemoryManager::ReallocInPlace(events.events, sizeof(CEvent*) * (subtype + 1), __FILE__, __LINE__);
                // The list is indexed by subtype and can have gaps: subtype 5 in an empty list
                // makes 6 slots, of which 0 to 4 stay null until their own entries come.
                for (int32_t i = events.count; i <= int32_t(subtype); ++i) events.events[i] = nullptr;
                events.count = int32_t(subtype) + 1;
            }
            if (!events.events[subtype]) events.events[subtype] = new CEvent();
            if (!events.events[subtype]->LoadFromChunk(image, entry + 4)) return false;
        }
    }
    return true;
}

CEvent* CObject::OwnEvent(int type, int subtype) const {
    if (type < 0 || type >= kEventTypeCount) return nullptr;
    const SEventList& list = events[type];
    if (subtype < 0 || subtype >= list.count) return nullptr;
    CEvent* event = list.events[subtype];
    // An event without text counts as absent, so FindInChain goes on to the parent.
    return event && event->text ? event : nullptr;
}

CEvent* CObject::GetEvent(int type, int subtype) const { return OwnEvent(type, subtype); }

CEvent* CObject::FindInChain(int type, int subtype, CObject** holder) const {
    const CObject* object = this;
    while (object) {
        if (CEvent* event = object->OwnEvent(type, subtype)) {
            if (holder) *holder = const_cast<CObject*>(object);
            return event;
        }
        object = object->parent_index < 0 ? nullptr : Object_FindByIndex(object->parent_index);
    }
    return nullptr;
}

bool CObject::HasEvent(int type, int subtype) const { return FindInChain(type, subtype, nullptr) != nullptr; }

CEvent* CObject::FindEvent(int type, int subtype) const { return FindEvent(type, subtype, nullptr); }

CEvent* CObject::FindEvent(int type, int subtype, CObject** holder) const {
    if (CEvent* event = FindInChain(type, subtype, holder)) return event;
    if (type != EV_COLLISION) return nullptr;
    const CObject* other = Object_FindByIndex(subtype);
    if (!other) return nullptr;
    // A collision also matches events for the other object's ancestors. If this object A has
    // parent P, and the other object B has parent Q, the order is A with B, P with B, A with Q, P
    // with Q, so an inherited event for B wins over A's own for Q.
    for (const CObject* ancestor = other->parent_index < 0 ? nullptr : Object_FindByIndex(other->parent_index);
         ancestor; ancestor = ancestor->parent_index < 0 ? nullptr : Object_FindByIndex(ancestor->parent_index)) {
        if (CEvent* event = FindInChain(EV_COLLISION, ancestor->index, holder)) return event;
    }
    return nullptr;
}

bool CObject::HasAncestor(int32_t objectIndex) const {
    for (const CObject* object = parent_index < 0 ? nullptr : Object_FindByIndex(parent_index); object;
         object = object->parent_index < 0 ? nullptr : Object_FindByIndex(object->parent_index)) {
        if (object->index == objectIndex) return true;
    }
    return false;
}

bool CObject::CompileEvents() {
    for (int type = 0; type < kEventTypeCount; ++type) {
        for (int32_t subtype = 0; subtype < events[type].count; ++subtype) {
            CEvent* event = OwnEvent(type, subtype);
            if (!event) continue;
            Event_Type = type;
            Event_Number = subtype;
            if (!event->Compile()) return false;
        }
    }
    return true;
}

void CObject::AddInstance(CInstance* instance) {
    instances.Add(instance);
    // Ancestors list the instance too, so a walk over one object's instances_recursive also covers
    // the instances of its descendants.
    for (CObject* object = this; object; object = object->parent) object->instances_recursive.Add(instance);
}

bool CObject::RemoveInstance(CInstance* instance) {
    bool found = instances.Remove(instance, DisposeMode::Keep);
    for (CObject* object = this; object; object = object->parent)
        found = object->instances_recursive.Remove(instance, DisposeMode::Keep);
    return found;
}

void CObject::ClearInstanceLists() {
    while (instances.Head()) instances.Remove(instances.Head()->item, DisposeMode::Keep);
    while (instances_recursive.Head()) instances_recursive.Remove(instances_recursive.Head()->item, DisposeMode::Keep);
}

bool CObject::SetParent(int32_t objectIndex) {
    if (objectIndex == index) return false;
    CObject* candidate = Object_FindByIndex(objectIndex);
    // A parent taken from below this object would close a ring, and the loops over ancestors would
    // not end.
    if (candidate && candidate->HasAncestor(index)) return false;
    ++Object_ChainVersion;
    parent_index = objectIndex;
    if (candidate == parent) return true;
    // The instances of this object and its descendants move to the new ancestors' lists.
    for (auto* node = instances_recursive.Head(); node; node = node->next) {
        // Removal comes before adding, so an ancestor shared by both chains ends up with the
        // instance once. The loop needs the old parent, which is why that field changes after it.
        for (CObject* object = parent; object; object = object->parent)
            object->instances_recursive.Remove(node->item, DisposeMode::Keep);
        for (CObject* object = candidate; object; object = object->parent) object->instances_recursive.Add(node->item);
    }
    parent = candidate;
    return true;
}
