#pragma once
// ds_priority: values with priorities, kept in no order; the least or greatest priority is found
// by a walk from entry 0 in which the first of equal priorities wins. Removing an entry moves the
// last entry into its place. Values and priorities compare with DS_CompareValues.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CDS_Priority {
public:
    CDS_Priority() = default;
    ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    void Add(const ScriptValue& value, const ScriptValue& priority);
    // The first entry whose value compares equal gets the new priority.
    void ChangePriority(const ScriptValue& value, const ScriptValue& priority);
    // The priority slot of the first entry whose value compares equal, else null.
    ScriptValue* FindPriority(const ScriptValue& value) const;
    // Removes the first entry whose value compares equal.
    void DeleteValue(const ScriptValue& value);
    // Moves the value of least (greatest) priority out into the result and removes its entry;
    // false (result untouched) when empty.
    bool DeleteMin(ScriptValue& result) { return DeleteBest(result, -1); }
    bool DeleteMax(ScriptValue& result) { return DeleteBest(result, 1); }
    // The value slot of least (greatest) priority, null when empty.
    ScriptValue* FindMin() const { return m_count ? &m_values[Best(-1)] : nullptr; }
    ScriptValue* FindMax() const { return m_count ? &m_values[Best(1)] : nullptr; }
    // Entry i in storage order: its value and its priority, or null.
    ScriptValue* ValueAt(int32_t i) const { return i >= 0 && i < m_count ? &m_values[i] : nullptr; }
    ScriptValue* PriorityAt(int32_t i) const { return i >= 0 && i < m_count ? &m_priorities[i] : nullptr; }
    void Clear();
    void CopyFrom(const CDS_Priority& other);

    // The text form (a new block); ReadText refuses (false, contents unchanged) a text that is
    // not a whole form of this kind. legacy selects the old value record.
    char* WriteText() const;
    bool ReadText(const char* text, bool legacy);

private:
    // The entry whose priority compares strictly beyond every earlier one in that direction.
    int32_t Best(int direction) const;
    bool DeleteBest(ScriptValue& result, int direction);
    int32_t FindValue(const ScriptValue& value) const;
    // Releases entry i and moves the last entry into its place.
    void RemoveAt(int32_t i);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    ScriptValue* m_values = nullptr;
    ScriptValue* m_priorities = nullptr;
};
