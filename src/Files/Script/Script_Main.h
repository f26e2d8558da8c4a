#pragma once
// The game's script list. Slots keep their indices: an empty slot has no name and is never found.
#include <cstdint>

struct ScriptList {
    int32_t count;
    char** names;  // owned copies, null for an empty slot
};

extern ScriptList Scripts;

// Index of the first live script whose name equals the text exactly, or -1.
int32_t Script_Find(const char* name);
// Frees every name and empties the list.
void Script_Free();
