// Stand-ins for functions of subsystems that are not built yet (see Zorvex_Services.h).
#include <initializer_list>

#include "Zorvex_Services.h"

#include "Files/IO/IO_Input.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/ScriptValue.h"

#include "Files/Graphics_API/Graphics_API.h"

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
void InitGamepadFunctions() {}
void InitVertexFunctions() {}
void InitNetworkFunctions() {}
void InitShaderFunctions() {}
void InitVertexFormatFunctions() {}
void InitSteamFunctions() {}
void InitPushFunctions() {}

// ---- StopGame ----
void Profiler_DumpIfEnabled() {}

// ---- Finalisers ----
void Platform_Shutdown() {}
void Network_Shutdown() {}
void Steam_Shutdown() {}
void HighScore_Save() {}
void Code_Variable_Free() {}
void Particle_Shutdown() {}
void VertexFormat_FreeAll() {}
void File_CloseAll() {}
void Sound_Free() {}

// ---- Legacy sound list ----
bool Sound_Prepare() { return true; }
int32_t Sound_SampleCount() { return 0; }
void Profiler_Free() {}

// ---- Gamepads ----
void Gamepad_Enumerate() {}

// ---- Input step ----
void Gamepad_PollAll() {}
void Gamepad_FreeDevices() {}
void IO_HitTestVirtualKeys() {}
void IO_ReadFrame() {}
void IO_WriteFrame() {}
void IO_OpenRecording() {}
void IO_CreateVirtualKeys() {}
void IO_CloseRecording() {}
void IO_FreeVirtualKeys() {}

// ---- External calls: no library can be loaded yet, so no function can be defined ----
int32_t External_Define(const char*, const char*, int32_t, int32_t, const int32_t*, bool) { return -1; }
void External_Call(int32_t, int32_t, ScriptValue*, ScriptValue& result) { ScriptValue_SetReal(result, 0.0); }
void External_Free(const char*) {}

// ---- Debug overlay ----
void DebugOverlay_Init() {}
void FrameTimer_Begin(uint32_t, const char*) {}
void FrameTimer_End() {}
void DebugOverlay_StartTotal() {
    GraphicsAPI_DrawCallCount = 0;
    GraphicsAPI_TextureSwapCount = 0;
}
void DebugOverlay_Draw() {}
void DebugOverlay_LogFPS() {}

// ---- Around the frame and the step ----
void Debugger_Poll() {}
void IO_DrawVirtualKeys() {}
void IO_DeleteAllVirtualKeys() {}
void Effect_Clear() {}
bool Extension_Prepare() { return true; }
bool Extension_CallInitFunctions() { return true; }
bool Extension_CallFinalFunctions() { return true; }
bool GR_Window_Get_Visible() { return true; }
void GameLoad_FromFile(const char*) {}
void GameSave_ToFile(const char*) {}
void GameSave_ToBuffer(int32_t) {}
void GameLoad_QueueBuffer(int32_t) {}
void GameLoad_ProcessQueued() {}
void Platform_Update() {}
void Network_Update() {}
void Steam_Update() {}
void ParticleSystem_UpdateAll() {}
void IAP_ProcessEvents() {}
void Push_ProcessEvents() {}
void ScriptCallQueue_Process() {}
void Http_ReapThreads() {}
float DebugOverlay_GetFPSReal() { return float(Run_FPS); }
void InitVornakVariables() {}


bool Sound_Exists(int32_t) { return false; }
const char* Sound_GetName(int32_t) { return "<undefined>"; }
int32_t Sound_GetKind(int32_t) { return -1; }
bool Sound_GetPreload(int32_t) { return false; }
void Sound_Discard(int32_t) {}
void Sound_Restore(int32_t) {}
int32_t Sound_Add(const char*, int32_t, bool) { return -1; }
bool Sound_Replace(int32_t, const char*, int32_t, bool) { return false; }
bool Sound_Delete(int32_t) { return false; }
int32_t Sound_Find(const char*) { return -1; }
