/*
 * A hash set of addresses in one array, where a key whose slot is taken goes to the next free one.
 * The searches rely on FindSlot, which needs an empty slot to stop at, so Add keeps the table at
 * most half full. Remove and Contains test m_count first, since there is no array before the first
 * Add.
 */
#include "Platform/BlockRegistry.h"

#include <cstdlib>
#include <cstring>

#include "Platform/MemoryManager.h"

BlockRegistry::~BlockRegistry() { std::free(m_slots); }

size_t BlockRegistry::SlotOf(uintptr_t key) const {
    // Blocks are at least 16-byte aligned: drop the constant low bits, then keep the top bits of
    // the product, where every bit of the key has been mixed in.
    return static_cast<size_t>((static_cast<uint64_t>(key >> 4) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

size_t BlockRegistry::FindSlot(uintptr_t key) const {
    size_t i = SlotOf(key);
    while (m_slots[i] != 0 && m_slots[i] != key) i = (i + 1) & (m_capacity - 1);
    return i;
}

void BlockRegistry::Grow() {
    size_t oldCapacity = m_capacity;
    uintptr_t* old = m_slots;
    m_capacity = oldCapacity ? oldCapacity * 2 : 1024;
    // For 1024 slots the shift is 54, which leaves the top 10 bits: 0 to 1023.
    m_shift = 64 - unsigned(__builtin_ctzll(m_capacity));
    m_slots = static_cast<uintptr_t*>(std::calloc(m_capacity, sizeof(uintptr_t)));
    if (!m_slots) OutOfMemoryHandler();
    // Slots depend on the shift, so each key is placed afresh; m_count does not change.
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i]) m_slots[FindSlot(old[i])] = old[i];
    std::free(old);
}

void BlockRegistry::Add(const void* p) {
    uintptr_t key = reinterpret_cast<uintptr_t>(p);
    // The 512th key still fits in 1024 slots; the 513th doubles them.
    if ((m_count + 1) * 2 > m_capacity) Grow();
    size_t i = FindSlot(key);
    if (m_slots[i] == 0) {
        m_slots[i] = key;
        ++m_count;
    }
}

bool BlockRegistry::Remove(const void* p) {
    uintptr_t key = reinterpret_cast<uintptr_t>(p);
    if (m_count == 0) return false;
    size_t hole = FindSlot(key);
    if (m_slots[hole] == 0) return false;
    // Backward-shift deletion keeps every probe run unbroken without tombstones.
    size_t mask = m_capacity - 1;
    for (size_t j = (hole + 1) & mask; m_slots[j] != 0; j = (j + 1) & mask) {
        size_t home = SlotOf(m_slots[j]);
        // An entry may not move in front of its home slot, or a search would miss it. With the
        // hole at 5 and j at 7, home 6 stays while home 5 moves. The second form handles a run
        // that wraps past the end.
        bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable) {
            m_slots[hole] = m_slots[j];
            hole = j;
        }
    }
    m_slots[hole] = 0;
    --m_count;
    return true;
}

void BlockRegistry::Move(const void* from, const void* to) {
    Remove(from);
    Add(to);
}

bool BlockRegistry::Contains(const void* p) const {
    uintptr_t key = reinterpret_cast<uintptr_t>(p);
    return m_count != 0 && m_slots[FindSlot(key)] == key;
}
