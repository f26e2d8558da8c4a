#pragma once
// Steam's start-up, per-step service and shutdown. Steam starts once per run of the start-up
// sequence when the game's header carries an application id and the library can be driven;
// otherwise it stays off and every Steam built-in answers its preset.
#include <cstdint>

#include "Host/Steam/HostSteam.h"

// Starts Steam (run by InitSteamFunctions while the built-ins are registered).
void Steam_Init();
bool Steam_IsAvailable();
// Runs the library's due callbacks, then stores changed statistics (once per step).
void Steam_Update();
void Steam_Shutdown();

// The stages of the start-up.
bool Steam_LoadLibrary();
bool Steam_ResolveEntryPoints();
void Steam_UnloadLibrary();
bool Steam_StartAPI();
void Steam_WarningHook(int32_t severity, const char* text);

// The entry points while Steam is available (null otherwise).
const HostSteam::EntryPoints* Steam_Api();

// Whether the user is logged on; false while Steam is off.
bool Steam_LoggedOn();
// The user-statistics interface while Steam is available (null otherwise).
HostSteam::UserStats* Steam_Stats();

// The overlay and screenshot holders' flags; reading the screenshot request clears it.
bool Steam_IsOverlayActivated();
bool Steam_TakeScreenshotRequest();

// Forgets a failed start-up and the boards found, so that the next Steam_Init starts afresh
// (tests).
void Steam_ResetForTests();
