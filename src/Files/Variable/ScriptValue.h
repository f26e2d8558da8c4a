#pragma once
// The 16-byte value every piece of game code handles: an 8-byte payload, a mark word and a
// kind word whose low 24 bits select the kind and whose top byte carries container flags.
#include <cstddef>
#include <cstdint>
#include <cstring>

struct ScriptArray;
class CInstance;

enum ScriptValueKind : uint32_t {
    VALUE_REAL = 0,       // IEEE double
    VALUE_STRING = 1,     // owned NUL-terminated UTF-8 text, may be null
    VALUE_ARRAY = 2,      // shared ScriptArray
    VALUE_INT64 = 3,
    VALUE_INT32 = 4,
    VALUE_UNDEFINED = 5,  // nothing; first payload word 0
    VALUE_PTR = 6,        // a raw address
    VALUE_VEC3 = 7,       // no payload is carried for these two
    VALUE_MATRIX = 8,
};

constexpr uint32_t VALUE_KIND_MASK = 0x00FFFFFFu;
// Only values held inside containers carry these: the value is a ds_list or a ds_map handle.
constexpr uint32_t VALUE_FLAG_LIST = 0x40000000u;
constexpr uint32_t VALUE_FLAG_MAP = 0x80000000u;

struct ScriptValue {
    union {
        double real;
        char* str;
        ScriptArray* arr;
        int64_t v64;
        int32_t v32;
        void* ptr;
    };
    // Names the slot as the owner of the array it holds (see ScriptArray). It belongs to the
    // slot's memory, not to the value: moving a slot byte for byte keeps it, copying a value
    // through ScriptValue_Copy clears it in the target.
    uint32_t ownerMark;
    uint32_t kind;

    uint32_t Kind() const { return kind & VALUE_KIND_MASK; }
};
static_assert(sizeof(ScriptValue) == 16, "script values are 16 bytes");

// A value at an address on any 4-byte boundary, read or written field by field. Values are
// mostly written that way, and a load of one field gets what a store of that field just wrote at
// once; a load of all 16 bytes at once would wait until those stores reach the cache.
inline ScriptValue ScriptValue_LoadByFields(const void* at) {
    ScriptValue value;
    const auto* bytes = static_cast<const uint8_t*>(at);
    std::memcpy(&value.v64, bytes, sizeof value.v64);
    std::memcpy(&value.ownerMark, bytes + offsetof(ScriptValue, ownerMark), sizeof value.ownerMark);
    std::memcpy(&value.kind, bytes + offsetof(ScriptValue, kind), sizeof value.kind);
    return value;
}
inline void ScriptValue_StoreByFields(void* at, const ScriptValue& value) {
    auto* bytes = static_cast<uint8_t*>(at);
    std::memcpy(bytes, &value.v64, sizeof value.v64);
    std::memcpy(bytes + offsetof(ScriptValue, ownerMark), &value.ownerMark, sizeof value.ownerMark);
    std::memcpy(bytes + offsetof(ScriptValue, kind), &value.kind, sizeof value.kind);
}

// Stores a real without releasing what the slot held (for slots that hold nothing).
inline void ScriptValue_SetReal(ScriptValue& value, double number) {
    value.kind = VALUE_REAL;
    value.real = number;
}

// Stores an owned memory-manager text (null allowed) without releasing what the slot held.
inline void ScriptValue_SetString(ScriptValue& value, char* text) {
    value.kind = VALUE_STRING;
    value.str = text;
}

// The comparison epsilon of reals (math_set_epsilon), initially 1e-05.
extern double MathEpsilon;

// Every operation below expects its slots to hold a value (real 0 for a fresh slot).

// ScriptValue_Free of a string or an array.
void ScriptValue_FreeOwned(ScriptValue& value);
// Releases what the value holds; it becomes undefined.
inline void ScriptValue_Free(ScriptValue& value) {
    if (value.Kind() == VALUE_STRING || value.Kind() == VALUE_ARRAY) {
        ScriptValue_FreeOwned(value);
        return;
    }
    value.v64 = 0;
    value.kind = VALUE_UNDEFINED;
    value.ownerMark = 0;
}
// Target <- source: strings are duplicated, arrays shared. Whatever the target held is released
// first (after the source is taken, so a source inside the target's array is safe). The whole
// kind word travels, flag bits included; ownership does not.
void ScriptValue_Copy(ScriptValue& target, const ScriptValue& source);
// Target (holding nothing) <- source, with an array cloned for the target to own.
void ScriptValue_DeepCopy(ScriptValue& target, const ScriptValue& source);
// Reads element index (or the whole value for ARRAY_NO_INDEX) into the result. A read outside
// the array fills ArrayAccessError, stores real 0 over the result (without releasing it) and fails. Indexing a non-array is a fatal
// run-time error. An array without owner gets this value slot as its owner.
bool ScriptValue_GetArrayElement(ScriptValue& result, ScriptValue& value, int32_t index);
// Writes one element of the array the value holds, growing rows and columns as needed; a
// negative row or column writes nothing and fills ArrayAccessError.
void ScriptValue_SetArrayElement(ScriptValue& arrayValue, const ScriptValue& source, int32_t index);
// Stores the source into a variable slot: the whole value, or one element (making the slot an
// array, and copying a shared array first unless the slot owns it).
void ScriptValue_Assign(ScriptValue& target, ScriptValue& source, int32_t index);
// Equality: same kind; reals within MathEpsilon; strings byte for byte; arrays never.
bool ScriptValue_Equals(const ScriptValue& a, const ScriptValue& b);

// Appends text to a growing NUL-terminated buffer {cursor, start, capacity}.
void TextBuffer_Append(char*& cursor, char*& start, int32_t& capacity, const char* text);
// Appends the value's text form (reals as integers when whole, else with two decimals).
void ScriptValue_AppendText(char*& cursor, char*& start, int32_t& capacity, const ScriptValue& value);
// The value's text form in a new memory-manager block that the caller frees.
char* ScriptValue_ToText(const ScriptValue& value);

class IValueStream;
// The saved form: the whole kind word, then a real's number, a string's text, or an array's row
// count and rows (length, then each element in this same form). Flagged values keep the kind only.
void ScriptValue_Serialise(const ScriptValue& value, IValueStream& stream);
// Reads the saved form into a value that holds nothing; an array is owned by this slot. Flag bits
// are dropped (a value read back names no container) and a kind without payload reads as zero
// bits. False for a damaged form (counts beyond what the stream holds, the stream ending early,
// arrays nested too deep); the value then holds what was read so far and is still safe to release.
bool ScriptValue_Deserialise(ScriptValue& value, IValueStream& stream);
