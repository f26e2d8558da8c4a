/* A stand-in "libsteam_api.so" that only exports names: the runner resolves them but must never
   call one. Built twice: with every name, and without the two call-result names. */
#include <stdlib.h>

#define EXPORT(name) \
    __attribute__((visibility("default"))) void name(void) { abort(); }

EXPORT(SteamAPI_Init)
EXPORT(SteamAPI_RunCallbacks)
EXPORT(SteamAPI_Shutdown)
EXPORT(SteamClient)
EXPORT(SteamFriends)
EXPORT(SteamRemoteStorage)
EXPORT(SteamScreenshots)
EXPORT(SteamUser)
EXPORT(SteamUserStats)
EXPORT(SteamUtils)
EXPORT(SteamAPI_RegisterCallback)
EXPORT(SteamAPI_UnregisterCallback)
#ifdef ALL_NAMES
EXPORT(SteamAPI_RegisterCallResult)
EXPORT(SteamAPI_UnregisterCallResult)
#endif
