/*
 * Turns JSON text into script maps and lists through json-c, and maps back into JSON text. Reading
 * goes from a parsed tree through FillMap, NewList and ToValue, which call each other for nested
 * values and register each new container in the handle tables. Writing goes through Writer, which
 * follows marked handles back to their containers and keeps a stack of the open ones to stop at
 * cycles. The json-c trees are temporary: the script side gets its own texts, and each tree is
 * dropped with json_object_put.
 */
#include "Files/Support/DS_Json.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Value.h"
#include "Files/Variable/ScriptArray.h"
#include "Platform/MemoryManager.h"

namespace {

// ---- JSON to containers ----

void FillMap(CDS_Map& map, json_object* object);
int32_t NewList(json_object* array);

// A JSON value as a script value: booleans 1 and 0, numbers as reals (integers read in 64 bits),
// texts, and nested objects and arrays as new marked containers.
ScriptValue ToValue(json_object* json) {
    ScriptValue value{};
    switch (json_object_get_type(json)) {
        case json_type_boolean: ScriptValue_SetReal(value, json_object_get_boolean(json) ? 1.0 : 0.0); break;
        case json_type_double: ScriptValue_SetReal(value, json_object_get_double(json)); break;
        // A double holds whole numbers exactly up to 2^53; beyond that they round, so
        // 9007199254740993 becomes 9007199254740992.
        case json_type_int: ScriptValue_SetReal(value, double(json_object_get_int64(json))); break;
        case json_type_string: ScriptValue_SetString(value, String_Duplicate(json_object_get_string(json))); break;
        case json_type_object: {
            auto* map = new CDS_Map();
            // The map takes its handle before it is filled, so an outer map is registered ahead of
            // the maps inside it. The mark or-ed in below is what makes the number an owned handle
            // rather than a plain real.
            ScriptValue_SetReal(value, DsMaps.Add(map));
            FillMap(*map, json);
            value.kind |= VALUE_FLAG_MAP;
            break;
        }
        case json_type_array: {
            int32_t list = NewList(json);
            ScriptValue_SetReal(value, list);
            value.kind |= VALUE_FLAG_LIST;
            break;
        }
        default: break;  // null: real 0
    }
    return value;
}

// Members in json-c's order; null members are left out.
void FillMap(CDS_Map& map, json_object* object) {
    json_object_object_foreach(object, name, member) {
        if (!member) continue;
        ScriptValue key{};
        ScriptValue_SetString(key, String_Duplicate(name));
        ScriptValue value = ToValue(member);
        map.Add(key, value);
        ScriptValue_Free(key);
        ScriptValue_Free(value);
    }
}

int32_t NewList(json_object* array) {
    auto* list = new CDS_List();
    // With an empty list table, [[1],[2]] gives handle 0 to the outer list and 1 and 2 to the
    // inner ones.
    int32_t handle = DsLists.Add(list);
    size_t count = json_object_array_length(array);
    for (size_t i = 0; i < count; ++i) {
        // A null element is kept as real 0, unlike a null member of an object, so the positions
        // after it do not shift.
        ScriptValue value = ToValue(json_object_array_get_idx(array, i));
        list->Add(value);
        // The list has stored its own copy, so this one is freed here.
        ScriptValue_Free(value);
    }
    return handle;
}

// ---- Containers to JSON ----

class Writer {
public:
    json_object* Map(const CDS_Map& map) {
        // Only containers still being written count as busy. A list named twice side by side is
        // written out twice; one that contains itself gets null at the inner place.
        if (Busy(&map)) return nullptr;
        m_open.push_back(&map);
        json_object* object = json_object_new_object();
        for (auto it = map.Begin(); !it.AtEnd(); it.Next())
            json_object_object_add(object, KeyName(it.Value()->key).c_str(), Value(it.Value()->value, 0));
        m_open.pop_back();
        return object;
    }

private:
    bool Busy(const void* container) const {
        for (const void* open : m_open)
            if (open == container) return true;
        return false;
    }

    static std::string KeyName(const ScriptValue& key) {
        if (key.kind == VALUE_STRING) return key.str ? key.str : "";
        if (key.kind == VALUE_REAL) {
            // The largest double has 309 digits before the point, so the name fits with its sign
            // and end byte.
            char name[400];
            // Real keys lose their fraction: 2.9 becomes "2". Adding 0.0 turns a negative zero
            // into a plain one, so -0.5 gives "0" and not "-0".
            std::snprintf(name, sizeof name, "%.0f", std::trunc(key.real) + 0.0);
            return name;
        }
        char* text = ScriptValue_ToText(key);
        std::string name = text;
        MemoryManager::Free(text);
        return name;
    }

    json_object* List(const CDS_List& list) {
        if (Busy(&list)) return nullptr;
        m_open.push_back(&list);
        json_object* array = json_object_new_array();
        // Depth starts again at 0 inside a list or map, because it counts only arrays within
        // arrays; cycles through containers are caught by Busy.
        for (int32_t i = 0; i < list.Size(); ++i) json_object_array_add(array, Value(*list.Get(i), 0));
        m_open.pop_back();
        return array;
    }

