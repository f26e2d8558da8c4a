/*
 * Answers the built-ins' questions about the machine: language, region, system version, display
 * size, network and pause state. Most functions forward to HostSystem or the graphics device, or
 * return a fixed value, and the store and achievement deliveries are empty or report a status.
 * Language lookup goes through two constant tables, first aliases and then codes. The only state
 * kept here is a pair of pause flags: a signal sets one, and the per-step update turns it into the
 * flag that scripts read, so Platform_Update has to run each step for a pause to begin and end.
 */
#include "Files/Function/Win32/Vornak_FunctionsM.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Files/Support/Win32/Support_ShellM.h"
#include "Host/System/HostSystem.h"
#include "Platform/MemoryManager.h"
#include "Files/Base/VCL.h"
#include "Files/IAP/AchievementCache.h"
#include "Files/IAP/IAP_Store.h"

namespace {

// The language table: primary language identifiers and their codes. Each identifier occurs
// once; a code is the table's own (Khmer is "kh", Norwegian "no").
struct Language {
    uint32_t id;
    const char* code;
};
// The identifiers have gaps (40 is followed by 42, 47 by 50), so a row's position cannot be worked
// out from its identifier.
constexpr Language kLanguages[] = {
    {1, "ar"},     {2, "bg"},    {3, "ca"},    {4, "zh"},    {5, "cs"},    {6, "da"},    {7, "de"},
    {8, "el"},     {9, "en"},    {10, "es"},   {11, "fi"},   {12, "fr"},   {13, "he"},   {14, "hu"},
    {15, "is"},    {16, "it"},   {17, "ja"},   {18, "ko"},   {19, "nl"},   {20, "no"},   {21, "pl"},
    {22, "pt"},    {23, "rm"},   {24, "ro"},   {25, "ru"},   {26, "hr"},   {27, "sk"},   {28, "sq"},
    {29, "sv"},    {30, "th"},   {31, "tr"},   {32, "ur"},   {33, "id"},   {34, "uk"},   {35, "be"},
    {36, "sl"},    {37, "et"},   {38, "lv"},   {39, "lt"},   {40, "tg"},   {42, "vi"},   {43, "hy"},
    {44, "az"},    {45, "eu"},   {46, "dsb"},  {47, "mk"},   {50, "tn"},   {52, "xh"},   {53, "zu"},
    {54, "af"},    {55, "ka"},   {56, "fo"},   {57, "hi"},   {58, "mt"},   {59, "smn"},  {60, "ga"},
    {62, "ms"},    {63, "kk"},   {64, "ky"},   {65, "sw"},   {66, "tk"},   {67, "uz"},   {68, "tt"},
    {69, "bn"},    {70, "pa"},   {71, "gu"},   {72, "or"},   {73, "ta"},   {74, "te"},   {75, "kn"},
    {76, "ml"},    {77, "as"},   {78, "mr"},   {79, "sa"},   {80, "mn"},   {81, "bo"},   {82, "cy"},
    {83, "kh"},    {84, "lo"},   {86, "gl"},   {87, "kok"},  {90, "syr"},  {91, "si"},   {92, "chr"},
    {93, "iu"},    {94, "am"},   {95, "tzm"},  {97, "ne"},   {98, "fy"},   {99, "ps"},   {100, "fil"},
    {101, "dv"},   {103, "ff"},  {104, "ha"},  {106, "yo"},  {107, "quz"}, {108, "nso"}, {109, "ba"},
    {110, "lb"},   {111, "kl"},  {112, "ig"},  {115, "ti"},  {117, "haw"}, {120, "ii"},  {122, "arn"},
    {124, "moh"},  {126, "br"},  {128, "ug"},  {129, "mi"},  {130, "oc"},  {131, "co"},  {132, "gsw"},
    {133, "sah"},  {134, "qut"}, {135, "rw"},  {136, "wo"},  {140, "prs"}, {146, "ku"},
};
// Adding or removing a row means changing this count too, or the build stops.
static_assert(std::size(kLanguages) == 118);

// Locale languages that share a primary identifier with a code of another name.
struct Alias {
    const char* locale;
    const char* code;
};
constexpr Alias kAliases[] = {
    {"C", "en"},   {"km", "kh"},  {"nb", "no"},  {"nn", "no"},  {"sr", "hr"},  {"bs", "hr"},
    {"hsb", "dsb"},
};

constexpr int32_t kOsLinux = 6;

// Set by the signal and cleared by the update that takes it up; g_paused changes only in that
// update, so it stays constant between two updates.
bool g_pausePending = false;
bool g_paused = false;

}  // namespace

