#pragma once
// The set of live managed blocks. A pointer is recognised as ours by looking it up
// here, so that a foreign pointer is never read outside its own allocation.
#include <cstddef>
#include <cstdint>
#include <mutex>

class BlockRegistry {
public:
    BlockRegistry() = default;
    ~BlockRegistry();
    BlockRegistry(const BlockRegistry&) = delete;
    BlockRegistry& operator=(const BlockRegistry&) = delete;

    void Add(const void* p);
    bool Remove(const void* p);  // false when p was not registered
    bool Contains(const void* p) const;
    // A registered block now lives at another address (the old one may already be reused).
    void Move(const void* from, const void* to);

private:
    size_t SlotOf(uintptr_t key) const;
    size_t FindSlot(uintptr_t key) const;  // index of key, or of the empty slot ending its probe run
    void Grow();
    // Unlocked parts of Add and Remove.
    void Insert(uintptr_t key);
    bool Erase(uintptr_t key);

    mutable std::mutex m_lock;
    uintptr_t* m_slots = nullptr;  // 0 marks an empty slot (null is never registered)
    size_t m_capacity = 0;         // a power of two
    size_t m_count = 0;
};
