#pragma once
// ds_list: a growable array of script values addressed by position 0 to count - 1. A list owns
// the lists and maps that its marked values name and destroys them when it is cleared or
// destroyed.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CDS_List {
public:
    CDS_List() = default;
    ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    int32_t Capacity() const { return m_capacity; }
    // Whether Clear is running (nested destruction leaves such a list alone).
    bool IsClearing() const { return m_clearing; }

    // Appends a copy.
    void Add(const ScriptValue& value);
    // 0 <= position <= count only: the values from position on move up one slot.
    void Insert(int32_t position, const ScriptValue& value);
    // Any position from 0 on: positions between the old count and this one read as real 0. The
    // out value, when given, receives the old value first (real 0 for a position just added).
    void SetAt(int32_t position, const ScriptValue& value, ScriptValue* old);
    // 0 <= position < count only.
    void Replace(int32_t position, const ScriptValue& value);
    // 0 <= position < count only: the value is released (a container it names stays), the values
    // above move down.
    void Delete(int32_t position);
    // The slot at a position inside the list, else null.
    ScriptValue* Get(int32_t position) const;
    // The first position whose value compares equal (DS_CompareValues), else -1.
    int32_t FindIndex(const ScriptValue& value) const;
    // Insertion sort: ascending keeps equal values in their order, descending reverses them.
    void Sort(bool ascending);
    // count * 8 swaps of two random positions.
    void Shuffle();
    // Destroys the containers that marked values name, then releases every value.
    void Clear();
    // Copies of the other list's values, marks included (the copy names the same containers);
    // what this list held is released without destroying nested containers.
    void CopyFrom(const CDS_List& other);

    // The text form (a new block); ReadText refuses (false, contents unchanged) a text that is
    // not a whole form of this kind. legacy selects the old value record.
    char* WriteText() const;
    bool ReadText(const char* text, bool legacy);

private:
    bool Reserve(int64_t capacity);
    void Release();

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    ScriptValue* m_values = nullptr;
    bool m_clearing = false;
};
