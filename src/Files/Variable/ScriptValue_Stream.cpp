/*
 * Saves a value as a kind word followed by its payload, and rebuilds it by the same recursion over
 * rows and elements. Reading fills the caller's slot directly and stops at the first failure, so
 * every step keeps the slot in a state that ScriptValue_Free can release.
 */
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/ValueStream.h"
#include "Platform/MemoryManager.h"

namespace {

// Every saved value takes at least its 4-byte kind word, every row its 4-byte length.
constexpr size_t kSmallestItem = 4;

void Write(const ScriptValue& value, IValueStream& stream, int depth) {
    uint32_t kind = value.kind;
    // Read refuses arrays at this depth, so a deeper one is saved as undefined rather than making
    // the whole saved value unreadable.
    if (kind == VALUE_ARRAY && depth >= ARRAY_MAX_NESTING) kind = VALUE_UNDEFINED;
    stream.WriteS32(static_cast<int32_t>(kind));
    if (kind == VALUE_REAL) {
        stream.WriteF64(value.real);
    } else if (kind == VALUE_STRING) {
        stream.WriteString(value.str);
    } else if (kind == VALUE_ARRAY && value.arr) {
        const ScriptArray* array = value.arr;
        stream.WriteS32(array->rowCount);
        for (int32_t r = 0; r < array->rowCount; ++r) {
            const ScriptArrayRow& row = array->rows[r];
            stream.WriteS32(row.length);
            for (int32_t c = 0; c < row.length; ++c) Write(row.items[c], stream, depth + 1);
        }
    }
}

bool ReadCount(IValueStream& stream, int32_t& count) {
    // Checked before the count sizes an allocation: a count of 1000 needs at least 4000 bytes
    // left. The product is taken in 64 bits so that a large count cannot wrap around and pass.
    return stream.ReadS32(count) && count >= 0 &&
           static_cast<uint64_t>(count) * kSmallestItem <= stream.Remaining();
}

bool Read(ScriptValue& value, IValueStream& stream, int depth) {
    int32_t written;
    if (!stream.ReadS32(written)) return false;
    // The kind as written says what follows; a value read back never names a container.
    uint32_t kind = static_cast<uint32_t>(written);
    // The tests below use the unmasked kind, so a flagged value takes no payload from the stream,
    // just as Write gave it none.
    value.kind = kind & ~(VALUE_FLAG_LIST | VALUE_FLAG_MAP);
    // Cleared before the payload is read, so a string or array that fails part way holds a null
    // pointer instead of stray bits.
    value.v64 = 0;
    if (kind == VALUE_REAL) return stream.ReadF64(value.real);
    if (kind == VALUE_STRING) {
        bool ok;
        value.str = stream.ReadString(ok);
        return ok;
    }
    if (kind != VALUE_ARRAY) return true;
    if (depth >= ARRAY_MAX_NESTING) return false;
    ScriptArray* array = ScriptArray_New(&value);
    // Attached to the slot before its contents are read, so that after a failure the caller can
    // still release it through the value.
    value.arr = array;
    int32_t rowCount;
    if (!ReadCount(stream, rowCount)) return false;
    if (rowCount > 0) array->rows = static_cast<ScriptArrayRow*>(MEM_ALLOC(sizeof(ScriptArrayRow) * rowCount, true));
    // Set before the rows are read, so a release after a failure visits the unread rows too and
    // relies on them starting out empty. The same holds for a row's length and its elements.
    array->rowCount = rowCount;
    for (int32_t r = 0; r < rowCount; ++r) {
        ScriptArrayRow& row = array->rows[r];
        int32_t length;
        if (!ReadCount(stream, length)) return false;
        if (length > 0) row.items = static_cast<ScriptValue*>(MEM_ALLOC(sizeof(ScriptValue) * length, true));
        row.length = length;
        for (int32_t c = 0; c < length; ++c)
            if (!Read(row.items[c], stream, depth + 1)) return false;
    }
    return true;
}

}  // namespace

void ScriptValue_Serialise(const ScriptValue& value, IValueStream& stream) { Write(value, stream, 0); }

bool ScriptValue_Deserialise(ScriptValue& value, IValueStream& stream) { return Read(value, stream, 0); }
