/*
 * Maps variable names to numbers and back. Variable_GetId asks the built-in registry first and
 * falls back to a user table that is appended to and never shrinks, so a user name's index, and
 * with it the id, stays fixed.
 */
#include "Files/Variable/Variable_Names.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Platform/MemoryManager.h"

namespace {

// The user names live until the process ends: ids handed out stay valid across restarts.
char** g_userNames = nullptr;
int32_t g_userCount = 0;
int32_t g_userCapacity = 0;

}  // namespace

int32_t Variable_GetId(const char* name) {
    int32_t builtin = Variable_FindBuiltIn(name);
    return builtin >= 0 ? builtin : Variable_AddUser(name);
}

int32_t Variable_AddUser(const char* name) {
    int32_t id = Variable_FindUser(name);
    if (id >= 0) return id;
    // The 257th name doubles the table from 256 to 512 slots. The strings are separate
    // allocations, so growth leaves them where they are.
    if (g_userCount == g_userCapacity) {
        g_userCapacity = g_userCapacity ? g_userCapacity * 2 : 256;
        MemoryManager::ReallocInPlace(g_userNames, sizeof(char*) * g_userCapacity, __FILE__, __LINE__);
    }
    g_userNames[g_userCount] = String_Duplicate(name ? name : "");
    // The count goes up after the id is formed: the first name gets 100000, the second 100001.
    return VARIABLE_USER_BASE + g_userCount++;
}

int32_t Variable_FindUser(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < g_userCount; ++i)
        if (std::strcmp(g_userNames[i], name) == 0) return VARIABLE_USER_BASE + i;
    return -1;
}

bool Variable_Exists(int32_t id) {
    if (id < VARIABLE_USER_BASE) return Variable_GetBuiltIn(id) != nullptr;
    return id - VARIABLE_USER_BASE < g_userCount;
}

const char* Variable_GetName(int32_t id) {
    if (id < VARIABLE_USER_BASE) return Variable_GetBuiltInName(id);
    if (id - VARIABLE_USER_BASE >= g_userCount) return "<unknown variable>";
    return g_userNames[id - VARIABLE_USER_BASE];
}

void Code_Variable_Free() {}
