#pragma once
// ds_queue: first in, first out. The live values are values[read] .. values[write - 1]; every
// other slot is spare and holds real 0. The storage is compacted to the start of the block once
// the read index passes 16 and half the write index.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CDS_Queue {
public:
    CDS_Queue() = default;
    ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    int32_t Size() const { return m_write - m_read; }
    bool Empty() const { return m_write == m_read; }
    int32_t WriteIndex() const { return m_write; }
    int32_t ReadIndex() const { return m_read; }
    int32_t Capacity() const { return m_capacity; }

    void Enqueue(const ScriptValue& value);
    // Moves the head value out into the result; false (result untouched) when empty.
    bool Dequeue(ScriptValue& result);
    // The head (oldest) and tail (newest) slots, null when empty.
    ScriptValue* Head() const { return Empty() ? nullptr : &m_values[m_read]; }
    // The entry n places behind the head, or null.
    ScriptValue* BehindHead(int32_t n) const { return n >= 0 && n < Size() ? &m_values[m_read + n] : nullptr; }
    ScriptValue* Tail() const { return Empty() ? nullptr : &m_values[m_write - 1]; }
    void Clear();
    // The whole storage, spare slots and indices included.
    void CopyFrom(const CDS_Queue& other);

    // The text form (a new block); ReadText refuses (false, contents unchanged) a text that is
    // not a whole form of this kind. legacy selects the old value record.
    char* WriteText() const;
    bool ReadText(const char* text, bool legacy);

private:
    int32_t m_write = 0;
    int32_t m_read = 0;
    int32_t m_capacity = 0;
    ScriptValue* m_values = nullptr;
};

// The queue operations other subsystems use (the store's request and answer queues, the deferred
// script calls). They act as the matching built-ins: a negative handle does nothing (a size of
// 0), an invalid one is reported.
struct DsQueueArg {
    double real;
    const char* text;  // enqueued instead of the real when not null
};
// A new empty queue in a free slot; returns its handle.
int32_t DsQueue_Create();
void DsQueue_EnqueueValues(int32_t handle, int32_t count, const DsQueueArg* values);
// Moves the head value out into the result (left alone when the queue is empty).
void DsQueue_Dequeue(int32_t handle, ScriptValue& result);
int32_t DsQueue_Size(int32_t handle);
void DsQueue_Clear(int32_t handle);
