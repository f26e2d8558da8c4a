// json_encode and json_decode: ds_map trees to JSON text and back.
#include <cstdio>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_File.h"
#include "Files/Support/DS_Json.h"
#include "Files/Support/DS_Map.h"

namespace {

void F_JsonEncode(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    char* text = args[0].Kind() == VALUE_STRING ? nullptr : Json_WriteMap(DsArg_Truncate(args[0]));
    if (!text) return FileResult_Text(result, "");
    DsResult_Text(result, text);
}

void F_JsonDecode(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    if (args[0].Kind() == VALUE_STRING) return FileResult_Real(result, Json_Decode(args[0].str));
    if (args[0].Kind() != VALUE_REAL && args[0].Kind() != VALUE_INT32 && args[0].Kind() != VALUE_INT64) return;
    // A number is decoded as the text of its value with two decimals.
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", DsArg_Real(args[0]));
    const DsMapArg pair{"default", 0, text};
    FileResult_Real(result, DsMap_BuildFromArgs(1, &pair));
}

}  // namespace

void RegisterJsonFunctions() {
    Function_Register("json_encode", F_JsonEncode, 1);
    Function_Register("json_decode", F_JsonDecode, 1);
}
