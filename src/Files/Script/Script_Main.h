#pragma once
// The game's script list. Slots keep their indices: an empty slot has no script and no name and
// is never found.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CScript;
class CInstance;

struct ScriptList {
    int32_t count;
    char** names;       // owned copies, null for an empty slot
    CScript** items;    // owned, null for an empty slot
};

extern ScriptList Scripts;
// Changes whenever a script is made, loaded, compiled or deleted, and so whenever the list or a
// script's code changes: the virtual machine's call records keep the callee they found while it
// stands.
extern uint32_t Script_Generation;

// Reads the "SCPT" chunk: u32 count, then one entry offset per script (0: an empty slot).
bool Script_Load(const uint8_t* payload, uint32_t size, const uint8_t* base);
// Builds every live script's code in index order; the first failure is reported (fatal) and
// ends the preparation.
bool Script_Prepare();
// Runs script index with up to 16 arguments in the global argument slots, which are restored
// afterwards. A failed run prefixes the stored error text with "In script %s:\n".
void Script_Execute(int32_t index, CInstance* self, CInstance* other, int32_t argc, ScriptValue* result,
                    ScriptValue* args);

bool Script_Exists(int32_t index);
// The list name, or "<undefined>" for a bad index or an empty slot.
const char* Script_GetName(int32_t index);
// The script of an index, or null (inline: every script call of the virtual machine asks).
inline CScript* Script_Get(int32_t index) {
    if (index < 0 || index >= Scripts.count || !Scripts.items) return nullptr;
    return Scripts.items[index];
}
// Index of the first live script whose name equals the text exactly, or -1.
int32_t Script_Find(const char* name);
// Deletes every script (the chunk pass) / every script and its name (shutdown).
void Script_DeleteAll();
void Script_Free();
// The shutdown's finaliser of the script list.
void Script_Shutdown();

// The script built-ins.
void F_ScriptExists(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_ScriptGetName(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_ScriptGetText(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_ScriptExecute(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
