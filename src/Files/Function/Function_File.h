#pragma once
// The file built-ins and, registered with them, the INI, registry, HTTP, JSON and zip built-ins.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

// Empties the file tables and registers the whole group in its fixed order.
void InitFileFunctions();
// At shutdown: closes every open file, binary and text, so nothing written is lost.
void File_CloseAll();
// At shutdown: an INI document still open is written when it changed.
void Ini_CloseAtExit();
// Forgets every registry value (they live for one run).
void Registry_Clear();

// The groups InitFileFunctions registers, in order.
void RegisterBinaryFileFunctions();
void RegisterTextFileFunctions();
void RegisterLegacyFileFunctions();
void RegisterFileSystemFunctions();
void RegisterFileNameFunctions();
void RegisterRegistryFunctions();
void RegisterIniFunctions();
void RegisterHttpFunctions();
void RegisterJsonFunctions();
void RegisterZipFunctions();

// Their shutdown halves.
void BinaryFiles_CloseAll();
void TextFiles_CloseAll();

// The text of a string argument; null for any other kind (a number is never read as a name).
inline const char* FileArg_Text(const ScriptValue& arg) { return arg.Kind() == VALUE_STRING ? arg.str : nullptr; }
// A handle, mode, position or byte argument: a real rounded to the nearest integer.
int32_t FileArg_Int(const ScriptValue& arg);
// Results: a real, or a text that is copied.
void FileResult_Real(ScriptValue& result, double number);
void FileResult_Text(ScriptValue& result, const char* text);
