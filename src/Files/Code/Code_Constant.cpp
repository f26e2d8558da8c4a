#include "Files/Code/Code_Constant.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Platform/MemoryManager.h"

namespace {

char** g_names = nullptr;
ScriptValue* g_values = nullptr;
int32_t g_count = 0;

}  // namespace

void Constant_Add(const char* name, const ScriptValue& value) {
    MemoryManager::ReallocInPlace(g_names, sizeof(char*) * size_t(g_count + 1), __FILE__, __LINE__);
    MemoryManager::ReallocInPlace(g_values, sizeof(ScriptValue) * size_t(g_count + 1), __FILE__, __LINE__);
    g_names[g_count] = name ? String_Duplicate(name) : nullptr;
    g_values[g_count] = ScriptValue{};
    ScriptValue_Copy(g_values[g_count], value);
    ++g_count;
}

void Constant_AddReal(const char* name, double number) {
    ScriptValue value{};
    ScriptValue_SetReal(value, number);
    Constant_Add(name, value);
}

bool Constant_Resolve(const char* name, ScriptValue& value) {
    for (int32_t i = g_count - 1; i >= 0; --i) {
        if (g_names[i] && std::strcmp(g_names[i], name) == 0) {
            ScriptValue_Copy(value, g_values[i]);
            return true;
        }
    }
    return false;
}

void Constant_Free() {
    for (int32_t i = 0; i < g_count; ++i) {
        MemoryManager::Free(g_names[i]);
        ScriptValue_Free(g_values[i]);
    }
    MemoryManager::Free(g_names);
    MemoryManager::Free(g_values);
    g_names = nullptr;
    g_values = nullptr;
    g_count = 0;
}
