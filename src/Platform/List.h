/*
 * Keeps pointers in the order they were added and owns only the array: neither Clear nor the
 * destructor touches the items.
 */
#pragma once
// A growable array of distinct pointers: capacity starts at 32 and doubles.
#include "Platform/MemoryManager.h"

template <class T>
class List {
public:
    List() : m_items(static_cast<T**>(MEM_ALLOC(sizeof(T*) * kInitialCapacity, true))), m_capacity(kInitialCapacity) {}
    ~List() {
        MemoryManager::Free(m_items);
        m_items = nullptr;
        m_capacity = m_count = 0;
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // Appends item unless the list already holds it.
    void AddUnique(T* item) {
        // Each add scans the whole list, so filling it takes quadratic time.
        for (int i = 0; i < m_count; ++i)
            if (m_items[i] == item) return;
        if (m_count == m_capacity) {
            m_capacity *= 2;
            MemoryManager::ReallocInPlace(m_items, sizeof(T*) * m_capacity, __FILE__, __LINE__);
        }
        m_items[m_count++] = item;
    }

    // The index is not checked and must lie from 0 to Count() - 1.
    T* operator[](int index) const { return m_items[index]; }
    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    // The capacity stays, so refilling up to it needs no new memory.
    void Clear() { m_count = 0; }

private:
    static constexpr int kInitialCapacity = 32;
    T** m_items;
    int m_capacity;
    int m_count = 0;
};
