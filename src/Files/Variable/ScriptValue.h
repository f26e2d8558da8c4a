#pragma once
// The 16-byte value every piece of game code handles: an 8-byte payload, a mark word and a
// kind word whose low 24 bits select the kind and whose top byte carries container flags.
#include <cstdint>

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

// Presets a slot to real 0 (what the clear flag of the memory manager also gives).
inline void ScriptValue_SetReal(ScriptValue& value, double number) {
    value.kind = VALUE_REAL;
    value.real = number;
}
