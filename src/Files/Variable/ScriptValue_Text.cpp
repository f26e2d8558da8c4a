/*
 * Builds the text form of a value by appending pieces to one growing buffer. Cursor, start and
 * capacity travel by reference through the recursion, because any append may move the block and
 * change all three. Single values are formatted in a local array first, while strings and array
 * parts are appended directly.
 */
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue.h"
#include "Platform/MemoryManager.h"

namespace {

// 5.0 gives "5" and 2.5 gives "2.50". The range test guards the cast to int64, and its upper bound
// is exclusive because 2^63 itself does not fit. Infinities fail the range test and go to the last
// format.
void FormatReal(char* out, size_t size, double number) {
    if (std::isnan(number)) {
        std::snprintf(out, size, "NaN");
    } else if (number >= -9223372036854775808.0 && number < 9223372036854775808.0 &&
               static_cast<double>(static_cast<int64_t>(number)) == number) {
        std::snprintf(out, size, "%" PRId64, static_cast<int64_t>(number));
    } else {
        std::snprintf(out, size, "%.2f", number);
    }
}

void AppendValue(char*& cursor, char*& start, int32_t& capacity, const ScriptValue& value, int depth) {
    // Large enough for the longest real: 309 digits, a sign, a point, two decimals and the NUL
    // make 314 characters.
    char text[400];
    switch (value.Kind()) {
        case VALUE_REAL: FormatReal(text, sizeof text, value.real); break;
        case VALUE_STRING:
            // Appended straight from the value, so its length is not limited by the local array.
            if (value.str) TextBuffer_Append(cursor, start, capacity, value.str);
            return;
        case VALUE_ARRAY: {
            TextBuffer_Append(cursor, start, capacity, "{ ");
            const ScriptArray* array = value.arr;
            // The depth limit ends the recursion for an array that contains itself; such a level,
            // like a null array, adds only its braces. One row holding 1 and 2 gives "{ 1,2 }".
            if (array && depth < ARRAY_MAX_NESTING) {
                for (int32_t r = 0; r < array->rowCount; ++r) {
                    const ScriptArrayRow& row = array->rows[r];
                    for (int32_t c = 0; c < row.length; ++c) {
                        if (c > 0) TextBuffer_Append(cursor, start, capacity, ",");
                        AppendValue(cursor, start, capacity, row.items[c], depth + 1);
                    }
                }
            }
            TextBuffer_Append(cursor, start, capacity, " }");
            return;
        }
        case VALUE_INT64: std::snprintf(text, sizeof text, "%" PRId64, value.v64); break;
        case VALUE_INT32: std::snprintf(text, sizeof text, "%d", value.v32); break;
        case VALUE_UNDEFINED: std::snprintf(text, sizeof text, "undefined"); break;
        case VALUE_PTR:
            std::snprintf(text, sizeof text, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(value.ptr));
            break;
        default: return;
    }
    TextBuffer_Append(cursor, start, capacity, text);
}

}  // namespace

void TextBuffer_Append(char*& cursor, char*& start, int32_t& capacity, const char* text) {
    auto length = static_cast<int32_t>(std::strlen(text));
    // Counts the terminating NUL. With capacity 256 and 249 characters present, used is 250:
    // adding 10 needs 260 and doubles the buffer to 512, while adding 600 needs 850 and makes it
    // 851.
    auto used = static_cast<int32_t>(cursor - start) + 1;
    if (capacity < used + length) {
        int32_t grown = capacity * 2;
        capacity = grown > used + length ? grown : used + length + 1;
        // The text must not lie inside this buffer, since the block it points into may be moved
        // here.
        start = static_cast<char*>(MEM_REALLOC(start, capacity));
        // The old cursor may point into a freed block, so it is rebuilt from its offset.
        cursor = start + used - 1;
    }
    // Copies the NUL as well; the cursor then rests on it, and the next append overwrites it.
    std::memcpy(cursor, text, length + 1);
    cursor += length;
}

void ScriptValue_AppendText(char*& cursor, char*& start, int32_t& capacity, const ScriptValue& value) {
    AppendValue(cursor, start, capacity, value, 0);
}

char* ScriptValue_ToText(const ScriptValue& value) {
    int32_t capacity = 256;
    // A null string appends nothing, so the block has to start with a zero byte for the result to
    // be an empty text.
    char* start = static_cast<char*>(MEM_ALLOC(capacity, true));
    char* cursor = start;
    ScriptValue_AppendText(cursor, start, capacity, value);
    return start;
}
