// Stand-ins for functions of subsystems that are not built yet (see Zorvex_Services.h).
#include <initializer_list>

#include "Zorvex_Services.h"

#include "Files/IO/IO_Input.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/ScriptValue.h"

// ---- Pre-initialisation ----
void Particle_Init() {}
void HighScore_Init() {}

// ---- Game file and start-up phases ----
void Particle_CreateTextures() {}
void Debug_InitRemoteInterface() {}

// ---- Debugger link and platform hooks ----
bool DebugServer_Exists() { return false; }
bool DebugServer_Listen() { return false; }
void DebugServer_Close() {}
void DebuggerCreateIPSocket() {}
void DebuggerLink_SetActive(bool) {}
void Physics_InstallAssertHandler() {}
void Platform_SignalPause() {}
bool Debugger_IsConnected() { return false; }
void Debugger_StartKeepAlive() {}
void Debugger_StopKeepAlive() {}

// ---- Built-in registration groups ----
void HighScore_Load() {}
void InitActionFunctions() {}
void InitFileFunctions() {}
void Init3DFunctions() {}
void InitParticleFunctions() {}
void InitPhysicsFunctions() {}
void InitVertexFunctions() {}
void InitNetworkFunctions() {}
void InitShaderFunctions() {}
void InitVertexFormatFunctions() {}
void InitPushFunctions() {}

// ---- Finalisers ----
void Platform_Shutdown() {}
void Network_Shutdown() {}
void HighScore_Save() {}
void Code_Variable_Free() {}
void Particle_Shutdown() {}
void VertexFormat_FreeAll() {}
void File_CloseAll() {}


// ---- Input step ----
void IO_HitTestVirtualKeys() {}
void IO_CreateVirtualKeys() {}
void IO_FreeVirtualKeys() {}

// ---- External calls: no library can be loaded yet, so no function can be defined ----
int32_t External_Define(const char*, const char*, int32_t, int32_t, const int32_t*, bool) { return -1; }
void External_Call(int32_t, int32_t, ScriptValue*, ScriptValue& result) { ScriptValue_SetReal(result, 0.0); }
void External_Free(const char*) {}


// ---- Around the frame and the step ----
void Debugger_Poll() {}
void IO_DrawVirtualKeys() {}
void IO_DeleteAllVirtualKeys() {}
void Effect_Clear() {}
bool Extension_Prepare() { return true; }
bool Extension_CallInitFunctions() { return true; }
bool Extension_CallFinalFunctions() { return true; }
void GameLoad_FromFile(const char*) {}
void GameSave_ToFile(const char*) {}
void GameSave_ToBuffer(int32_t) {}
void GameLoad_QueueBuffer(int32_t) {}
void GameLoad_ProcessQueued() {}
void Platform_Update() {}
void Network_Update() {}
void ParticleSystem_UpdateAll() {}
void IAP_ProcessEvents() {}
void Push_ProcessEvents() {}
void ScriptCallQueue_Process() {}
void Http_ReapThreads() {}
void InitVornakVariables() {}
int32_t Platform_GetOSType() { return 6; }
