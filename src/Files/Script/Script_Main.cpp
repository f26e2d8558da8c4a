#include "Files/Script/Script_Main.h"

#include <cstring>

#include "Platform/MemoryManager.h"

ScriptList Scripts = {0, nullptr};

int32_t Script_Find(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < Scripts.count; ++i)
        if (Scripts.names[i] && std::strcmp(Scripts.names[i], name) == 0) return i;
    return -1;
}

void Script_Free() {
    for (int32_t i = 0; i < Scripts.count; ++i) MemoryManager::Free(Scripts.names[i]);
    MemoryManager::Free(Scripts.names);
    Scripts = {0, nullptr};
}
