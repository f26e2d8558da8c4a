/*
 * Implements a last in, first out stack in one block that grows by 16 slots when full, with the
 * top at count - 1.
 */
#include "Files/Support/DS_Stack.h"

#include "Files/Support/DS_Value.h"
#include "Platform/MemoryManager.h"

CDS_Stack::~CDS_Stack() {
    Clear();
    MemoryManager::Free(m_values);
}

void CDS_Stack::Push(const ScriptValue& value) {
    // The copy is taken before growth, so a value inside this stack's own block can be pushed.
    ScriptValue copy{};
    ScriptValue_Copy(copy, value);
    if (m_count >= m_capacity) {
        if (!DsSlots_Reserve(m_values, int64_t(m_count) + 16)) {
            ScriptValue_Free(copy);
            return;
        }
        m_capacity = m_count + 16;
    }
    m_values[m_count++] = copy;
}

bool CDS_Stack::Pop(ScriptValue& result) {
    if (m_count == 0) return false;
    DsValue_MoveOut(result, m_values[--m_count]);
    return true;
}

void CDS_Stack::Clear() {
    // Releases by capacity, so this must run before the capacity is zeroed.
    DsSlots_Release(m_values, m_capacity);
    m_count = m_capacity = 0;
}

void CDS_Stack::CopyFrom(const CDS_Stack& other) {
    if (&other == this) return;
    Clear();
    if (!DsSlots_Reserve(m_values, other.m_capacity)) return;
    for (int32_t i = 0; i < other.m_count; ++i) ScriptValue_Copy(m_values[i], other.m_values[i]);
    m_count = other.m_count;
    m_capacity = other.m_capacity;
}
