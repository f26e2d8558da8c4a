/*
 * Keeps script values in a growing array with a count and a capacity. Methods that store a value
 * copy it first and then touch the storage, so a list can be given one of its own values. Clear
 * destroys the containers named by marked values before it frees the values, while Release frees
 * the values alone.
 */
#include "Files/Support/DS_List.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Files/Base/Random.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Value.h"
#include "Platform/MemoryManager.h"

namespace {

// A copy made before the storage moves: the value may live in this very list.
ScriptValue Copied(const ScriptValue& value) {
    ScriptValue copy{};
    ScriptValue_Copy(copy, value);
    return copy;
}

}  // namespace

CDS_List::~CDS_List() {
    Clear();
    MemoryManager::Free(m_values);
}

bool CDS_List::Reserve(int64_t capacity) {
    if (!DsSlots_Reserve(m_values, capacity)) return false;
    // The capacity never falls: reserving 16 when 40 are held keeps 40.
    m_capacity = static_cast<int32_t>(std::max<int64_t>(m_capacity, capacity));
    return true;
}

void CDS_List::Release() {
    DsSlots_Release(m_values, m_count);
    m_count = 0;
}

void CDS_List::Add(const ScriptValue& value) {
    ScriptValue copy = Copied(value);
    // Growth is an eighth of the capacity but at least 16 slots: 0 becomes 16, and 200 becomes
    // 225. The sum is made in 64 bits so that it cannot overflow.
    if (m_count >= m_capacity && !Reserve(int64_t(m_capacity) + std::max(16, m_capacity / 8))) {
        ScriptValue_Free(copy);
        return;
    }
    m_values[m_count++] = copy;
}

void CDS_List::Insert(int32_t position, const ScriptValue& value) {
    if (position < 0 || position > m_count) return;
    ScriptValue copy = Copied(value);
    if (m_count >= m_capacity && !Reserve(int64_t(m_count) + 16)) {
        ScriptValue_Free(copy);
        return;
    }
    std::memmove(m_values + position + 1, m_values + position, sizeof(ScriptValue) * size_t(m_count - position));
    // The slot is overwritten without being freed, because memmove has carried its old value one
    // place up.
    m_values[position] = copy;
    ++m_count;
}

void CDS_List::SetAt(int32_t position, const ScriptValue& value, ScriptValue* old) {
    if (position < 0) return;
    ScriptValue copy = Copied(value);
    if (position >= m_count) {
        int64_t count = int64_t(position) + 1;
        if (count >= m_capacity && !Reserve(count + 16)) {
            ScriptValue_Free(copy);
            return;
        }
        // The count now covers the slots between the old end and position as they stand, with
        // nothing written to them here.
        m_count = static_cast<int32_t>(count);
    }
    ScriptValue& slot = m_values[position];
    // The caller's copy of the old value is taken before the slot is freed.
    if (old) ScriptValue_Copy(*old, slot);
    ScriptValue_Free(slot);
    slot = copy;
}

void CDS_List::Replace(int32_t position, const ScriptValue& value) {
    if (position < 0 || position >= m_count) return;
    ScriptValue copy = Copied(value);
    // The value may be this very slot, so it is freed only after the copy above.
    ScriptValue_Free(m_values[position]);
    m_values[position] = copy;
}

void CDS_List::Delete(int32_t position) {
    if (position < 0 || position >= m_count) return;
    ScriptValue_Free(m_values[position]);
    std::memmove(m_values + position, m_values + position + 1, sizeof(ScriptValue) * size_t(m_count - position - 1));
    // The last value now also lies one place lower. Resetting the vacated slot keeps a second
    // owner of its text from coming back when SetAt extends the count.
    m_values[--m_count] = ScriptValue{};
}

ScriptValue* CDS_List::Get(int32_t position) const {
    return position >= 0 && position < m_count ? &m_values[position] : nullptr;
}

int32_t CDS_List::FindIndex(const ScriptValue& value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (DS_CompareValues(m_values[i], value) == 0) return i;
    return -1;
}

void CDS_List::Sort(bool ascending) {
    for (int32_t i = 1; i < m_count; ++i) {
        for (int32_t j = i; j > 0; --j) {
            int order = DS_CompareValues(m_values[j - 1], m_values[j]);
            // An insertion sort: each value moves down until this test stops it. Ascending, equal
            // values stop and keep their order; descending, they pass each other and end up
            // reversed.
            if (ascending ? order <= 0 : order > 0) break;
            std::swap(m_values[j - 1], m_values[j]);
        }
    }
}

void CDS_List::Shuffle() {
    if (m_count == 0) return;
    for (int64_t swaps = int64_t(m_count) * 8; swaps > 0; --swaps) {
        uint32_t a = Random_Int(m_count);
        uint32_t b = Random_Int(m_count);
        std::swap(m_values[a], m_values[b]);
    }
}

void CDS_List::Clear() {
    // Marks can lead back to this list while it is being cleared; the flag ends that second call
    // and also tells DestroyNested not to delete the list.
    if (m_clearing) return;
    m_clearing = true;
    for (int32_t i = 0; i < m_count; ++i) DS_DestroyMarked(m_values[i]);
    Release();
    m_clearing = false;
}

void CDS_List::CopyFrom(const CDS_List& other) {
    // Releasing first would destroy the source if a list were copied onto itself.
    if (&other == this) return;
    Release();
    if (!Reserve(other.m_capacity)) return;
    for (int32_t i = 0; i < other.m_count; ++i) ScriptValue_Copy(m_values[i], other.m_values[i]);
    m_count = other.m_count;
}
