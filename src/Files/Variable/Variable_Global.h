#pragma once
// The global variables, the globalvar declarations and their section of saved games.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/Variable_Names.h"

class CVariableList;
class IValueStream;

// The list of global variables (null before start-up and after shutdown).
extern CVariableList* Variable_GlobalList;

// A new empty global list; 10,000 globalvar flags, all clear.
void Variable_InitGlobals();
// globalvar: flags the user variable (growing the flags by 1,000 at a time) and declares it.
void Variable_DeclareGlobal(int32_t id);
// The globalvar flags, one a user variable from VARIABLE_USER_BASE on, and the flags in use (the
// block may be larger and never shrinks).
extern uint8_t* Variable_GlobalVarFlags;
extern int32_t Variable_GlobalVarCount;
// Whether any flag may be set: false until a globalvar is declared or saved flags come in, so that
// the variable reads of a game without globalvar skip the flags.
extern bool Variable_AnyGlobalVar;
// Whether the variable was declared with globalvar; false outside the flags.
inline bool Variable_IsGlobalVar(int32_t id) {
    uint32_t index = uint32_t(id) - uint32_t(VARIABLE_USER_BASE);
    return Variable_AnyGlobalVar && index < uint32_t(Variable_GlobalVarCount) && Variable_GlobalVarFlags[index] != 0;
}
bool Variable_GetGlobal(int32_t id, int32_t index, ScriptValue& result);
void Variable_SetGlobal(int32_t id, int32_t index, ScriptValue& value);
// Saved form: the global list, then the flag count and one s32 per flag.
void Variable_SaveGlobals(IValueStream& stream);
// False, with nothing changed, when the saved form is damaged.
bool Variable_LoadGlobals(IValueStream& stream);

// A saved global section read but not yet in force, so that a saved game can be checked whole
// before it replaces anything.
struct SSavedGlobalVariables {
    CVariableList* list = nullptr;
    uint8_t* flags = nullptr;
    int32_t flagCount = 0;
};
// False when the saved form is damaged; the section is then dropped already.
bool Variable_ReadGlobals(IValueStream& stream, SSavedGlobalVariables& saved);
// The read section replaces the globals and the globalvar flags; saved is left empty.
void Variable_ApplyGlobals(SSavedGlobalVariables& saved);
void Variable_DropGlobals(SSavedGlobalVariables& saved);
// Shutdown: the built-in variable names, the global list and the flags.
void Variable_Free();
