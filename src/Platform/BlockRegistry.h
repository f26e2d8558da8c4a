#pragma once
// The set of live managed blocks. A pointer is recognised as ours by looking it up
// here, so that a foreign pointer is never read outside its own allocation. The set is not
// synchronised: the memory manager holds its lock around every call.
#include <cstddef>
#include <cstdint>

class BlockRegistry {
public:
    BlockRegistry() = default;
    ~BlockRegistry();
    BlockRegistry(const BlockRegistry&) = delete;
    BlockRegistry& operator=(const BlockRegistry&) = delete;

    void Add(const void* p);
    bool Remove(const void* p);  // false when p was not registered
    bool Contains(const void* p) const;
    // A registered block now lives at another address.
    void Move(const void* from, const void* to);

private:
    size_t SlotOf(uintptr_t key) const;
    size_t FindSlot(uintptr_t key) const;  // index of key, or of the empty slot ending its probe run
    void Grow();

    uintptr_t* m_slots = nullptr;  // 0 marks an empty slot (null is never registered)
    size_t m_capacity = 0;         // a power of two
    unsigned m_shift = 64;         // 64 - log2(capacity): the hash's top bits pick the slot
    size_t m_count = 0;
};
