/*
 * Turns script arguments and results into plain values through the DS helpers, and ties the setup
 * and closing of the file tables together.
 */
#include "Files/Function/Function_File.h"

#include "Files/Base/Common.h"
#include "Files/Function/Function_DS.h"

int32_t FileArg_Int(const ScriptValue& arg) { return DsArg_Round(arg); }

void FileResult_Real(ScriptValue& result, double number) { DsResult_Real(result, number); }

void FileResult_Text(ScriptValue& result, const char* text) { DsResult_Text(result, String_Duplicate(text ? text : "")); }

void InitFileFunctions() {
    // Both tables are emptied before registration, so a second call starts with no handle left
    // open.
    BinaryFiles_CloseAll();
    TextFiles_CloseAll();
    RegisterBinaryFileFunctions();
    RegisterTextFileFunctions();
    RegisterLegacyFileFunctions();
    RegisterFileSystemFunctions();
    RegisterFileNameFunctions();
    RegisterRegistryFunctions();
    RegisterIniFunctions();
    RegisterHttpFunctions();
    RegisterJsonFunctions();
    RegisterZipFunctions();
}

void File_CloseAll() {
    BinaryFiles_CloseAll();
    TextFiles_CloseAll();
}
