/*
 * Keeps the built-in variables in a fixed array filled from the front, so an entry's position is
 * its id until the table is emptied. Registration stores its own copy of each name, and lookup by
 * name is a linear scan. Freeing releases those copies and resets the count, after which
 * registration starts again at id 0.
 */
#include "Files/Variable/Variable_BuiltIn.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Platform/MemoryManager.h"

namespace {

SBuiltinVariable g_builtins[BUILTIN_VARIABLE_MAX];
int g_builtinCount = 0;

}  // namespace

void Variable_AddBuiltIn(const char* name, BuiltinVariableAccessor getter, BuiltinVariableAccessor setter) {
    if (g_builtinCount == BUILTIN_VARIABLE_MAX) {
        ShowMessageBox("INTERNAL ERROR: Adding too many variables");
        return;
    }
    g_builtins[g_builtinCount++] = {String_Duplicate(name), getter, setter, setter != nullptr};
}

int Variable_FindBuiltIn(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < g_builtinCount; ++i)
        if (g_builtins[i].name && std::strcmp(g_builtins[i].name, name) == 0) return i;
    return -1;
}

const char* Variable_GetBuiltInName(int index) {
    if (index < 0 || index >= g_builtinCount) return "<unknown built-in variable>";
    return g_builtins[index].name;
}

const SBuiltinVariable* Variable_GetBuiltIn(int index) {
    return index >= 0 && index < g_builtinCount ? &g_builtins[index] : nullptr;
}

void Variable_FreeBuiltIns() {
    for (int i = 0; i < g_builtinCount; ++i) {
        MemoryManager::Free(g_builtins[i].name);
        // Clearing the entry leaves no pointer to the freed name.
        g_builtins[i] = {};
    }
    g_builtinCount = 0;
}
