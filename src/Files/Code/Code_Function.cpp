/*
 * Keeps the table of built-ins and turns a name into the one number space that scripts, extension
 * functions and built-ins share. Registration appends entries, and calls and argument counts go by
 * an entry's place in the table, so entries are not reordered or removed one by one. The argument
 * checks report a mismatch as a non-fatal error and answer false.
 */
#include "Files/Code/Code_Function.h"

#include <cstring>
#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Script/Script_Main.h"
#include "Platform/MemoryManager.h"

BuiltinFunctionTable BuiltinFunctions = {nullptr, 0, 0};
SBuiltinFunction* CurrentBuiltin = nullptr;

namespace {

constexpr int32_t kTableGrowth = 500;

}  // namespace

void Function_Register(const char* name, BuiltinFunction function, int32_t argCount) {
    BuiltinFunctionTable& table = BuiltinFunctions;
    if (table.count == table.capacity) {
        table.capacity += kTableGrowth;
        // Growing may move the table, so a pointer to an entry, such as CurrentBuiltin, does not
        // outlive a registration that grows it.
        MemoryManager::ReallocInPlace(table.entries, sizeof(SBuiltinFunction) * table.capacity, __FILE__, __LINE__);
    }
    SBuiltinFunction& entry = table.entries[table.count++];
    // Clearing the whole field leaves a terminator behind a name cut to 63 characters.
    std::memset(entry.name, 0, sizeof entry.name);
    if (name) std::strncpy(entry.name, name, sizeof entry.name - 1);
    entry.function = function;
    entry.argCount = argCount;
    entry.usageCount = -1;
}

void Function_Replace(const char* name, BuiltinFunction function) {
    if (!name) return;
    for (int32_t i = 0; i < BuiltinFunctions.count; ++i) {
        if (std::strcmp(BuiltinFunctions.entries[i].name, name) == 0) {
            // The index and the declared argument count stay, so calls by index reach the new
            // function.
            BuiltinFunctions.entries[i].function = function;
            return;
        }
    }
}

bool Function_Find(const char* name, int32_t* index) {
    *index = -1;
    if (!name || !*name) return false;
    // This order lets a script hide an extension function or built-in of the same name.
    int32_t script = Script_Find(name);
    if (script >= 0) {
        *index = FUNCTION_SCRIPT_BASE + script;
        return true;
    }
    int32_t extension = Extension_FindFunctionId(name);
    if (extension >= 0) {
        *index = FUNCTION_EXTENSION_BASE + extension;
        return true;
    }
    for (int32_t i = 0; i < BuiltinFunctions.count; ++i) {
        if (std::strcmp(BuiltinFunctions.entries[i].name, name) == 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

int32_t Function_GetArgCount(int32_t index) {
    // The larger base is tested first, since 500,007 (extension id 7) also lies above the script
    // base.
    if (index >= FUNCTION_EXTENSION_BASE) return Extension_GetArgCount(index - FUNCTION_EXTENSION_BASE);
    if (index >= FUNCTION_SCRIPT_BASE) return -1;
    if (index < 0 || index >= BuiltinFunctions.count) return -100;
    return BuiltinFunctions.entries[index].argCount;
}

void Function_FreeAll() {
    MemoryManager::Free(BuiltinFunctions.entries);
    BuiltinFunctions = {nullptr, 0, 0};
    // Pointed into the table just freed.
    CurrentBuiltin = nullptr;
}

bool Function_CheckArgs(int32_t argc, const ScriptValue* args, std::initializer_list<uint32_t> kinds) {
    // Checked first, so the loop reads no more than argc values.
    if (argc != int32_t(kinds.size())) {
        Code_ReportError("Illegal argument count", false);
        return false;
    }
    const ScriptValue* arg = args;
    for (uint32_t kind : kinds) {
        if ((arg++)->kind != kind) {
            Code_ReportError("Illegal argument type", false);
            return false;
        }
    }
    return true;
}

bool Function_ReportProblem(const char* prefix, const char* problem) {
    Code_ReportError((std::string(prefix) + problem).c_str(), false);
    return false;
}
