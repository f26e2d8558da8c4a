/*
 * Implements the queue as a block with a read and a write index that both move upwards, plus
 * functions that work on queues by handle. Enqueue grows the block at the write index, and slots
 * freed at the front are reused only after Dequeue compacts it. The handle functions find their
 * queue through Named first.
 */
#include "Files/Support/DS_Queue.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Value.h"
#include "Platform/MemoryManager.h"

CDS_Queue::~CDS_Queue() {
    Clear();
    MemoryManager::Free(m_values);
}

void CDS_Queue::Enqueue(const ScriptValue& value) {
    // Copying before the block can move keeps the value readable even if it lies in this queue's
    // own storage.
    ScriptValue copy{};
    ScriptValue_Copy(copy, value);
    if (m_write >= m_capacity) {
        if (!DsSlots_Reserve(m_values, int64_t(m_write) + 16)) {
            ScriptValue_Free(copy);
            return;
        }
        m_capacity = m_write + 16;
    }
    // The slot takes over the copy's contents, so the copy is not freed here.
    m_values[m_write++] = copy;
}

bool CDS_Queue::Dequeue(ScriptValue& result) {
    if (Empty()) return false;
    DsValue_MoveOut(result, m_values[m_read++]);
    // With a write index of 40, the 21st removal sets the read index to 21, past half. The 19 live
    // values move to slots 0 to 18, and slots 19 to 39 are reset.
    if (m_read > 16 && m_read > m_write / 2) {
        int32_t live = m_write - m_read;
        std::memmove(m_values, m_values + m_read, sizeof(ScriptValue) * size_t(live));
        // The slots the live values came from are spare now: they hold no second copy.
        for (int32_t i = live; i < m_write; ++i) m_values[i] = ScriptValue{};
        m_write = live;
        m_read = 0;
    }
    return true;
}

void CDS_Queue::Clear() {
    DsSlots_Release(m_values, m_capacity);
    m_write = m_read = m_capacity = 0;
}

void CDS_Queue::CopyFrom(const CDS_Queue& other) {
    if (&other == this) return;
    Clear();
    if (!DsSlots_Reserve(m_values, other.m_capacity)) return;
    // Values keep their source indices, so both indices can be copied unchanged.
    for (int32_t i = other.m_read; i < other.m_write; ++i) ScriptValue_Copy(m_values[i], other.m_values[i]);
    m_write = other.m_write;
    m_read = other.m_read;
    m_capacity = other.m_capacity;
}

namespace {

CDS_Queue* Named(int32_t handle) {
    if (handle < 0) return nullptr;
    CDS_Queue* queue = DsQueues.Get(handle);
    if (!queue) DS_ReportMissing();
    return queue;
}

}  // namespace

int32_t DsQueue_Create() { return DsQueues.Add(new CDS_Queue()); }

void DsQueue_EnqueueValues(int32_t handle, int32_t count, const DsQueueArg* values) {
    CDS_Queue* queue = Named(handle);
    if (!queue) return;
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue value{};
        if (values[i].text)
            ScriptValue_SetString(value, String_Duplicate(values[i].text));
        else
            ScriptValue_SetReal(value, values[i].real);
        queue->Enqueue(value);
        // Enqueue stored its own copy, so this temporary is released each round.
        ScriptValue_Free(value);
    }
}

void DsQueue_Dequeue(int32_t handle, ScriptValue& result) {
    if (CDS_Queue* queue = Named(handle)) queue->Dequeue(result);
}

int32_t DsQueue_Size(int32_t handle) {
    CDS_Queue* queue = Named(handle);
    return queue ? queue->Size() : 0;
}

void DsQueue_Clear(int32_t handle) {
    if (CDS_Queue* queue = Named(handle)) queue->Clear();
}
