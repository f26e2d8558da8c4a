/*
 * Keeps instances in doubly linked lists and in growing arrays without duplicates. Inserting by
 * depth puts low depths first, and a list's unordered count says whether that order can still be
 * relied on, which decides how InstanceList_InsertByDepth searches. An instance has one set of
 * links and one i_list, so it must leave its list before it enters another.
 */
#include "Files/Object/Instance_Class.h"
#include "Platform/MemoryManager.h"

SInstanceArray RelinkQueue;
SInstanceArray DepthSortQueue;
SInstanceArray ActivationQueue;

void InstanceList_InsertByDepth(SInstanceList& list, CInstance* instance) {
    ++list.count;
    instance->i_list = &list;
    float depth = instance->i_depth;
    instance->i_sortdepth = depth;
    CInstance* before;
    if (list.unordered == 0) {
        // Sorted: the entries greater than the depth are the list's end.
        CInstance* after = list.tail;
        while (after && after->i_sortdepth > depth) after = after->i_prev;
        // Equal depths keep their order of arrival: a 5 put into 1, 5, 9 goes after the 5 and
        // before the 9.
        before = after ? after->i_next : list.head;
    } else {
        before = list.head;
        while (before && !(before->i_sortdepth > depth)) before = before->i_next;
    }
    // A depth that is not a number compares false with everything and would stop the backward
    // search of later inserts too early.
    if (depth != depth) ++list.unordered;
    instance->i_next = before;
    instance->i_prev = before ? before->i_prev : list.tail;
    (instance->i_prev ? instance->i_prev->i_next : list.head) = instance;
    (before ? before->i_prev : list.tail) = instance;
}

void InstanceList_Append(SInstanceList& list, CInstance* instance) {
    ++list.count;
    // Appending ignores depth, so later inserts search from the head until the list has been
    // emptied.
    ++list.unordered;
    instance->i_list = &list;
    instance->i_next = nullptr;
    instance->i_prev = list.tail;
    (list.tail ? list.tail->i_next : list.head) = instance;
    list.tail = instance;
}

void InstanceList_Remove(SInstanceList& list, CInstance* instance) {
    // This makes a second removal, or one from the wrong list, do nothing.
    if (instance->i_list != &list) return;
    instance->i_list = nullptr;
    (instance->i_prev ? instance->i_prev->i_next : list.head) = instance->i_next;
    (instance->i_next ? instance->i_next->i_prev : list.tail) = instance->i_prev;
    // A walk over the list must fetch i_next before it removes the instance.
    instance->i_next = instance->i_prev = nullptr;
    if (--list.count == 0) list.unordered = 0;
}

void InstanceArray_AddUnique(SInstanceArray& array, CInstance* instance) {
    for (int32_t i = 0; i < array.count; ++i)
        if (array.items[i] == instance) return;
    if (array.count == array.capacity) {
        array.capacity = array.capacity ? array.capacity * 2 : 8;
        MemoryManager::ReallocInPlace(array.items, sizeof(CInstance*) * size_t(array.capacity), __FILE__, __LINE__);
    }
    array.items[array.count++] = instance;
}

bool InstanceArray_Remove(SInstanceArray& array, CInstance* instance) {
    for (int32_t i = 0; i < array.count; ++i) {
        if (array.items[i] == instance) {
            for (int32_t j = i + 1; j < array.count; ++j) array.items[j - 1] = array.items[j];
            --array.count;
            return true;
        }
    }
    return false;
}

void InstanceArray_Free(SInstanceArray& array) {
    MemoryManager::Free(array.items);
    array = SInstanceArray{};
}

void ActiveLists_Reset() {
    InstanceArray_Free(RelinkQueue);
    InstanceArray_Free(DepthSortQueue);
    InstanceArray_Free(ActivationQueue);
}
