#pragma once
// ds_stack: last in, first out. The top is values[count - 1]; slots from the count on are spare
// and hold real 0.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CDS_Stack {
public:
    CDS_Stack() = default;
    ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    void Push(const ScriptValue& value);
    // Moves the top value out into the result; false (result untouched) when empty.
    bool Pop(ScriptValue& result);
    // The top slot, null when empty.
    ScriptValue* Top() const { return m_count > 0 ? &m_values[m_count - 1] : nullptr; }
    // The entry n places below the top, or null.
    ScriptValue* BelowTop(int32_t n) const { return n >= 0 && n < m_count ? &m_values[m_count - 1 - n] : nullptr; }
    void Clear();
    void CopyFrom(const CDS_Stack& other);

    // The text form (a new block); ReadText refuses (false, contents unchanged) a text that is
    // not a whole form of this kind. legacy selects the old value record.
    char* WriteText() const;
    bool ReadText(const char* text, bool legacy);

private:
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    ScriptValue* m_values = nullptr;
};
