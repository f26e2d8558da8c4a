/*
 * Registers the resource built-ins by calling one initialiser per group, with the script functions
 * entered directly between fonts and paths.
 */
#include "Files/Function/Function_Resource.h"

#include "Files/Code/Code_Function.h"
#include "Files/Script/Script_Main.h"

void InitResourceFunctions() {
    InitSpriteFunctions();
    InitBackgroundFunctions();
    InitSoundResourceFunctions();
    InitFontFunctions();
    // Shares its function with script_get_name.
    Function_Register("script_name", F_ScriptGetName, 1);
    Function_Register("script_exists", F_ScriptExists, 1);
    Function_Register("script_get_name", F_ScriptGetName, 1);
    Function_Register("script_get_text", F_ScriptGetText, 1);
    // The -1 stands for no fixed argument count.
    Function_Register("script_execute", F_ScriptExecute, -1);
    InitPathFunctions();
    InitTimeLineFunctions();
    InitObjectFunctions();
    InitRoomFunctions();
    InitAssetFunctions();
}
