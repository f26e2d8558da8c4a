// Stand-ins for functions of subsystems that are not built yet (see Zorvex_Services.h).
#include <initializer_list>

#include "Zorvex_Services.h"

#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/ScriptValue.h"

// ---- Pre-initialisation ----
void HighScore_Init() {}

// ---- Game file and start-up phases ----
void Debug_InitRemoteInterface() {}

// ---- Debugger link and platform hooks ----
void Physics_InstallAssertHandler() {}
void Platform_SignalPause() {}
void AchievementCache_SetEnabled(bool) {}
void Debugger_StartKeepAlive() {}
void Debugger_StopKeepAlive() {}

// ---- Built-in registration groups ----
void HighScore_Load() {}
void InitActionFunctions() {}
void Init3DFunctions() {}
void InitPhysicsFunctions() {}
void InitSteamFunctions() {}
void InitPushFunctions() {}

// ---- Finalisers ----
void Platform_Shutdown() {}
void Steam_Shutdown() {}
void HighScore_Save() {}
void Code_Variable_Free() {}


// ---- Around the frame and the step ----
void GameLoad_FromFile(const char*) {}
void GameSave_ToFile(const char*) {}
void GameSave_ToBuffer(int32_t) {}
void GameLoad_QueueBuffer(int32_t) {}
void GameLoad_ProcessQueued() {}
void Platform_Update() {}
void Steam_Update() {}
void IAP_ProcessEvents() {}
void Push_ProcessEvents() {}
void ScriptCallQueue_Process() {}
void InitVornakVariables() {}
int32_t Platform_GetOSType() { return 6; }
