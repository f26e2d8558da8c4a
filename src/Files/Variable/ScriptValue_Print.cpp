/*
 * Writes a value to a console in readable form, walking arrays recursively and counting the depth.
 * Long rows and tables are cut short, and nesting stops at a fixed limit, so even an array that
 * contains itself ends.
 */
#include <cinttypes>
#include <cmath>

#include "Files/Base/VCL.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"

namespace {

// Rows and elements shown per array; the rest is marked " ... ".
constexpr int32_t kShownItems = 30;

void PrintReal(tagIConsole* console, double number) {
    // The range test must come before the cast, which is undefined for a double outside int32. NaN
    // fails it and falls through to the last line. 3.0 prints as 3, while 2.5 rounds to 2, differs
    // and prints as 2.500000.
    if (number >= -2147483648.0 && number <= 2147483647.0) {
        double rounded = std::nearbyint(number);  // ties to even
        if (rounded == number) {
            console->Output("%d", static_cast<int32_t>(rounded));
            return;
        }
    }
    console->Output("%f", number);
}

void PrintValue(tagIConsole* console, const ScriptValue& value, int depth) {
    // Tests the whole kind word, so a value carrying a container flag matches no case and prints
    // nothing.
    switch (value.kind) {
        case VALUE_REAL: PrintReal(console, value.real); break;
        case VALUE_STRING: console->Output("\"%s\"", value.str ? value.str : ""); break;
        case VALUE_ARRAY: {
            console->Output("{ ");
            const ScriptArray* array = value.arr;
            // A null or too deeply nested array prints only its outer braces. One row holding 1
            // and 2 prints as "{ { 1 ,2},   }".
            if (array && depth < ARRAY_MAX_NESTING) {
                for (int32_t r = 0; r < array->rowCount && r < kShownItems; ++r) {
                    const ScriptArrayRow& row = array->rows[r];
                    console->Output("{ ");
                    for (int32_t c = 0; c < row.length && c < kShownItems; ++c) {
                        if (c > 0) console->Output(" ,");
                        PrintValue(console, row.items[c], depth + 1);
                    }
                    if (row.length > kShownItems) console->Output(" ... ");
                    console->Output("},  ");
                }
                if (array->rowCount > kShownItems) console->Output(" ... ");
            }
            console->Output(" }");
            break;
        }
        case VALUE_INT64: console->Output("%" PRId64, value.v64); break;
        case VALUE_INT32: console->Output("%d", value.v32); break;
        case VALUE_UNDEFINED: console->Output("undefined"); break;
        case VALUE_PTR: console->Output("%016" PRIXPTR, reinterpret_cast<uintptr_t>(value.ptr)); break;
        default: break;
    }
}

}  // namespace

void ScriptValue_Print(tagIConsole* console, const ScriptValue& value) { PrintValue(console, value, 0); }
