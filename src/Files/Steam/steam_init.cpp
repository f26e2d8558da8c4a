// Steam's start-up, frame service and shutdown, with the overlay and screenshot holders.
#include "Files/Steam/steam_init.h"

#include <cstdio>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Steam/steam_holders.h"
#include "Files/Steam/steam_remotestorage.h"
#include "Files/Steam/steam_userstats.h"
#include "Host/Steam/Holders.h"
#include "Win32/SaveFolders.h"

using namespace HostSteam;

namespace {

// Set only once start-up has finished completely, and cleared by shutdown. The public functions
// test it before they use g_api.
bool g_available = false;
// Remembers a failed start, so Steam_Init does not try again until Steam_ResetForTests clears it.
bool g_failed = false;
bool g_loaded = false;
// Points to a string literal describing the last start-up failure, so it is never freed.
const char* g_error = nullptr;
const EntryPoints* g_api = nullptr;

// Registers itself for overlay events on construction and keeps the latest state, which the game
// polls through Steam_IsOverlayActivated.
class CSteamFriendsCallbacks {
public:
    explicit CSteamFriendsCallbacks(const EntryPoints& api)
        : m_callback(api, this, &CSteamFriendsCallbacks::OnGameOverlayActivated) {}
    void OnGameOverlayActivated(GameOverlayActivated* record) {
        overlayActive = record->active != 0;
        DebugConsole->Output(overlayActive ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }
    bool overlayActive = false;

private:
    CCallback<CSteamFriendsCallbacks, GameOverlayActivated> m_callback;
};

class ScreenshotCallbacks {
public:
    explicit ScreenshotCallbacks(const EntryPoints& api)
        : m_callback(api, this, &ScreenshotCallbacks::OnScreenshotRequested) {}
    void OnScreenshotRequested(ScreenshotRequested*) { screenshotRequested = true; }
    // Stays set until Steam_TakeScreenshotRequest reads it, so several requests between two reads
    // count as one.
    bool screenshotRequested = false;

private:
    CCallback<ScreenshotCallbacks, ScreenshotRequested> m_callback;
};

CSteamFriendsCallbacks* g_overlay = nullptr;
ScreenshotCallbacks* g_screenshots = nullptr;

void Steam_InitScreenshots() {
    g_screenshots = new ScreenshotCallbacks(*g_api);
    // Hooking tells Steam to send a request instead of taking the picture itself. The listener is
    // created first so that it is there to receive it.
    if (Screenshots* screenshots = g_api->SteamScreenshots()) screenshots->HookScreenshots(true);
}
void Steam_InitOverlay() { g_overlay = new CSteamFriendsCallbacks(*g_api); }
void Steam_ShutdownScreenshots() {
    delete g_screenshots;
    g_screenshots = nullptr;
}
void Steam_ShutdownOverlay() {
    delete g_overlay;
    g_overlay = nullptr;
}

// "steam_appid.txt" beside the program, holding the id as decimal text.
void WriteAppIdFile(int32_t appId) {
    std::string program = GetProgramPath();
    std::string::size_type slash = program.rfind('/');
    // A program path without a slash falls back to the current folder.
    std::string folder = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
    char path[1024];
    int length = std::snprintf(path, sizeof path, "%s/steam_appid.txt", folder.c_str());
    // snprintf returns the length it needed, so a result of 1024 or more means the path was cut
    // off and must not be opened.
    if (length < 0 || size_t(length) >= sizeof path) {
        DebugConsole->Output("Failed to open %s/steam_appid.txt\n", folder.c_str());
        return;
    }
    DebugConsole->Output("steamfile:%s\n", path);
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        DebugConsole->Output("Failed to open %s\n", path);
        return;
    }
    std::fprintf(file, "%d", appId);
    std::fclose(file);
}

}  // namespace

const EntryPoints* Steam_Api() { return g_available ? g_api : nullptr; }
bool Steam_IsAvailable() { return g_available; }
bool Steam_LoggedOn() {
    User* user = g_available ? g_api->SteamUser() : nullptr;
    return user && user->BLoggedOn();
}
UserStats* Steam_Stats() { return g_available ? g_api->SteamUserStats() : nullptr; }
bool Steam_IsOverlayActivated() { return g_overlay && g_overlay->overlayActive; }
// Reading a request also clears it, so each one is reported once.
bool Steam_TakeScreenshotRequest() {
    if (!g_screenshots || !g_screenshots->screenshotRequested) return false;
    g_screenshots->screenshotRequested = false;
    return true;
}

