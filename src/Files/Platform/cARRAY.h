#pragma once
// Counted arrays {count, items}. They differ only in what set-length 0 does with the elements:
// cARRAY_CLASS deletes its objects, cARRAY_CLASS_NO_DELETE drops borrowed pointers,
// cARRAY_MEMORY frees its memory-manager blocks, cARRAY_STRUCTURE holds elements by value.
// An owner empties its array (set-length 0) when it shuts down, so nothing is released twice.
#include <cstring>
#include <type_traits>

#include "Platform/DisposeMode.h"
#include "Platform/MemoryManager.h"

template <class T, DisposeMode Mode>
class cARRAY_POINTERS {
public:
    cARRAY_POINTERS() = default;
    ~cARRAY_POINTERS() { SetLength(0); }
    cARRAY_POINTERS(const cARRAY_POINTERS&) = delete;
    cARRAY_POINTERS& operator=(const cARRAY_POINTERS&) = delete;

    // Above 0 the block grows (new slots are null) but never shrinks; elements past the new
    // count stay where they are. 0 releases every element by the array's mode and the block.
    void SetLength(int n) {
        if (n == m_count) return;
        if (n > 0) {
            MemoryManager::ReallocInPlace(m_items, sizeof(T*) * n, __FILE__, __LINE__);
            m_count = n;
            return;
        }
        for (int i = 0; i < m_count; ++i) {
            if constexpr (Mode == DisposeMode::FreeBlock) {
                if (MemoryManager::IsValid(m_items[i])) DisposeValue(m_items[i], Mode);
            } else {
                DisposeValue(m_items[i], Mode);
            }
            m_items[i] = nullptr;
        }
        MemoryManager::Free(m_items);
        m_items = nullptr;
        m_count = 0;
    }

    T* Get(int i) const { return i >= 0 && i < m_count ? m_items[i] : nullptr; }
    void Set(int i, T* value) { m_items[i] = value; }
    void Insert(int i, T* value) {
        SetLength(m_count + 1);
        std::memmove(m_items + i + 1, m_items + i, sizeof(T*) * (m_count - 1 - i));
        m_items[i] = value;
    }

    int Count() const { return m_count; }
    T** Items() const { return m_items; }

private:
    int m_count = 0;
    T** m_items = nullptr;
};

template <class T>
using cARRAY_CLASS = cARRAY_POINTERS<T, DisposeMode::DeleteObject>;
template <class T>
using cARRAY_CLASS_NO_DELETE = cARRAY_POINTERS<T, DisposeMode::Keep>;
template <class T = void>
using cARRAY_MEMORY = cARRAY_POINTERS<T, DisposeMode::FreeBlock>;

template <class T>
class cARRAY_STRUCTURE {
    static_assert(std::is_trivially_copyable_v<T>, "elements move with the block's bytes");

public:
    cARRAY_STRUCTURE() = default;
    ~cARRAY_STRUCTURE() { SetLength(0); }
    cARRAY_STRUCTURE(const cARRAY_STRUCTURE&) = delete;
    cARRAY_STRUCTURE& operator=(const cARRAY_STRUCTURE&) = delete;

    void SetLength(int n) {
        if (n == m_count) return;
        if (n > 0) {
            MemoryManager::ReallocInPlace(m_items, sizeof(T) * n, __FILE__, __LINE__);
        } else {
            MemoryManager::Free(m_items);
            m_items = nullptr;
            n = 0;
        }
        m_count = n;
    }

    T& operator[](int i) { return m_items[i]; }
    const T& operator[](int i) const { return m_items[i]; }
    int Count() const { return m_count; }
    T* Items() const { return m_items; }

private:
    int m_count = 0;
    T* m_items = nullptr;
};