const char* Platform_LanguageCode(const char* localeLanguage) {
    // strcmp must not be given null, so a null language is looked up as an empty text.
    const char* code = localeLanguage ? localeLanguage : "";
    // No alias code is itself an alias locale, so at most one row applies and the order of rows
    // does not matter. "nb" becomes "no" here and is then found in the language table.
    for (const Alias& alias : kAliases)
        if (std::strcmp(alias.locale, code) == 0) code = alias.code;
    // The table's own literal is returned, not the argument, so the result outlives the text
    // passed in.
    for (const Language& language : kLanguages)
        if (std::strcmp(language.code, code) == 0) return language.code;
    return "--";
}

// The temporary string lives until the call returns; the result stays valid because it points into
// the table.
const char* Platform_GetLanguage() { return Platform_LanguageCode(HostSystem::LocaleLanguage().c_str()); }

// The locale text is a temporary, so it is duplicated and the copy belongs to the caller.
char* Platform_GetRegion() { return String_Duplicate(HostSystem::LocaleTerritory().c_str()); }

double Platform_OpenURL(const char* url) {
    GraphicsAPI_LeaveFullscreenForDialog();
    char* folder = File_GetCurrentDirectory();
    Shell_Open(url, "", folder);
    // The folder text is owned here and may only be freed once Shell_Open has returned.
    MemoryManager::Free(folder);
    return 0;
}

int32_t Platform_GetOSType() { return kOsLinux; }

double Platform_GetOSVersion() {
    unsigned major = 0, minor = 0;
    if (!HostSystem::KernelVersion(&major, &minor)) return -1;
    // Version 6.8 gives 6 × 65,536 + 8 = 393,224.
    return double(major) * 65536.0 + double(minor);
}

double Platform_GetDisplayWidth() { return g_GraphicsDevice.backBufferWidth; }
double Platform_GetDisplayHeight() { return g_GraphicsDevice.backBufferHeight; }

double Platform_GetDpiX() { return 96; }
double Platform_GetDpiY() { return 96; }

bool Platform_IsNetworkConnected() { return HostSystem::NetworkConnected(); }

void Platform_InitHook() { AchievementCache_SetEnabled(false); }

void Platform_PowerSaveEnable(bool) {}

const char* Platform_GetPlayerName() { return "player"; }
void Platform_AchievementCacheDeliverInt(int32_t, const char*, int32_t) {}
void Platform_AchievementCacheDeliverFloat(int32_t, const char*, float) {}

void Platform_IAPActivate() { IAP_PostStatus(-1); }
void Platform_IAPAcquire(const char*, const char*, int32_t) {}
void Platform_IAPConsume(const char*) {}
void Platform_IAPRequestProduct(const char*) {}
void Platform_IAPRestore() {}

// Several signals before the next update count as one, since only a flag is kept.
void Platform_SignalPause() { g_pausePending = true; }

void Platform_UpdatePauseEvent() {
    // The pending flag is tested first: a signal that arrives during a paused step keeps the pause
    // for one more step. A single signal gives true after the next update and false after the one
    // following it.
    if (g_pausePending) {
        DebugConsole->Output("Pause event has been registered for this frame\n");
        g_paused = true;
        g_pausePending = false;
    } else if (g_paused) {
        DebugConsole->Output("Pause event has been unregistered\n");
        g_paused = false;
    }
}

bool Platform_IsPaused() { return g_paused; }

void Platform_Update() {
    AchievementCache_Update();
    Platform_UpdatePauseEvent();
}

void Platform_Shutdown() { AchievementCache_Save(); }
