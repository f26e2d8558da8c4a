// The registry_* built-ins: named values kept in memory for the run only. Nothing reaches any
// system store, and the *_ext forms and registry_set_root do nothing.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_File.h"

namespace {

struct RegistryEntry {
    // The key; Find compares it case by case, so "Score" and "score" are two entries.
    std::string name;
    // Empty only between the creation of an entry and the assignment that follows in Write.
    std::optional<std::string> value;
};
// In the order the names were first written; names compare exactly.
std::vector<RegistryEntry> g_registry;

// The pointer leads into the vector, so it is good only until an entry is added or the registry is
// cleared.
RegistryEntry* Find(const char* name) {
    if (!name) return nullptr;
    for (RegistryEntry& entry : g_registry)
        if (entry.name == name) return &entry;
    return nullptr;
}

void Write(const char* name, const std::string& value) {
    if (!name) return;
    RegistryEntry* entry = Find(name);
    // Only a new name is appended; a known one keeps its place and has its value replaced.
    if (!entry) entry = &g_registry.emplace_back(RegistryEntry{name, std::nullopt});
    entry->value = value;
}

// The stored value, or null when the name or its value is missing.
const char* Read(const ScriptValue& name) {
    RegistryEntry* entry = Find(FileArg_Text(name));
    return entry && entry->value ? entry->value->c_str() : nullptr;
}

void F_RegistryWriteString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    // A value without text stores nothing, yet the result is still 0.
    if (const char* value = FileArg_Text(args[1])) Write(FileArg_Text(args[0]), value);
}

void F_RegistryWriteReal(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    // A string is ignored silently and any earlier value stays.
    if (args[1].Kind() == VALUE_STRING) return;
    // Large enough for any double: "%f" needs at most a sign, 309 digits, a point and 6 decimals.
    char text[400];
    // Reals are kept as text with six decimals, so 0.1234567 is stored as 0.123457 and reads back
    // that way.
    std::snprintf(text, sizeof text, "%f", DsArg_Real(args[1]));
    Write(FileArg_Text(args[0]), text);
}

void F_RegistryReadString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* value = Read(args[0]);
    // A missing name and a stored empty string look alike here; registry_exists tells them apart.
    FileResult_Text(result, value ? value : "");
}

void F_RegistryReadReal(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* value = Read(args[0]);
    // Parses the leading number of the text: "12abc" gives 12, and text without a number gives 0.
    FileResult_Real(result, value ? std::strtod(value, nullptr) : 0);
}

void F_RegistryExists(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, Find(FileArg_Text(args[0])) ? 1 : 0);
}

void F_RegistryReadStringExt(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Text(result, "");
}

void F_RegistryNothing(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) { FileResult_Real(result, 0); }

}  // namespace

// Every pointer obtained from Find or Read is invalid afterwards.
void Registry_Clear() { g_registry.clear(); }

void RegisterRegistryFunctions() {
    Function_Register("registry_write_string", F_RegistryWriteString, 2);
    Function_Register("registry_write_real", F_RegistryWriteReal, 2);
    Function_Register("registry_read_string", F_RegistryReadString, 1);
    Function_Register("registry_read_real", F_RegistryReadReal, 1);
    Function_Register("registry_exists", F_RegistryExists, 1);
    // The extended names are registered so that scripts can call them; they answer 0 or, for the
    // string read, an empty text.
    Function_Register("registry_write_string_ext", F_RegistryNothing, 3);
    Function_Register("registry_write_real_ext", F_RegistryNothing, 3);
    Function_Register("registry_read_string_ext", F_RegistryReadStringExt, 2);
    Function_Register("registry_read_real_ext", F_RegistryNothing, 2);
    Function_Register("registry_exists_ext", F_RegistryNothing, 2);
    Function_Register("registry_set_root", F_RegistryNothing, 1);
}
