#pragma once
// A list of resources of one kind with their names: parallel arrays of owned items and owned
// names. A deleted resource leaves an empty slot (later indices do not move); new resources
// are appended.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Files/Base/Common.h"
#include "Platform/MemoryManager.h"

template <typename T>
struct ResourceList {
    int32_t count = 0;
    T** items = nullptr;   // null for an empty slot
    char** names = nullptr;

    T* Get(int32_t index) const { return index >= 0 && index < count ? items[index] : nullptr; }
    bool Exists(int32_t index) const { return Get(index) != nullptr; }
    // The name, or "<undefined>" for a bad index or an empty slot.
    const char* GetName(int32_t index) const {
        return Exists(index) && names[index] ? names[index] : "<undefined>";
    }
    // The first live resource whose name equals the text exactly; -1 when none.
    int32_t Find(const char* name) const {
        if (!name) return -1;
        for (int32_t i = 0; i < count; ++i)
            if (items[i] && names[i] && std::strcmp(names[i], name) == 0) return i;
        return -1;
    }
    // Empties the list and sizes it to n empty slots.
    void Reset(int32_t n) {
        Clear();
        size_t slots = size_t(n > 0 ? n : 1);
        items = static_cast<T**>(MEM_ALLOC(sizeof(T*) * slots, true));
        names = static_cast<char**>(MEM_ALLOC(sizeof(char*) * slots, true));
        count = n;
    }
    // Appends the item named prefix followed by its index; returns the index.
    int32_t Append(T* item, const char* prefix) {
        int32_t index = count;
        MemoryManager::ReallocInPlace(items, sizeof(T*) * size_t(index + 1), __FILE__, __LINE__);
        MemoryManager::ReallocInPlace(names, sizeof(char*) * size_t(index + 1), __FILE__, __LINE__);
        char name[64];
        std::snprintf(name, sizeof name, "%s%d", prefix, int(index));
        items[index] = item;
        names[index] = String_Duplicate(name);
        count = index + 1;
        return index;
    }
    // Deletes the last entry again (an addition that failed).
    void DropLast() {
        if (count == 0) return;
        --count;
        delete items[count];
        MemoryManager::Free(names[count]);
        items[count] = nullptr;
        names[count] = nullptr;
    }
    // Deletes the item and its name; the slot stays empty. False for a bad index or an empty slot.
    bool Delete(int32_t index) {
        if (!Exists(index)) return false;
        delete items[index];
        MemoryManager::Free(names[index]);
        items[index] = nullptr;
        names[index] = nullptr;
        return true;
    }
    // Deletes the item and its name and closes the gap: later resources move down one index.
    // False for a bad index or an empty slot.
    bool Remove(int32_t index) {
        if (!Delete(index)) return false;
        size_t later = size_t(count - index - 1);
        std::memmove(items + index, items + index + 1, sizeof(T*) * later);
        std::memmove(names + index, names + index + 1, sizeof(char*) * later);
        --count;
        items[count] = nullptr;
        names[count] = nullptr;
        return true;
    }
    void Clear() {
        for (int32_t i = 0; i < count; ++i) {
            delete items[i];
            MemoryManager::Free(names[i]);
        }
        MemoryManager::Free(items);
        MemoryManager::Free(names);
        items = nullptr;
        names = nullptr;
        count = 0;
    }
};
