#pragma once
#include <cstdint>

// The platform's answers to the device and service built-ins: one small function per service.

// At the registration of the device and service built-ins: no achievement service is reached
// on this platform, so the achievement cache is switched off.
void Platform_InitHook();
// Opens an address with the desktop's handler (http, https and mailto only); always 0.
double Platform_OpenURL(const char* url);
// The platform as the os_type constants number it: os_linux.
int32_t Platform_GetOSType();
// The system's version as major × 65,536 + minor; -1 when it cannot be read.
double Platform_GetOSVersion();
// The back buffer's size.
double Platform_GetDisplayWidth();
double Platform_GetDisplayHeight();
// The user's language as a code of the language table ("da", "kh", "no", ...), "--" when the
// language is not in the table. A static text.
const char* Platform_GetLanguage();
// The code a locale language maps to (see Platform_GetLanguage), "--" for none.
const char* Platform_LanguageCode(const char* localeLanguage);
// The user's region (the locale's territory, "DK"), as a new memory-manager string.
char* Platform_GetRegion();
double Platform_GetDpiX();
double Platform_GetDpiY();
bool Platform_IsNetworkConnected();
// The screen's power saving is the desktop's business here: nothing to do.
void Platform_PowerSaveEnable(bool enable);
// The player name the achievement cache file is named after.
const char* Platform_GetPlayerName();
// Hand a cached post to the achievement service; there is none here.
void Platform_AchievementCacheDeliverInt(int32_t kind, const char* name, int32_t value);
void Platform_AchievementCacheDeliverFloat(int32_t kind, const char* name, float value);

// The store's requests. There is no store here: activating answers at once that the store is
// unavailable (status -1); the other requests reach nothing.
void Platform_IAPActivate();
void Platform_IAPAcquire(const char* product, const char* payload, int32_t purchaseIndex);
void Platform_IAPConsume(const char* product);
void Platform_IAPRequestProduct(const char* product);
void Platform_IAPRestore();

// Pause events: the window became inactive in favour of another program. os_is_paused is true
// during exactly the one step that takes the event up.
void Platform_SignalPause();
void Platform_UpdatePauseEvent();
bool Platform_IsPaused();

// Once per step after input polling: achievement delivery, then the pause event.
void Platform_Update();
// At shutdown: the achievement cache is written.
void Platform_Shutdown();
