/*
 * Holds values and priorities in two parallel arrays, where index i in both is one entry. Each
 * change must therefore touch both arrays, and one count and one capacity serve the two. Lookups
 * by value and by best priority are linear scans, and the removals end in RemoveAt.
 */
#include "Files/Support/DS_Priority.h"

#include "Files/Support/DS_Value.h"
#include "Platform/MemoryManager.h"

CDS_Priority::~CDS_Priority() {
    Clear();
    MemoryManager::Free(m_values);
    MemoryManager::Free(m_priorities);
}

void CDS_Priority::Add(const ScriptValue& value, const ScriptValue& priority) {
    if (m_count >= m_capacity) {
        int64_t capacity = int64_t(m_count) + 16;
        // Both arrays must grow before the new capacity is recorded; if either fails, the pair is
        // dropped and the count stays.
        if (!DsSlots_Reserve(m_values, capacity) || !DsSlots_Reserve(m_priorities, capacity)) return;
        m_capacity = static_cast<int32_t>(capacity);
    }
    ScriptValue_Copy(m_values[m_count], value);
    ScriptValue_Copy(m_priorities[m_count], priority);
    ++m_count;
}

int32_t CDS_Priority::FindValue(const ScriptValue& value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (DS_CompareValues(m_values[i], value) == 0) return i;
    return -1;
}

void CDS_Priority::ChangePriority(const ScriptValue& value, const ScriptValue& priority) {
    int32_t i = FindValue(value);
    if (i >= 0) ScriptValue_Copy(m_priorities[i], priority);
}

ScriptValue* CDS_Priority::FindPriority(const ScriptValue& value) const {
    int32_t i = FindValue(value);
    return i >= 0 ? &m_priorities[i] : nullptr;
}

void CDS_Priority::RemoveAt(int32_t i) {
    // With 5 entries, removing entry 1 moves entry 4 into slot 1, so storage order changes.
    int32_t last = --m_count;
    ScriptValue_Free(m_values[i]);
    ScriptValue_Free(m_priorities[i]);
    m_values[i] = m_values[last];
    m_priorities[i] = m_priorities[last];
    // The moved entry was copied bit by bit, so its old slot is reset to keep one owner per text.
    // This also covers removing the last entry itself.
    m_values[last] = m_priorities[last] = ScriptValue{};
}

void CDS_Priority::DeleteValue(const ScriptValue& value) {
    int32_t i = FindValue(value);
    if (i >= 0) RemoveAt(i);
}

// Priorities 3, 1, 1 with direction -1 give entry 1, since an equal priority does not replace the
// best. An empty queue gives 0, so callers check the count first.
int32_t CDS_Priority::Best(int direction) const {
    int32_t best = 0;
    for (int32_t i = 1; i < m_count; ++i)
        if (DS_CompareValues(m_priorities[i], m_priorities[best]) == direction) best = i;
    return best;
}

bool CDS_Priority::DeleteBest(ScriptValue& result, int direction) {
    if (m_count == 0) return false;
    int32_t best = Best(direction);
    // The value leaves its slot before RemoveAt frees that slot.
    DsValue_MoveOut(result, m_values[best]);
    RemoveAt(best);
    return true;
}

void CDS_Priority::Clear() {
    DsSlots_Release(m_values, m_capacity);
    DsSlots_Release(m_priorities, m_capacity);
    m_count = m_capacity = 0;
}

void CDS_Priority::CopyFrom(const CDS_Priority& other) {
    if (&other == this) return;
    Clear();
    if (!DsSlots_Reserve(m_values, other.m_capacity) || !DsSlots_Reserve(m_priorities, other.m_capacity)) return;
    for (int32_t i = 0; i < other.m_count; ++i) {
        ScriptValue_Copy(m_values[i], other.m_values[i]);
        ScriptValue_Copy(m_priorities[i], other.m_priorities[i]);
    }
    m_count = other.m_count;
    m_capacity = other.m_capacity;
}