    json_object* Value(const ScriptValue& value, int depth) {
        bool marked = (value.kind & DS_VALUE_MARKS) != 0;
        int32_t handle = marked ? Real_TruncateToInt32(value.real) : -1;
        // A handle inside the table whose slot is empty gives null. One at or beyond count skips
        // this branch and goes on to the switch by kind.
        if (marked && (value.kind & VALUE_FLAG_MAP) && handle < DsMaps.count) {
            const CDS_Map* map = DsMaps.Get(handle);
            return map ? Map(*map) : nullptr;
        }
        if (marked && (value.kind & VALUE_FLAG_LIST) && handle < DsLists.count) {
            const CDS_List* list = DsLists.Get(handle);
            return list ? List(*list) : nullptr;
        }
        switch (value.Kind()) {
            // JSON has no spelling for infinities or NaN, so they become null.
            case VALUE_REAL: return std::isfinite(value.real) ? json_object_new_double(value.real) : nullptr;
            case VALUE_STRING: return json_object_new_string(value.str ? value.str : "");
            case VALUE_ARRAY: return Array(value.arr, depth);
            default: return nullptr;
        }
    }

    // All elements, row after row.
    json_object* Array(const ScriptArray* array, int depth) {
        // Arrays are not on the open stack, so this depth limit is what ends an array that holds
        // itself.
        if (!array || depth >= ARRAY_MAX_NESTING) return nullptr;
        json_object* out = json_object_new_array();
        // Rows are not kept apart: rows {1, 2} and {3} become [1,2,3].
        for (int32_t r = 0; r < array->rowCount; ++r)
            for (int32_t c = 0; c < array->rows[r].length; ++c)
                json_object_array_add(out, Value(array->rows[r].items[c], depth + 1));
        return out;
    }

    std::vector<const void*> m_open;
};

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The one JSON value that the whole text holds (white space around it allowed), else null.
json_object* ParseWhole(const std::string& text) {
    // The tokener takes the length as an int, so a longer text is refused before the cast below.
    if (text.size() > size_t(INT32_MAX)) return nullptr;
    json_tokener* tokener = json_tokener_new();
    if (!tokener) return nullptr;
    json_object* json = json_tokener_parse_ex(tokener, text.c_str(), int(text.size()));
    bool whole = json && json_tokener_get_error(tokener) == json_tokener_success;
    // The tokener stops after the first complete value, so the rest has to be checked. "[1] [2]"
    // begins and ends with brackets but parses only up to the first "]", and the second "[" makes
    // it fail. A failed parse starts at the end and skips the loop.
    for (size_t i = whole ? json_tokener_get_parse_end(tokener) : text.size(); i < text.size(); ++i)
        if (!IsJsonSpace(text[i])) whole = false;
    json_tokener_free(tokener);
    if (!whole) {
        json_object_put(json);
        return nullptr;
    }
    return json;
}

// A new map holding the value under "default".
int32_t DefaultMap(json_object* value) {
    auto* map = new CDS_Map();
    int32_t handle = DsMaps.Add(map);
    json_object* wrapper = json_object_new_object();
    // The wrapper takes over the value, so the single put below drops both, and a caller must not
    // put the value again. Going through FillMap makes a nested array a marked list like any
    // other.
    json_object_object_add(wrapper, "default", value);
    FillMap(*map, wrapper);
    json_object_put(wrapper);
    return handle;
}

}  // namespace

int32_t Json_Decode(const char* text) {
    if (!text) return -1;
    std::string whole = text;
    size_t first = 0, last = whole.size();
    while (first < last && IsJsonSpace(whole[first])) ++first;
    while (last > first && IsJsonSpace(whole[last - 1])) --last;
    // The outer brackets only choose which parse to try. A text that fails it, or has no such
    // brackets, ends at the last line: "7" is stored as a text, not as a number.
    char open = first < last ? whole[first] : 0, close = first < last ? whole[last - 1] : 0;
    if (open == '{' && close == '}') {
        int32_t map = Json_ReadMap(text, -1);
        if (map >= 0) return map;
    } else if (open == '[' && close == ']') {
        if (json_object* array = ParseWhole(whole)) {
            if (json_object_is_type(array, json_type_array)) return DefaultMap(array);
            json_object_put(array);
        }
    }
    return DefaultMap(json_object_new_string(text));
}

int32_t Json_ReadMap(const char* text, int32_t map) {
    json_object* json = text ? json_tokener_parse(text) : nullptr;
    if (!json || !json_object_is_type(json, json_type_object)) {
        json_object_put(json);
        return -1;
    }
    // The result stays -1 when members go into an existing map, and also when that handle names no
    // map, in which case nothing is added.
    int32_t result = -1;
    if (map >= 0) {
        if (CDS_Map* target = DsMaps.Get(map)) FillMap(*target, json);
    } else {
        auto* made = new CDS_Map();
        result = DsMaps.Add(made);
        FillMap(*made, json);
    }
    json_object_put(json);
    return result;
}

char* Json_WriteMap(int32_t map) {
    const CDS_Map* source = DsMaps.Get(map);
    if (!source) return nullptr;
    json_object* json = Writer().Map(*source);
    // The text belongs to the json-c object and goes away with it, so it is duplicated before the
    // put.
    char* text = String_Duplicate(json_object_to_json_string(json));
    json_object_put(json);
    return text;
}