bool Steam_LoadLibrary() {
    int error = 0;
    std::string text;
    if (!ActiveBackend().Load(&error, &text)) {
        DebugConsole->Output("ERROR: Failed to load %s error %d\n", kLibraryName, error);
        if (!text.empty()) DebugConsole->Output("%s\n", text.c_str());
        g_error = "Error loading libsteam_api.so";
        return false;
    }
    // Set before the entry points are looked up, so that a failure in a later step still unloads
    // the library.
    g_loaded = true;
    return true;
}

bool Steam_ResolveEntryPoints() {
    bool all = true;
    for (int i = 0; i < kEntryPointCount; ++i) {
        int error = 0;
        std::string text;
        // Carries on after a missing function so that the log names all of them in one run, not
        // just the first.
        if (ActiveBackend().Resolve(i, &error, &text)) continue;
        DebugConsole->Output("ERROR: Failed to find function %s error %d\n", kEntryPointNames[i], error);
        all = false;
    }
    if (!all) g_error = "Failed to find steam api functions";
    return all;
}

void Steam_UnloadLibrary() {
    if (g_loaded) ActiveBackend().Unload();
    g_loaded = false;
    g_api = nullptr;
}

void Steam_WarningHook(int32_t, const char* text) { DebugConsole->Output("%s", text ? text : ""); }

// Init must succeed before any interface is requested. The helpers receive the table directly,
// because Steam_Api still returns null until g_available is set at the end.
bool Steam_StartAPI() {
    g_api = ActiveBackend().Table();
    if (!g_api) {
        g_error = "Steam interfaces not supported";
        return false;
    }
    if (!g_api->Init()) {
        DebugConsole->Output("SteamAPI_Init() failed\n");
        g_error = "Steam must be running to play this game (SteamAPI_Init() failed)";
        return false;
    }
    if (Client* client = g_api->SteamClient()) client->SetWarningMessageHook(Steam_WarningHook);
    Steam_InitUserStats(*g_api);
    Steam_InitRemoteStorage(*g_api);
    Steam_InitScreenshots();
    Steam_InitOverlay();
    g_available = true;
    return true;
}

void Steam_Init() {
    if (g_available || g_failed) {
        DebugConsole->Output("Steam already initialised\n");
        return;
    }
    // An id of 0 means the game does not use Steam, and this is not recorded as a failure. A
    // negative id still starts Steam but writes no id file.
    int32_t appId = g_GameHeader.steamAppId;
    if (appId == 0) return;
    if (appId > 0) WriteAppIdFile(appId);
    DebugConsole->Output("Steam_Init\n");
    g_error = nullptr;
    // The steps run in order and stop at the first failure, which has left its reason in g_error.
    if (Steam_LoadLibrary() && Steam_ResolveEntryPoints() && Steam_StartAPI()) return;
    g_failed = true;
    if (g_error) DebugConsole->Output("SteamInit failed: %s\n", g_error);
    Steam_UnloadLibrary();
}

void Steam_Update() {
    if (!g_available) return;
    // Callbacks are delivered from here, so overlay and screenshot changes show up only after an
    // update. Statistics are stored afterwards, which includes changes made by those callbacks.
    g_api->RunCallbacks();
    Steam_StoreStatsIfDirty();
}

void Steam_Shutdown() {
    if (!g_available) return;
    DebugConsole->Output("Steam_Shutdown\n");
    // The listeners and pending holders are deleted while the API is still running. The library is
    // unloaded last, because g_api->Shutdown is called through its table. g_failed is untouched,
    // so Steam_Init can start again later.
    Steam_ShutdownUserStats();
    Steam_ShutdownRemoteStorage();
    Steam_ShutdownScreenshots();
    Steam_ShutdownOverlay();
    PendingHolder::DeleteAll();
    g_api->Shutdown();
    g_available = false;
    Steam_UnloadLibrary();
}

void Steam_ResetForTests() {
    g_failed = false;
    Steam_ForgetLeaderboards();
}
